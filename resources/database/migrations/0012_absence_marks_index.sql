-- The absences counted by student over a period (the dashboard's month at every sign-in, the
-- alerts to parents over a school year, the statistics) read only the marks of an absence: about
-- one mark in fourteen. This narrow partial index holds just those, by occurrence, with the
-- enrolment and the status they read, so that each occurrence of the period gives its few absences
-- instead of all its marks looked up in the table. Changes no result.
-- Lower-case name: hot-path index.

CREATE INDEX IF NOT EXISTS ix_presences_absences ON "PRESENCES" (seance_realisee_id, inscription_groupe_id, statut)
    WHERE statut IN ('ABSENT', 'JUSTIFIE');
