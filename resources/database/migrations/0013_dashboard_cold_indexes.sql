-- The first dashboard of the day reads from a database not yet in memory. Two of its sums read
-- more than they need there: the month's receipts looked each valid payment up in the wide table
-- for its amount and status, and the year's outstanding total walked the wide index of unpaid dues
-- (every column the unpaid list shows, every year) to keep one year's. These narrow partial indexes
-- hold just what those sums read, the receipts by day and the unpaid dues by year, so that each sum
-- reads its own few pages. The first one replaces the receipts index of 0009. Changes no result.
-- Lower-case names: hot-path indexes.

DROP INDEX IF EXISTS ix_paiements_valides_date;
CREATE INDEX IF NOT EXISTS ix_paiements_valides_jour ON "PAIEMENTS" (date_paiement, montant, statut)
    WHERE statut = 'VALIDE';
CREATE INDEX IF NOT EXISTS ix_echeances_impayees_annee ON "ECHEANCES"
    (annee_id, date_limite, montant_net, montant_paye, annulee)
    WHERE annulee = 0 AND montant_paye < montant_net;
