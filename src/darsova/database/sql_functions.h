#pragma once
// SQL functions the program adds to every connection. dv_fold(text) folds letter case with full
// Unicode case folding (so "É" matches "é" and "ß" matches "SS"), which SQLite's own lower() and
// LIKE do for ASCII letters only; searches compare dv_fold(column) with a pattern folded by
// text::fold_case() in C++, so both sides go through the same rules. dv_fold_beyond_ascii(text) is
// the same fold for a text that holds a character beyond ASCII, and NULL for any other.
// dv_attachment_relative(path) gives the relative form of a stored attachment path
// (db::relative_attachment_form), or the path unchanged, for the migration that brings the stored
// paths to that form.
#include <sqlite3.h>

#include <QString>

namespace darsova::db {

// The name under which the folding function is registered.
inline constexpr const char* FOLD_FUNCTION = "dv_fold";
inline constexpr const char* FOLD_BEYOND_ASCII_FUNCTION = "dv_fold_beyond_ascii";
inline constexpr const char* ATTACHMENT_RELATIVE_FUNCTION = "dv_attachment_relative";

// Registers the program's functions on one connection; throws DatabaseError when SQLite refuses.
void register_sql_functions(sqlite3* db);

}  // namespace darsova::db
