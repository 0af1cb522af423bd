/*
 * Reads a student file into rows of cells, checks each row into an ImportRow, and later saves the
 * accepted ones through the student service. The header row maps columns to fields; each further
 * row then passes through check_row, which collects errors instead of stopping at the first. A
 * Context shared by all rows holds the districts, the parents on file and the parents that
 * accepted lines will create, so rows must be checked in file order. The commit must follow that
 * same order, because a line may rely on a parent created by an earlier one. Preview and commit
 * build the service's input with the same two conversion functions.
 */
#include "darsova/services/import_service.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "darsova/database/models.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/text.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/delimited_text.h"
#include "darsova/services/import_rules.h"
#include "darsova/services/student_service.h"
#include "darsova/services/text_encoding.h"
#include "darsova/services/xlsx_reader.h"

namespace darsova::services::import_service {

namespace ss = student_service;
using namespace import_rules;

namespace {

const QString kStudentsCreate = QStringLiteral("eleves.creer");
const QString kParentsCreate = QStringLiteral("parents.creer");
const QString kParentsModify = QStringLiteral("parents.modifier");

// The text must not be empty: LineError::message() takes an empty text as the sign that there is a
// key to translate.
LineError fixed(const QString& text) {
    return LineError{text, {}, {}};
}
LineError keyed(const QString& key, i18n::Params params) {
    return LineError{{}, key, std::move(params)};
}

// A row's values by field, trimmed; a field without a column reads as empty text.
class Values {
  public:
    // QHash::value() returns an empty string for an unknown key, so the checks need not ask
    // whether the file has the column.
    QString operator[](const char* field) const { return values_.value(QLatin1String(field)); }
    void set(const QString& field, const QString& value) { values_.insert(field, value); }

