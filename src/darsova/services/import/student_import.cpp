#include "darsova/services/import/student_import.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <new>
#include <stdexcept>

#include "darsova/database/models/students.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/text.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/delimited_text.h"
#include "darsova/io/text_encoding.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/services/import/cell_rules.h"
#include "darsova/services/students/students.h"

namespace darsova::services::import {

namespace stu = services::students;
using namespace import;

namespace {

const QString kStudentsCreate = perm::ELEVES_CREER;
const QString kParentsCreate = perm::PARENTS_CREER;
const QString kParentsModify = perm::PARENTS_MODIFIER;

LineError fixed(const QString& text) {
    return LineError{text, {}, {}};
}
LineError keyed(const QString& key, i18n::Params params) {
    return LineError{{}, key, std::move(params)};
}

// A row's values by field, trimmed; a field without a column reads as empty text. Held in the
// order of the table's fields (a dozen at most), so that reading one allocates nothing. No QHash
// on this path: its inserts are noexcept in Qt 6, and memory running out while one grows would
// end the program (std::terminate) instead of reaching the preview's refusal.
class Values {
  public:
    explicit Values(const std::vector<QString>& fields) : fields_(&fields), values_(fields.size()) {}
    QString operator[](const char* field) const {
        const QLatin1String name(field);
        for (std::size_t i = 0; i < fields_->size(); ++i)
            if ((*fields_)[i] == name) return values_[i];
        return {};
    }
    void set(std::size_t field, QString value) { values_[field] = std::move(value); }

  private:
    const std::vector<QString>* fields_;
    std::vector<QString> values_;
};

// The student as the student service takes it: the same conversion for the preview's check and
// for the commit.
stu::StudentData student_data(const ImportData& d) {
    stu::StudentData out;
    out.nom = d.nom;
    out.prenom = d.prenom;
    if (d.sexe) out.sexe = *d.sexe;
    out.date_naissance = std::optional<QDate>(d.date_naissance);
    out.telephone = std::optional<QString>(d.telephone);
    out.adresse = std::optional<QString>(d.adresse);
    out.etablissement_origine = std::optional<QString>(d.etablissement_origine);
    out.beneficie_transport = d.beneficie_transport;
    out.quartier_id = std::optional<Id>(d.quartier_id);
    return out;
}

stu::ParentRow parent_row(const ImportParent& p) {
    stu::ParentRow out;
    out.parent.nom = std::optional<QString>(p.nom);
    out.parent.prenom = std::optional<QString>(p.prenom);
    out.parent.cin = std::optional<QString>(p.cin);
    out.parent.telephone = std::optional<QString>(p.telephone);
    out.relation = p.relation;
    out.financial = p.financial;
    out.main_contact = p.main_contact;
    out.keep_existing = true;
    return out;
}

// What the checks of a file see of the database and of the lines before.
struct Context {
    std::map<QString, Id> districts;    // normalised French or Arabic name -> district
    std::map<QString, Id> on_file;      // normalised CIN -> parent on file
    std::map<QString, int> created_by;  // normalised CIN -> accepted line that creates the parent
    const Actor* actor = nullptr;
};

std::map<QString, Id> district_index(db::Session& s) {
    const auto all = db::select<models::Quartier>(s, "ORDER BY id");
    std::map<QString, Id> out;
    // Arabic names last: one wins over a French name that normalises alike.
    for (const auto& q : all) out.insert_or_assign(norm(q.nom_fr), q.id);
    for (const auto& q : all)
        if (!q.nom_ar.isEmpty()) out.insert_or_assign(norm(q.nom_ar), q.id);
    return out;
}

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
    p.relation = code.value_or(relation::PERE);

