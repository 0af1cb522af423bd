-- The registrations page lists a year's registrations with the names of their active group
-- enrolments, read registration after registration: each enrolment's wide row was read from the
-- table for its status and name. A narrow index of the active enrolments by registration holds
-- the name, in enrolment order: the list reads that index alone. Changes no result.
-- Lower-case names: hot-path indexes.

CREATE INDEX IF NOT EXISTS ix_inscriptions_groupes_actives_annuelle ON "INSCRIPTIONS_GROUPES"
    (inscription_annuelle_id, id, nom_groupe_inscription) WHERE statut = 'ACTIVE';
