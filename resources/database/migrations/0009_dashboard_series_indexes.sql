-- The dashboard's monthly series, read at every sign-in: the validated receipts of thirteen months
-- by month, and what is still owed by month. These two narrow partial indexes hold just the rows
-- and columns those sums read, so that the first dashboard of the day, on a database not yet in
-- memory, reads a few hundred pages instead of the wide payment rows and every open due in order
-- of due date. Changes no result.
-- Lower-case names: hot-path indexes.

CREATE INDEX ix_paiements_valides_date ON "PAIEMENTS" (date_paiement, montant) WHERE statut = 'VALIDE';
CREATE INDEX ix_echeances_impayees_mois ON "ECHEANCES" (mois, montant_net, montant_paye)
    WHERE annulee = 0 AND montant_paye < montant_net;
