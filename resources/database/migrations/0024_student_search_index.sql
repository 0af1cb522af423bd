-- The students page and the registration wizard compare the students' names, code and telephone
-- with the text typed, in name order, and list the students' other columns: ix_eleves_search holds
-- them in that order, so that the walk reads neither the table nor a sort and stops at the last
-- student listed. The list shows each student's reference parent's CIN, chosen among its links by
-- their flags: ix_eleves_parents_reference holds those, so that only the parent is looked up. The
-- parents list shows their profession beside what the parents' search reads: ix_parents_search
-- holds it too now. Changes no result. Lower-case names: hot-path indexes.

CREATE INDEX IF NOT EXISTS ix_eleves_search ON "ELEVES" (nom, prenom, id, statut, quartier_id, code, telephone, sexe, date_naissance);
CREATE INDEX IF NOT EXISTS ix_eleves_parents_reference ON "ELEVES_PARENTS" (eleve_id, contact_principal, responsable_financier, id, parent_id);
DROP INDEX IF EXISTS ix_parents_search;
CREATE INDEX ix_parents_search ON "PARENTS" (actif, nom, prenom, id, telephone, cin, code, profession);
