#include "darsova/database/sql_functions.h"

#include <algorithm>
#include <string>

#include "darsova/database/attachment_files.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/text.h"

namespace darsova::db {
namespace {

// dv_fold(x): NULL stays NULL (so a missing value matches no pattern); anything else is read as
// text and folded.
void dv_fold(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const std::string folded =
        text::fold_case_utf8(std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
    sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// dv_fold_beyond_ascii(x): dv_fold(x) for a text that holds a character beyond ASCII, NULL for any
// other (which then matches no pattern). A search compares `column LIKE p OR
// dv_fold_beyond_ascii(column) LIKE p`: LIKE already folds ASCII letters, so only those texts need
// the full fold, and telling them apart here costs a byte scan instead of a pattern match.
void dv_fold_beyond_ascii(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        const auto* text = sqlite3_value_text(argv[0]);
        if (!text) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        const auto* end = text + sqlite3_value_bytes(argv[0]);
        if (std::any_of(text, end, [](unsigned char c) { return c >= 0x80; })) {
            dv_fold(ctx, argc, argv);
            return;
        }
    }
    sqlite3_result_null(ctx);
}

// dv_attachment_relative(x): NULL stays NULL; a path that lies inside an attachments folder gives
// its relative form, any other value comes back as it is.
void dv_attachment_relative(sqlite3_context* ctx, int /*argc*/, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const auto relative = relative_attachment_form(QString::fromUtf8(text, sqlite3_value_bytes(argv[0])));
    if (!relative) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QByteArray utf8 = relative->toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void add(sqlite3* db, const char* name, void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
    const int rc =
        sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, fn, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw DatabaseError(rc, sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

}  // namespace

void register_sql_functions(sqlite3* db) {
    add(db, FOLD_FUNCTION, &dv_fold);
    add(db, FOLD_BEYOND_ASCII_FUNCTION, &dv_fold_beyond_ascii);
    add(db, ATTACHMENT_RELATIVE_FUNCTION, &dv_attachment_relative);
}

}  // namespace darsova::db