    if (!p.cin.isEmpty()) {
        const QString key = stu::normalize_cin(p.cin);
        const i18n::Params cin_param = {{QStringLiteral("cin"), p.cin}};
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

// The texts the commit will store, held to the lengths of their columns here: a name too long
// for its column would otherwise fail the whole commit.
void check_lengths(const ImportData& d) {
    models::Eleve e;
    e.nom = d.nom;
    e.prenom = d.prenom;
    e.telephone = d.telephone;
    e.adresse = d.adresse;
    e.etablissement_origine = d.etablissement_origine;
    db::check_lengths(e);
    if (d.parent && d.parent->match == ParentMatch::new_parent) {
        models::Parent p;
        p.nom = d.parent->nom;
        p.prenom = d.parent->prenom;
        p.cin = stu::normalize_cin(d.parent->cin);
        p.telephone = d.parent->telephone;
        db::check_lengths(p);
    }
}

// The student service's own validation of what the commit will hand it, so that a rule of the
// service that the checks above do not restate still shows on its line.
void check_with_service(ImportRow& row) {
    try {
        stu::validate_student(student_data(row.data));
        if (row.data.parent && row.data.parent->match == ParentMatch::new_parent)
            stu::validate_parent(parent_row(*row.data.parent).parent);
        check_lengths(row.data);
    } catch (const BusinessError& e) {
        row.errors.push_back(keyed(e.key(), e.params()));
    }
}

bool has_control(const QString& value) {
    return std::any_of(value.begin(), value.end(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r';
    });
}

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
        d.date_naissance = parse_date(v["naissance"]);
        if (d.date_naissance && *d.date_naissance > clock::today())
            errors.push_back(fixed(QStringLiteral("date de naissance future")));
    } catch (const std::invalid_argument&) {
        errors.push_back(fixed(QStringLiteral("date de naissance illisible")));
    }

    const QString district = v["quartier"];
    if (!district.isEmpty()) {
        const auto it = ctx.districts.find(norm(district));
        if (it != ctx.districts.end())
            d.quartier_id = it->second;
        else
            errors.push_back(fixed(QStringLiteral("quartier inconnu : ") + district));
    }
    d.beneficie_transport = asks_transport(v["transport"]);
    if (d.beneficie_transport && !d.quartier_id)
        errors.push_back(fixed(QStringLiteral("transport = oui : quartier obligatoire")));

    if (d.nom.isEmpty() || d.prenom.isEmpty())
        errors.push_back(fixed(QStringLiteral("nom ou prénom manquant")));

    const bool parent_details =
        !v["nom_parent"].isEmpty() || !v["prenom_parent"].isEmpty() || !v["telephone_parent"].isEmpty();
    if (parent_details && v["cin_parent"].isEmpty())
        errors.push_back(fixed(QStringLiteral("parent : numéro de CIN obligatoire")));
    if (!v["cin_parent"].isEmpty() || !v["nom_parent"].isEmpty()) check_parent(row, v, ctx);

    // A control character (a workbook's "_x0007_" decoded, say) is no part of any value; line
    // breaks and tabs are, in an address.
    for (const auto& h : shown_headers())
        if (has_control(v[h.field]))
            errors.push_back(fixed(QStringLiteral("caractère de contrôle : ") + QLatin1String(h.field)));

    if (row.ok()) check_with_service(row);
    // Only an accepted line is saved, so only it creates the parent that later lines find.
    if (row.ok() && d.parent && d.parent->match == ParentMatch::new_parent)
        ctx.created_by.emplace(stu::normalize_cin(d.parent->cin), line);
    return row;
}

BusinessError too_large() {
    return BusinessError(QStringLiteral("errors.import_too_large"),
                         {{QStringLiteral("limit"), static_cast<long long>(MAX_TEXT_BYTES >> 20)},
                          {QStringLiteral("lines"), MAX_LINES}});
}

// The Table gathered while the file is read, cell after cell: the header's named columns are
// the only ones kept, so a row's far-right cell, or a line of a million fields, costs nothing.
class TableBuilder : public io::delimited_text::Sink, public io::xlsx_reader::Sink {
  public:
    // whole_rows: every row reaches every column (a worksheet), rather than its last cell.
    explicit TableBuilder(bool whole_rows) : whole_rows_(whole_rows) {}

    void field(std::size_t column, QString&& text) override { add(column, std::move(text)); }
    void end_record(int, int lines) override { end(lines); }
    void cell(int column, QString&& text) override { add(static_cast<std::size_t>(column), std::move(text)); }
    void end_row() override { end(1); }

