-- A centre registers its pupils for next year's transport while this year's registrations still
-- run: a pupil holds at most one ordinary running registration per school year, no longer one in
-- all. The index keeps its name.

DROP INDEX IF EXISTS uq_transport_actif;
CREATE UNIQUE INDEX uq_transport_actif ON "INSCRIPTIONS_TRANSPORT" (eleve_id, annee_id)
    WHERE statut = 'ACTIVE' AND exception_autorisee = 0;
