-- The registrations page lists a year's registrations with their students' codes and names. It
-- read them through the index of the years, each registration's wide row from its table, each
-- student looked up at random in the students' table as the list's order came, and sorted them all
-- in the database with their texts. A narrow index of the year's registrations in student order
-- holds what the list shows of them: the list reads it alone and meets the students one after the
-- other, then orders the rows itself. Changes no result.
-- Lower-case names: hot-path indexes.

CREATE INDEX IF NOT EXISTS ix_inscriptions_annuelles_annee_eleve ON "INSCRIPTIONS_ANNUELLES"
    (annee_id, eleve_id, niveau_id, date_inscription, statut);