    Table take() { return std::move(table_); }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    bool has_header() const { return table_.header_lines > 0; }

    void add(std::size_t column, QString&& text) {
        width_ = std::max(width_, column + 1);
        if (blank_ && !text::strip(text).isEmpty()) blank_ = false;
        if (!has_header()) {
            if (const auto field = canon(text)) header_cells_.emplace_back(column, *field);
            return;
        }
        const auto it = std::lower_bound(named_.begin(), named_.end(), std::pair{column, std::size_t{0}});
        if (it == named_.end() || it->first != column) return;
        auto& slot = current_[it->second];
        if (slot.first == none || column >= slot.first) slot = {column, std::move(text)};
    }

    void header(int lines) {
        std::stable_sort(header_cells_.begin(), header_cells_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [column, field] : header_cells_) {
            if (!named_.empty() && named_.back().first == column) continue;  // one cell per column
            auto at = std::find(table_.fields.begin(), table_.fields.end(), field);
            if (at == table_.fields.end()) {
                table_.fields.push_back(field);
                columns_of_.emplace_back();
                at = table_.fields.end() - 1;
            }
            const auto index = static_cast<std::size_t>(at - table_.fields.begin());
            named_.emplace_back(column, index);
            columns_of_[index].push_back(column);
        }
        table_.header_lines = lines;
    }

    void end(int lines) {
        if (!blank_) {
            if (!has_header())
                header(lines);
            else
                keep_row(lines);
        }
        blank_ = true;
        width_ = 0;
        header_cells_.clear();
        current_.assign(table_.fields.size(), {none, QString()});
    }

    void keep_row(int lines) {
        if (table_.rows.size() >= static_cast<std::size_t>(MAX_LINES)) throw too_large();
        TableRow row;
        row.lines = lines;
        row.values.resize(table_.fields.size());
        for (std::size_t i = 0; i < table_.fields.size(); ++i) {
            // The field's rightmost column within the row decides, even when its cell is empty.
            const auto& columns = columns_of_[i];
            std::size_t right = none;
            if (whole_rows_) {
                right = columns.back();
            } else {
                const auto past = std::lower_bound(columns.begin(), columns.end(), width_);
                if (past != columns.begin()) right = *(past - 1);
            }
            if (right != none && current_[i].first == right) {
                chars_ += current_[i].second.size();
                row.values[i] = std::move(current_[i].second);
            }
        }
        if (chars_ > MAX_CELL_CHARS) throw too_large();
        table_.rows.push_back(std::move(row));
    }

    bool whole_rows_;
    Table table_;
    std::vector<std::pair<std::size_t, std::size_t>> named_;  // header column -> field index, by column
    std::vector<std::vector<std::size_t>> columns_of_;        // field index -> its columns, ascending
    qsizetype chars_ = 0;
    // The row being read.
    bool blank_ = true;
    std::size_t width_ = 0;
    std::vector<std::pair<std::size_t, QString>> header_cells_;  // until the header: named cells
    std::vector<std::pair<std::size_t, QString>> current_;       // by field: its cell so far
};

// A file that is neither a workbook nor a text (a picture, a program, a document renamed .csv),
// said in words rather than as the technical failure of the reader that met it.
BusinessError unreadable() {
    return BusinessError(QStringLiteral("errors.import_unreadable"),
                         {{QStringLiteral("workbooks"), QString::fromLatin1(WORKBOOK_EXTENSIONS)},
                          {QStringLiteral("texts"), QString::fromLatin1(TEXT_EXTENSIONS)}});
}

// Bytes that are no text: a NUL (in nearly every binary file, in no text), or control characters
// other than tabs, line breaks and form feeds beyond one in fifty characters. A text with a stray
// one is still read, and its line refused.
bool looks_binary(const QString& text) {
    qsizetype controls = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0) return true;
        if (c.category() == QChar::Other_Control && !(u >= u'\t' && u <= u'\r')) ++controls;
    }
    return controls > 2 && controls * 50 > text.size();
}

