#pragma once
// The print centre's documents: a fixed, ordered table naming for each document its category,
// the permission that makes the page offer it, the parameters the user fills in, the function
// that writes its PDF and, for the student and teacher lists, the function that gives its Excel
// rows. The page builds its tree, its form and its buttons from this table alone. The registry
// only decides what is offered: every report checks its own permission again and journals itself.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/value.h"
#include "darsova/reports/excel.h"
#include "darsova/services/security/access_control.h"
#include "darsova/ui/components/page_documents.h"

namespace darsova::ui::documents {

// Parameter key to value: a QDate for a date, an identifier (qlonglong), a code or a month key
// for a list entry, an invalid QVariant for an optional parameter left at "any". The page always
// gives one entry per parameter.
using Values = std::map<QString, QVariant>;

struct Param {
    const char* key;     // the name the value is passed under
    const char* source;  // "date", or a choice list name (document_choices.h)
    const char* label;   // translation key of the field's label
    bool optional = false;
};

// Writes the PDF at path in the session it is given and returns the path.
using PdfFn = QString (*)(db::Session&, const Values&, const QString& path, const services::Actor&);

// An Excel export's rows and the table they come from (the entity of its "EXPORT" record). The
// rows are made as the workbook writes them.
struct ExcelRows {
    QString entity;
    QStringList headers;
    reports::excel::RowSource rows;
};
// Reads only and checks nothing: the page demands "documents.exporter" before writing the file.
using ExcelFn = ExcelRows (*)(db::Session&, const Values&);

struct Doc {
    const char* key;  // also "documents.<key>", "documents.desc_<key>" and the proposed file name
    const char* category;
    const char* perm;
    std::vector<Param> params;
    PdfFn pdf = nullptr;  // none while its report is not written yet: offered disabled
    ExcelFn excel = nullptr;
    // A document that may open pay months writes more than its record: it is built in a write
    // session, so that what it opens is kept only with the document.
    components::BuildSession build = components::BuildSession::Read;
};

inline constexpr std::array<const char*, 5> CATEGORIES{"students", "pedagogy", "finance", "payroll",
                                                       "transport"};

// The 24 documents in display order.
const std::vector<Doc>& docs();
// The document of that key, or nullptr.
const Doc* find_doc(const QString& key);

// Every month key from the earlier of m1 and m2 to the later, both included, ascending.
// std::invalid_argument for a key that is not "YYYY-MM".
std::vector<QString> month_range(const QString& m1, const QString& m2);

enum class PayKind { Teacher, Driver, Staff };
// The person's pay period of the month through the pay area's own get_period, which demands its
// "voir" permission, refuses an unknown person and opens the period in `s` when it is missing.
std::int64_t pay_period(db::Session& s, const services::Actor& actor, PayKind kind, std::int64_t person,
                        const QString& mois);

}  // namespace darsova::ui::documents
