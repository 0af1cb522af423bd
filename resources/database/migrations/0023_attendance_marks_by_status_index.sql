-- The attendance search counts a period's absent, justified and late marks over every group. It
-- sought each of the period's occurrences in the index of the absences, then in the index of the
-- marks by occurrence and status for the late ones: ten thousand searches for a month of a large
-- centre. A narrow index of those marks by status then occurrence lets each count walk one run of
-- it, the period's occurrences being a range of identifiers. Changes no result.
-- Lower-case names: hot-path indexes.

CREATE INDEX IF NOT EXISTS ix_presences_statut_seance ON "PRESENCES" (statut, seance_realisee_id)
    WHERE statut IN ('ABSENT', 'JUSTIFIE', 'RETARD');