Table read_text_table(const QString& path) {
    QString text;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                     file.errorString().toStdString());
        const QByteArray bytes = file.read(MAX_TEXT_BYTES + 1);
        if (bytes.size() > MAX_TEXT_BYTES) throw too_large();
        text = io::text_encoding::decode(bytes).text;
    }
    if (looks_binary(text)) throw unreadable();
    TableBuilder builder(false);
    io::delimited_text::read(text, builder);
    return builder.take();
}

Table read_workbook_table(const QString& path) {
    TableBuilder builder(true);
    try {
        io::xlsx_reader::read_first_sheet(path, builder);
    } catch (const BusinessError& e) {
        if (e.key() == QLatin1String("errors.import_too_large")) throw too_large();
        throw;
    } catch (const std::runtime_error&) {
        // Not a ZIP archive, or one without a readable sheet.
        throw unreadable();
    }
    return builder.take();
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

Table read_table(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xlsm")) return read_workbook_table(path);
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt")) return read_text_table(path);
    throw BusinessError(QStringLiteral("errors.import_format"),
                        {{QStringLiteral("workbooks"), QString::fromLatin1(WORKBOOK_EXTENSIONS)},
                         {QStringLiteral("texts"), QString::fromLatin1(TEXT_EXTENSIONS)}});
}

namespace {

// The checks of read_students_file on a table already read.
std::vector<ImportRow> _check_table(db::Session& s, const Table& table, const Actor* actor) {
    if (table.header_lines == 0 || table.rows.empty())
        throw BusinessError(QStringLiteral("errors.import_empty"));
    const auto has = [&](const char* field) {
        return std::find(table.fields.begin(), table.fields.end(), QLatin1String(field)) !=
               table.fields.end();
    };
    if (!has("nom") || !has("prenom")) throw BusinessError(QStringLiteral("errors.import_columns"));

    std::vector<Values> values(table.rows.size(), Values(table.fields));
    std::vector<QString> cins;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        for (std::size_t f = 0; f < table.fields.size(); ++f)
            values[i].set(f, text::strip(table.rows[i].values[f]));
        if (const QString cin = values[i]["cin_parent"]; !cin.isEmpty()) cins.push_back(cin);
    }

    Context ctx;
    ctx.actor = actor;
    ctx.districts = district_index(s);
    ctx.on_file = stu::parents_by_cins(s, cins);

    std::vector<ImportRow> out;
    out.reserve(table.rows.size());
    int line = 1 + table.header_lines;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        out.push_back(check_row(line, values[i], ctx));
        line += table.rows[i].lines;
    }
    return out;
}

}  // namespace

std::vector<ImportRow> read_students_file(db::Session& s, const QString& path, const Actor* actor) {
    if (actor) actor->require(kStudentsCreate);
    try {
        return _check_table(s, read_table(path), actor);
    } catch (const std::bad_alloc&) {
        // A file the caps let through may still not fit the memory left: a refusal, not a crash.
        throw too_large();
    }
}

CommitResult commit_students(db::Session& s, const Actor& actor, const std::vector<ImportRow>& rows) {
    actor.require(kStudentsCreate);
    const auto parents = [&] { return *s.scalar<long long>("SELECT COUNT(*) FROM \"PARENTS\""); };
    const long long parents_before = parents();
    CommitResult result;
    for (const auto& row : rows) {
        if (!row.ok()) continue;
        std::vector<stu::ParentRow> parent_rows;
        if (row.data.parent) parent_rows.push_back(parent_row(*row.data.parent));
        try {
            const auto student =
                stu::save_student_with_parents(s, actor, student_data(row.data), parent_rows);
            result.student_ids.push_back(student.id);
        } catch (const PermissionDenied&) {
            throw;  // the missing right, named as everywhere else, not a fault of the line
        } catch (const BusinessError& e) {
            throw BusinessError(
                QStringLiteral("errors.import_line_failed"),
                {{QStringLiteral("line"), row.line}, {QStringLiteral("reason"), e.message()}});
        }
    }
    result.students = static_cast<int>(result.student_ids.size());
    result.parents_created = static_cast<int>(parents() - parents_before);
    return result;
}

}  // namespace darsova::services::import
