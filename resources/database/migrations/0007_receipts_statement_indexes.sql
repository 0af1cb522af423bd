-- Hot path of the receipts statement: every allocation of the period reaches its due's category
-- and group enrolment, then the enrolment's group. These narrow copies of the three columns let
-- those thousands of look-ups read a few small pages instead of the wide rows. Changes no result.
-- Lower-case names: hot-path indexes.

CREATE INDEX ix_echeances_id_categorie_inscription ON "ECHEANCES" (id, categorie, inscription_groupe_id);
CREATE INDEX ix_inscriptions_groupes_id_groupe ON "INSCRIPTIONS_GROUPES" (id, groupe_id);
