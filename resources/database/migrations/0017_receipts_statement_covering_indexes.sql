-- The receipts statement reads the period's valid payments (amount, day, mode) and every
-- allocation of them (due, amount). On a centre of several thousand families those wide rows no
-- longer fit the connection's cache, so each statement read them all again from the file. The
-- index of valid payments by day also holds the mode now, and a narrow copy of the allocations in
-- payment order holds their due and amount: the statement reads those two indexes and the wide
-- rows not at all. Changes no result.
-- Lower-case names: hot-path indexes.

DROP INDEX IF EXISTS ix_paiements_valides_jour;
CREATE INDEX IF NOT EXISTS ix_paiements_valides_jour ON "PAIEMENTS" (date_paiement, montant, statut, mode_paiement_id)
    WHERE statut = 'VALIDE';
CREATE INDEX IF NOT EXISTS ix_affectations_paiement_echeance_montant ON "AFFECTATIONS_PAIEMENTS"
    (paiement_id, echeance_id, montant);
