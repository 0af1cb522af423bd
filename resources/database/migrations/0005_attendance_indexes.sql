-- Hot paths of attendance, teacher pay and the month's dues. Marks by occurrence, occurrences by
-- date and group enrolments by group are already indexed (0001); these complete them. Changes no
-- result. Lower-case names: hot-path indexes.

-- The dues of one month and category (monthly billing runs, the dashboard's month figures).
CREATE INDEX ix_echeances_mois_categorie ON "ECHEANCES" (mois, categorie);
-- Occurrences by status and date: the past occurrences left planned, and the held ones of a period
-- that teacher pay counts.
CREATE INDEX ix_seances_realisees_statut_date_seance ON "SEANCES_REALISEES" (statut, date_seance);
