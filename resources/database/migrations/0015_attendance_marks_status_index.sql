-- The attendance counts and statistics of a period read every mark of its occurrences for its
-- status (and, for the statistics, its enrolment). The marks were found by occurrence through an
-- index without either, then each looked up in the table; the absence searches did the same to
-- keep a few statuses. This index holds the status and the enrolment beside the occurrence, so
-- the counts read it alone and the searches look up only the marks they keep. It replaces the
-- occurrence's index, whose lookups the roll call's unique key (occurrence, enrolment) and this
-- index both serve. Changes no result.
-- Lower-case name: hot-path index.

CREATE INDEX IF NOT EXISTS ix_presences_seance_statut ON "PRESENCES" (seance_realisee_id, statut, inscription_groupe_id);
DROP INDEX IF EXISTS "ix_PRESENCES_seance_realisee_id";
