-- Hot path of the pay month tables (teachers, drivers, staff): each reads the month's periods, and
-- sums the month's advances and settlements through them. Without an index on the month, both
-- went through the periods of every month, and the sums through every advance and settlement
-- ever recorded, so the month table grew with the centre's history. Changes no result.
-- Lower-case names: hot-path indexes.

CREATE INDEX IF NOT EXISTS ix_periodes_remuneration_enseignants_mois ON "PERIODES_REMUNERATION_ENSEIGNANTS" (mois);
CREATE INDEX IF NOT EXISTS ix_periodes_paie_chauffeurs_mois ON "PERIODES_PAIE_CHAUFFEURS" (mois);
CREATE INDEX IF NOT EXISTS ix_periodes_paie_personnel_mois ON "PERIODES_PAIE_PERSONNEL" (mois);
