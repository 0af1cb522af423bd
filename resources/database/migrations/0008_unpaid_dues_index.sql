-- The unpaid list reads every open due of a year in order of due date. This index holds only the
-- dues still owed, in that order, with the columns the list reads: the list neither scans the paid
-- dues, nor sorts (a sort of a large centre's dues spills to a temporary file), nor looks each due
-- up in the wide table. A due leaves it when it is paid or cancelled. Changes no result.
-- Lower-case name: hot-path index.

CREATE INDEX ix_echeances_impayees ON "ECHEANCES"
    (date_limite, eleve_id, annee_id, mois, categorie, libelle, montant_net, montant_paye, annulee)
    WHERE annulee = 0 AND montant_paye < montant_net;
