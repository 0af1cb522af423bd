-- The annual financial report sums a whole year: the dues not cancelled by month, and the money
-- out by month and by category. Those sums read their rows through indexes that lacked a column
-- they filter on (whether a due is cancelled, an expense's status), so every row was also looked
-- up in its wide table, which on a centre of several thousand families no longer fits the
-- connection's cache. The dues' index keeps its name and now holds that column; the valid
-- expenses get a narrow index by day holding what the sums read. Changes no result.
-- Lower-case names: hot-path indexes.

DROP INDEX IF EXISTS ix_echeances_annee_mois_montants;
CREATE INDEX ix_echeances_annee_mois_montants ON "ECHEANCES" (annee_id, mois, montant_net, montant_paye, annulee)
    WHERE annulee = 0;
CREATE INDEX IF NOT EXISTS ix_depenses_valides_jour ON "DEPENSES" (date_depense, categorie_id, montant, statut)
    WHERE statut = 'VALIDE';
