-- An enrolment cancelled before its first day is stored with an end before that day: it covers no
-- day, holds no seat and bills no month. Earlier versions stored its first day as its end instead,
-- the very form of an enrolment ended on its first day, which began and owes that day's month.
-- Those rows are told apart by what such a cancellation did and an end on the first day never
-- does: it cancelled the enrolment's due of its first month with its own reason, leaving no
-- journal record on the due (a due cancelled by hand, or by the program's own repair, has one).
-- An enrolment with a mark taken began, whatever its dues say. The rows found end the day before
-- their first day; the others (a first month paid, and kept, or never billed) cannot be told
-- apart and stay ended on their first day. Run again, it finds nothing more.
UPDATE "INSCRIPTIONS_GROUPES"
SET date_fin = date(date_debut, '-1 day')
WHERE statut <> 'ACTIVE'
  AND date_fin = date_debut
  AND NOT EXISTS (SELECT 1 FROM "PRESENCES" p WHERE p.inscription_groupe_id = "INSCRIPTIONS_GROUPES".id)
  AND EXISTS (
      SELECT 1 FROM "ECHEANCES" e
      WHERE e.inscription_groupe_id = "INSCRIPTIONS_GROUPES".id
        AND e.mois = substr("INSCRIPTIONS_GROUPES".date_debut, 1, 7)
        AND e.annulee = 1
        AND e.motif_annulation IS "INSCRIPTIONS_GROUPES".motif_annulation
        AND NOT EXISTS (
            SELECT 1 FROM "JOURNAL_AUDIT" j
            WHERE j.entite = 'ECHEANCES' AND j.entite_id = CAST(e.id AS TEXT)
              AND j.action = 'ANNULATION_ECHEANCE'));
