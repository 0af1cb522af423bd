-- The payer and parent searches compare every active parent's names, telephone, CIN and code with
-- the text typed, at each keystroke, in name order: this index holds those columns in that order,
-- so the walk reads neither the table nor a sort, and stops at the last parent listed. Changes no
-- result. Lower-case name: hot-path index.

CREATE INDEX IF NOT EXISTS ix_parents_search ON "PARENTS" (actif, nom, prenom, id, telephone, cin, code);