  private:
    QHash<QString, QString> values_;
};

bool blank(const TableRow& row) {
    // A row without any cell counts as blank too, since all_of is true on an empty range.
    return std::all_of(row.cells.begin(), row.cells.end(),
                       [](const QString& c) { return text::strip(c).isEmpty(); });
}

// The student as the student service takes it: the same conversion for the preview's check and
// for the commit.
ss::StudentData student_data(const ImportData& d) {
    ss::StudentData out;
    out.nom = d.nom;
    out.prenom = d.prenom;
    // Left unset when unknown. That happens only on a refused row, because a missing sex is an
    // error.
    if (d.sexe) out.sexe = *d.sexe;
    out.date_naissance = std::optional<QDate>(d.date_naissance);
    // Empty cells are passed on as present but empty texts, not as absent values.
    out.telephone = std::optional<QString>(d.telephone);
    out.adresse = std::optional<QString>(d.adresse);
    out.etablissement_origine = std::optional<QString>(d.etablissement_origine);
    out.beneficie_transport = d.beneficie_transport;
    out.quartier_id = std::optional<Id>(d.quartier_id);
    return out;
}

// The match found by the preview is not handed over: the service receives the CIN and the typed
// details, and looks for the parent itself.
ss::ParentRow parent_row(const ImportParent& p) {
    ss::ParentRow out;
    out.parent.nom = std::optional<QString>(p.nom);
    out.parent.prenom = std::optional<QString>(p.prenom);
    out.parent.cin = std::optional<QString>(p.cin);
    out.parent.telephone = std::optional<QString>(p.telephone);
    out.relation = p.relation;
    out.financial = p.financial;
    out.main_contact = p.main_contact;
    // Set for new parents as well as known ones, so that a known parent's details are not
    // rewritten from the file.
    out.keep_existing = true;
    return out;
}

// What the checks of a file see of the database and of the lines before.
struct Context {
    // Look up with norm() here and with ss::normalize_cin() in the two maps below; a raw cell
    // value would miss its entry.
    QHash<QString, Id> districts;       // normalised French or Arabic name -> district
    std::map<QString, Id> on_file;      // normalised CIN -> parent on file
    std::map<QString, int> created_by;  // normalised CIN -> accepted line that creates the parent
    // Null when no permissions are to be checked on the lines.
    const Actor* actor = nullptr;
};

QHash<QString, Id> district_index(db::Session& s) {
    // A later insert replaces an earlier one, so the id order makes the result repeatable: of two
    // French names that normalise alike, the higher id wins.
    const auto all = db::select<models::Quartier>(s, "ORDER BY id");
    QHash<QString, Id> out;
    // Arabic names last: one wins over a French name that normalises alike.
    for (const auto& q : all) out.insert(norm(q.nom_fr), q.id);
    for (const auto& q : all)
        if (!q.nom_ar.isEmpty()) out.insert(norm(q.nom_ar), q.id);
    return out;
}

// Called when the line has a parent CIN or a parent name. It adds its errors to the row and stores
// the parent even when the line is refused.
void check_parent(ImportRow& row, const Values& v, Context& ctx) {
    ImportParent p;
    p.cin = v["cin_parent"];
    p.nom = v["nom_parent"];
    p.prenom = v["prenom_parent"];
    p.telephone = v["telephone_parent"];
    const QString relation = v["relation"];
    const auto code = relation_code(relation);
    if (!code)
        row.errors.push_back(
            keyed(QStringLiteral("import.relation_unknown"),
                  {{QStringLiteral("value"), relation}, {QStringLiteral("accepted"), accepted_relations()}}));
    // The fallback only fills the field; an unknown relation has already refused the line above.
    p.relation = code.value_or(QStringLiteral("PERE"));

    // With a name but no CIN there is nothing to look up. check_row has already refused that line,
    // so the default match is never saved.
    if (!p.cin.isEmpty()) {
        const QString key = ss::normalize_cin(p.cin);
        const i18n::Params cin_param = {{QStringLiteral("cin"), p.cin}};
        // The database comes first, then the earlier lines. In both cases the name and telephone
        // may stay empty, because the parent is only linked.
        if (const auto it = ctx.on_file.find(key); it != ctx.on_file.end()) {
            p.match = ParentMatch::on_file;
            p.parent_id = it->second;
        } else if (const auto earlier = ctx.created_by.find(key); earlier != ctx.created_by.end()) {
            p.match = ParentMatch::earlier_line;
            p.created_by_line = earlier->second;
        } else {
            // A parent created from this line: the student service requires all three.
            if (p.nom.isEmpty() || p.prenom.isEmpty())
                row.errors.push_back(keyed(QStringLiteral("import.parent_name_required"), cin_param));
            if (p.telephone.isEmpty())
                row.errors.push_back(keyed(QStringLiteral("import.parent_phone_required"), cin_param));
        }
        if (ctx.actor) {
            // Linking any parent needs the modify permission, and creating one needs both. Each
            // missing permission adds its own error.
            std::vector<QString> needed = {kParentsModify};
            if (p.match == ParentMatch::new_parent) needed.push_back(kParentsCreate);
            for (const auto& permission : needed)
                if (!ctx.actor->can(permission))
                    row.errors.push_back(
                        keyed(QStringLiteral("import.parent_permission"),
                              {{QStringLiteral("cin"), p.cin}, {QStringLiteral("permission"), permission}}));
        }
    }
    row.data.parent = std::move(p);
}

// The student service's own validation of what the commit will hand it, so that a rule of the
// service that the checks above do not restate still shows on its line.
void check_with_service(ImportRow& row) {
    // A refusal arrives as an exception, so at most one error is added here, and a refused student
    // leaves the parent unvalidated. Exceptions of other types pass through and end the whole
    // reading.
    try {
        ss::_validate_student(student_data(row.data));
        // Linked parents are left out: their line may hold just a CIN, which would not pass as a
        // complete parent.
        if (row.data.parent && row.data.parent->match == ParentMatch::new_parent)
            ss::_validate_parent(parent_row(*row.data.parent).parent);
    } catch (const BusinessError& e) {
        // Keeps the key and parameters rather than a finished text, so the message follows the
        // language in use when it is shown.
        row.errors.push_back(keyed(e.key(), e.params()));
    }
}

// Fills the row's data even where it finds errors, so that the preview can show a refused line
// with its reasons.
ImportRow check_row(int line, const Values& v, Context& ctx) {
    ImportRow row;
    row.line = line;
    ImportData& d = row.data;
    auto& errors = row.errors;
    d.nom = v["nom"];
    d.prenom = v["prenom"];
    d.telephone = v["telephone"];
    d.adresse = v["adresse"];
    d.etablissement_origine = v["etablissement"];

    d.sexe = sex_code(v["sexe"]);
    if (!d.sexe) errors.push_back(fixed(QStringLiteral("sexe absent ou inconnu")));

    try {
        // An empty cell gives no date and no error: the birth date is optional here.
        d.date_naissance = parse_date(v["naissance"]);
        // Today's date is still accepted.
        if (d.date_naissance && *d.date_naissance > clock::today())
            errors.push_back(fixed(QStringLiteral("date de naissance future")));
    } catch (const std::invalid_argument&) {
        errors.push_back(fixed(QStringLiteral("date de naissance illisible")));
    }

    const QString district = v["quartier"];
    if (!district.isEmpty()) {
        const auto it = ctx.districts.find(norm(district));
        if (it != ctx.districts.end())
            d.quartier_id = *it;
        else
            errors.push_back(fixed(QStringLiteral("quartier inconnu : ") + district));
    }
    d.beneficie_transport = asks_transport(v["transport"]);
    // Tests the district found, not the text typed, so a line asking for transport with an unknown
    // district gets two errors: the unknown name and the missing district.
    if (d.beneficie_transport && !d.quartier_id)
        errors.push_back(fixed(QStringLiteral("transport = oui : quartier obligatoire")));

    if (d.nom.isEmpty() || d.prenom.isEmpty())
        errors.push_back(fixed(QStringLiteral("nom ou prénom manquant")));

    // The relation is not counted: a line with only a relation has no parent, and that word is not
    // checked.
    const bool parent_details =
        !v["nom_parent"].isEmpty() || !v["prenom_parent"].isEmpty() || !v["telephone_parent"].isEmpty();
    if (parent_details && v["cin_parent"].isEmpty())
        errors.push_back(fixed(QStringLiteral("parent : numéro de CIN obligatoire")));
    // A first name or telephone without CIN or name is refused just above and builds no parent.
    if (!v["cin_parent"].isEmpty() || !v["nom_parent"].isEmpty()) check_parent(row, v, ctx);

    // Runs only on a line without errors, so the service does not repeat a problem already
    // reported. It must come before the parent is recorded, as it can still refuse the line.
    if (row.ok()) check_with_service(row);
    // Only an accepted line is saved, so only it creates the parent that later lines find.
    if (row.ok() && d.parent && d.parent->match == ParentMatch::new_parent)
        ctx.created_by.emplace(ss::normalize_cin(d.parent->cin), line);
    return row;
}

// The shift turns bytes into whole mebibytes for the message: 33554432 is shown as 32.
BusinessError too_large(qint64 limit_bytes) {
    return BusinessError(QStringLiteral("errors.import_too_large"),
                         {{QStringLiteral("limit"), static_cast<long long>(limit_bytes >> 20)}});
}

std::vector<TableRow> read_text_table(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    // One byte more than the limit is enough to detect a file that is too large without loading
    // the rest; a file of exactly the limit passes.
    const QByteArray bytes = file.read(MAX_TEXT_BYTES + 1);
    if (bytes.size() > MAX_TEXT_BYTES) throw too_large(MAX_TEXT_BYTES);
    std::vector<TableRow> out;
    for (auto& record : delimited_text::read(text_encoding::decode(bytes).text)) {
        // Taken before the braces below, which move the fields out first and would then measure an
        // emptied list.
        const std::size_t width = record.fields.size();
        out.push_back(TableRow{std::move(record.fields), record.lines, width});
    }
    return out;
}

}  // namespace

QString LineError::message() const {
    return text.isEmpty() ? i18n::tr(key, params) : text;
}

QStringList ImportRow::messages() const {
    QStringList out;
    for (const auto& e : errors) out << e.message();
    return out;
}

ImportCounts count_rows(const std::vector<ImportRow>& rows) {
    ImportCounts c;
    for (const auto& r : rows) ++(r.ok() ? c.valid : c.invalid);
    return c;
}

std::vector<TableRow> _read_table(const QString& path) {
    // The extension alone decides how the file is read; any other one is refused before the file
    // is opened.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm")) {
        auto rows = xlsx_reader::read_first_sheet(path);
        std::size_t width = 0;
        // All rows of a sheet get the width of the longest one, so cells missing at a row's end
        // count as empty cells. A text record keeps its own width.
        for (const auto& r : rows) width = std::max(width, r.size());
        std::vector<TableRow> out;
        out.reserve(rows.size());
        for (auto& r : rows) out.push_back(TableRow{std::move(r), 1, width});
        return out;
    }
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt")) return read_text_table(path);
    throw BusinessError(QStringLiteral("errors.import_format"));
}

