-- Sequential numbers of the tables that grow with the centre's activity.
-- The next code of a prefix is one more than the highest number stored under it; the search goes
-- length by length, longest first, and these indexes on (length, code) answer each step at once,
-- where the plain unique index would have every code of the prefix read (a month of invoices, a
-- year of receipts) for every new row. They change no result. Lower-case names: hot-path indexes.

CREATE INDEX ix_factures_numero_length ON "FACTURES" (length(numero), numero);
CREATE INDEX ix_paiements_numero_recu_length ON "PAIEMENTS" (length(numero_recu), numero_recu);
CREATE INDEX ix_eleves_code_length ON "ELEVES" (length(code), code);
CREATE INDEX ix_parents_code_length ON "PARENTS" (length(code), code);
