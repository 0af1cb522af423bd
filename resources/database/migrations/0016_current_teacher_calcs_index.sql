-- Hot path of the teacher pay month table: it reads the mode and the amount of each period's
-- current computation. This partial index holds just those, for the current computations only,
-- so the table's summary reads a few pages of it rather than each computation, snapshot included,
-- from the wide table. Changes no result.
-- Lower-case name: hot-path index.

CREATE INDEX IF NOT EXISTS ix_calculs_enseignants_courants ON "CALCULS_REMUNERATION_ENSEIGNANTS"
    (periode_id, courant, mode, montant_calcule)
    WHERE courant = 1;