std::vector<ImportRow> _check_table(db::Session& s, const std::vector<TableRow>& table, const Actor* actor) {
    // Pointers into the caller's table, which spare copying the cells and stay valid because the
    // table is not changed here.
    std::vector<const TableRow*> rows;
    for (const auto& r : table)
        if (!blank(r)) rows.push_back(&r);
    // Needs the header and at least one row under it.
    if (rows.size() < 2) throw BusinessError(QStringLiteral("errors.import_empty"));

    // One entry per header cell, in the same positions as the cells of the rows below; nullopt
    // marks a column to ignore.
    std::vector<std::optional<QString>> fields;
    for (const auto& header : rows[0]->cells) fields.push_back(canon(header));
    const auto has = [&](const char* field) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const auto& f) { return f == QLatin1String(field); });
    };
    // Only these two columns are demanded for the whole file. Without a sex column the file is
    // still read, but each line is then refused for its missing sex.
    if (!has("nom") || !has("prenom")) throw BusinessError(QStringLiteral("errors.import_columns"));

    // Indexed like rows, so entry 0, the header's, stays empty.
    std::vector<Values> values(rows.size());
    std::vector<QString> cins;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const TableRow& row = *rows[i];
        // With the header "tel;nom;prenom;telephone", the first and last columns are one field. A
        // text record "12;x;y" has width 3 and keeps 12, while a sheet row with the same cells and
        // width 4 reaches the last column and ends with an empty telephone.
        const std::size_t width = std::min(row.width, fields.size());
        // Left to right, so that of two columns of one field the rightmost one wins, empty or not.
        for (std::size_t pos = 0; pos < width; ++pos) {
            if (!fields[pos]) continue;
            values[i].set(*fields[pos], pos < row.cells.size() ? text::strip(row.cells[pos]) : QString());
        }
        // The CINs of all lines are gathered first, so that the known parents are fetched once,
        // before any line is checked.
        if (const QString cin = values[i]["cin_parent"]; !cin.isEmpty()) cins.push_back(cin);
    }

    Context ctx;
    ctx.actor = actor;
    ctx.districts = district_index(s);
    ctx.on_file = ss::parents_by_cins(s, cins);

    std::vector<ImportRow> out;
    out.reserve(rows.size() - 1);
    int line = 1 + rows[0]->lines;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        out.push_back(check_row(line, values[i], ctx));
        line += rows[i]->lines;
    }
    return out;
}

