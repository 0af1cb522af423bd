#pragma once
// Students brought in from a file (an Excel workbook or delimited text), each with at most one
// parent, in two steps:
//  - read_students_file reads the file and checks every line exactly as the commit will save it,
//    writing nothing: each line comes back accepted or with its reasons, for a preview;
//  - commit_students saves the accepted lines, in file order, through the student service, in
//    the caller's one write transaction.
// A line accepted by the preview never fails the commit unless the database changed in between;
// such a failure names its line. A parent already on file (found by CIN) is linked as it stands:
// an import never rewrites a known parent's name or telephone.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/value.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::import {

using Id = std::int64_t;

// The file dialog's filter of the files read_students_file accepts, and their extensions as
// named to users.
inline constexpr const char* FILE_FILTER = "Excel / CSV (*.xlsx *.xlsm *.csv *.txt)";
inline constexpr const char* WORKBOOK_EXTENSIONS = ".xlsx, .xlsm";
inline constexpr const char* TEXT_EXTENSIONS = ".csv, .txt";
// The largest text file read (bytes); workbooks are bounded by what they unpack to.
inline constexpr qint64 MAX_TEXT_BYTES = qint64{32} << 20;
// What a file may bring, whatever its size on disk, so that the preview's memory stays bounded:
// its lines under the header (blank ones aside), and the characters of the cells of the
// columns the header names, all lines together (a workbook can name one long shared text in
// every cell).
inline constexpr int MAX_LINES = 20000;
inline constexpr qsizetype MAX_CELL_CHARS = qsizetype{16} << 20;

// How the commit reaches a line's parent, as the preview found it.
enum class ParentMatch {
    new_parent,    // created from the line (name, first name and telephone required)
    on_file,       // already on file with this CIN: linked, left unchanged
    earlier_line,  // created by an earlier accepted line of the file: linked
};

struct ImportParent {
    QString relation;  // "PERE", "MERE" or "TUTEUR"
    QString cin;
    QString nom;
    QString prenom;
    QString telephone;
    bool financial = true;     // becomes the student's financial guardian
    bool main_contact = true;  // becomes the student's main contact
    ParentMatch match = ParentMatch::new_parent;
    std::optional<Id> parent_id;  // on_file: the parent found
    int created_by_line = 0;      // earlier_line: the line that creates it
};

// A line's student as the student service takes it, plus its parent.
struct ImportData {
    QString nom;
    QString prenom;
    std::optional<QString> sexe;  // "M" or "F"
    std::optional<QDate> date_naissance;
    QString telephone;
    QString adresse;
    QString etablissement_origine;
    bool beneficie_transport = false;
    std::optional<Id> quartier_id;
    std::optional<ImportParent> parent;  // when the line names a parent CIN or name
};

// One reason a line is refused: a fixed French text of the file checks (shown as it is, whatever
// the interface language), or a translation key with its parameters.
struct LineError {
    QString text;
    QString key;
    i18n::Params params;
    QString message() const;  // the text, or the key translated in the current language
};

struct ImportRow {
    int line = 0;  // among the file's non-blank lines, the header being 1
    ImportData data;
    std::vector<LineError> errors;  // in the order of the checks
    bool ok() const { return errors.empty(); }
    QStringList messages() const;
};

struct ImportCounts {
    int valid = 0;
    int invalid = 0;
};
ImportCounts count_rows(const std::vector<ImportRow>& rows);

// Reads and checks the file (.xlsx, .xlsm, .csv, .txt, extension in any case). Its header is
// read through import::canon(): French or Arabic headers alike. Reads only: the
// districts and the parents named by CIN, each in one query. With an actor, "eleves.creer" is
// demanded first and a line whose parent needs a permission the actor lacks ("parents.modifier",
// and "parents.creer" for a new parent) is refused. Whole-file refusals (BusinessError):
// "errors.import_format" (naming the extensions: `workbooks`, `texts`), "errors.import_empty",
// "errors.import_columns",
// "errors.import_too_large" (beyond the size caps and limits above, or when memory runs out),
// "errors.import_unclosed_quote", "errors.import_unreadable" (`workbooks`, `texts`) for a
// workbook that is no readable ZIP archive or a text file that holds binary data. A text file
// that cannot be opened, or a text whose delimiter cannot be found, raises a technical error.
std::vector<ImportRow> read_students_file(db::Session& s, const QString& path, const Actor* actor = nullptr);

struct CommitResult {
    int students = 0;         // students created
    int parents_created = 0;  // parents created for lines
    std::vector<Id> student_ids;
};

// Demands "eleves.creer", then saves every accepted row in list order (rows with errors are
// skipped). A missing permission is raised as it is ("errors.permission_denied" naming it); any
// other refusal of the student service as "errors.import_line_failed" with the row's `line` and
// the refusal's message. The caller's transaction then keeps nothing.
CommitResult commit_students(db::Session& s, const Actor& actor, const std::vector<ImportRow>& rows);

// ---- The file as the checks read it -------------------------------------------------------------

// The file as the checks read it. The first non-blank row is the header; only the columns it
// names are kept. Each row under it that is not blank (a cell of any column holding more than
// white space) keeps one value per field named, not trimmed: the cell of that field's rightmost
// column within the row's length (a worksheet's rows all reach every column of the sheet),
// empty when there is none. Refused with "errors.import_too_large" beyond MAX_LINES rows or
// MAX_CELL_CHARS characters kept.
struct TableRow {
    std::vector<QString> values;  // by field, in the order of Table::fields
    int lines = 1;                // the file lines the row covers
};
struct Table {
    std::vector<QString> fields;  // the fields the header names, in the order of their first column
    int header_lines = 0;         // the lines the header covers; 0 when every row is blank
    std::vector<TableRow> rows;
};
Table read_table(const QString& path);

}  // namespace darsova::services::import
