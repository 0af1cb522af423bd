-- Hot path of the teacher pay month: the advances charged to one month are read for every teacher
-- of the month table; without this index each read goes through every advance. Changes no result.
-- Lower-case name: hot-path index.

CREATE INDEX ix_avances_enseignants_periode_imputation_id ON "AVANCES_ENSEIGNANTS" (periode_imputation_id);