std::vector<ImportRow> read_students_file(db::Session& s, const QString& path, const Actor* actor) {
    // Comes before the path is touched, so an actor without the permission learns nothing about
    // the file.
    if (actor) actor->require(kStudentsCreate);
    return _check_table(s, _read_table(path), actor);
}

CommitResult commit_students(db::Session& s, const Actor& actor, const std::vector<ImportRow>& rows) {
    actor.require(kStudentsCreate);
    // COUNT(*) always returns one non-null number, so the result can be dereferenced directly.
    const auto parents = [&] { return *s.scalar<long long>("SELECT COUNT(*) FROM \"PARENTS\""); };
    // The service decides whether a parent is created or linked, so the number created is measured
    // as the growth of the table between two counts.
    const long long parents_before = parents();
    CommitResult result;
    // Keep the rows in the order of the preview: a line that only links to an earlier line's
    // parent may lack the details needed to create it.
    for (const auto& row : rows) {
        if (!row.ok()) continue;
        // Stays empty for a line without a parent; the service is still called with the empty
        // list.
        std::vector<ss::ParentRow> parent_rows;
        if (row.data.parent) parent_rows.push_back(parent_row(*row.data.parent));
        try {
            const auto student = ss::save_student_with_parents(s, actor, student_data(row.data), parent_rows);
            result.student_ids.push_back(student.id);
        } catch (const BusinessError& e) {
            // Ends the loop at the first refusal. Rows saved before it are undone only by the
            // caller's rollback, so the caller must not commit after this exception.
            throw BusinessError(
                QStringLiteral("errors.import_line_failed"),
                {{QStringLiteral("line"), row.line}, {QStringLiteral("reason"), e.message()}});
        }
    }
    result.students = static_cast<int>(result.student_ids.size());
    result.parents_created = static_cast<int>(parents() - parents_before);
    return result;
}

}  // namespace darsova::services::import_service
