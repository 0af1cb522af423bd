-- Guardians are looked up by identity card on every save of a student with a parent and on every
-- line of an import; without this index each lookup reads the whole table. Changes no result.
-- Lower-case name: hot-path index.

CREATE INDEX ix_parents_cin ON "PARENTS" (cin);
