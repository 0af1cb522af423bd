-- The monthly finance of a school year (the statistics page and the annual financial report) sums
-- the net and paid amounts of the year's dues not cancelled, month by month. This narrow partial
-- index holds those rows in that order with the two amounts, so that the sums are read off it
-- instead of looking every due of the year up in the wide table and sorting them by month.
-- Changes no result.
-- Lower-case name: hot-path index.

CREATE INDEX ix_echeances_annee_mois_montants ON "ECHEANCES" (annee_id, mois, montant_net, montant_paye)
    WHERE annulee = 0;
