/*
 * Runs one of two searches, students' marks or teachers' absences, and shows either in the same
 * six-column table and row of chips. The filters are first copied into plain values, a reader
 * turns database rows into finished table cells, and a show method puts them on screen. The search
 * button and a change of kind read in the background, while refresh() reads the lists and the
 * result together in one blocking query. The readers touch no widget, which lets both paths share
 * them.
 */
#include "darsova/ui/modules/attendance/search_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>
#include <set>
#include <span>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/attendance/reads.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/screen_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/day_nav.h"
#include "darsova/ui/modules/attendance/list_combo.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::attendance {

namespace {

using components::named;
using components::remark_cell;
using components::TableRow;
using Id = std::int64_t;
namespace att = services::attendance;
namespace att_reads = services::attendance::reads;

constexpr int LIST_WIDTH = 220;  // the group and teacher lists' least width

// Translation keys of the headers, in the order in which read_students fills its cells. Both lists
// hold six keys, the column count the table is built with, so a column added to one kind concerns
// the other list, both readers and the constructor.
const char* const STUDENT_COLUMNS[] = {"common.date", "students.code", "nav.students",
                                       "groups.name", "common.status", "attendance.remark"};
const char* const TEACHER_COLUMNS[] = {"common.date",
                                       "students.code",
                                       "attendance.teacher_col",
                                       "attendance.subjects_col",
                                       "attendance.justification",
                                       "attendance.reason"};

// The id carried by the chosen entry, or none when it carries no data. An empty list has no
// current entry and gives none too, where a plain conversion would have returned 0 as if it were
// an id.
std::optional<Id> id_of(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

}  // namespace

// What a search of students asks.
struct SearchTab::StudentQuery {
    QDate start, end;
    std::optional<Id> group_id;
    std::vector<QString> marks;
};

// What read_students hands to show_students. The statistics are keyed by status code, plus "TOTAL"
// and "TAUX", and cover the period and group whatever statuses were chosen.
struct SearchTab::StudentResult {
    std::vector<TableRow> rows;
    std::map<QString, int> stats;
    long long matching = 0;  // marks of the chosen statuses in the period, shown or not
};

// What read_teachers hands to show_teachers. The teachers are a set so that each counts once: five
// absences shared by two teachers give five rows and a size of 2.
struct SearchTab::TeacherResult {
    std::vector<TableRow> rows;
    long long justified = 0;
    std::set<Id> teachers;
};

namespace {

using StudentQuery = SearchTab::StudentQuery;
using StudentResult = SearchTab::StudentResult;
using TeacherResult = SearchTab::TeacherResult;

// The readers also run off the window's thread: no widget, no cursor.
StudentResult read_students(db::Session& s, const StudentQuery& q, int max_rows) {
    StudentResult out;
    for (const auto& [key, n] : att::attendance_stats(s, q.start, q.end, q.group_id)) out.stats[key] = n;
    // The row limit does not touch this sum: 1500 ABSENT, 700 RETARD and 300 JUSTIFIE give 2500
    // even if 2000 rows are read. A code missing from the statistics is added with 0 by the map
    // and changes nothing.
    for (const QString& code : q.marks) out.matching += out.stats[code];
    // The newest marks first, at most max_rows of them: the statistics count the rest.
    const auto found = att::search_attendance(s, q.start, q.end, q.group_id, q.marks, std::nullopt, max_rows);
    // The labels are translated once per status instead of once per row. A stored status outside
    // this list is shown further down as its raw code.
    std::map<QString, QString> labels;
    for (const QString& code : att::STATUSES) labels.emplace(code, i18n::tr("attendance." + code));
    out.rows.reserve(found.size());
    for (const auto& r : found) {
        const auto label = labels.find(r.statut);
        // The cells follow the order of STUDENT_COLUMNS, and the row's id is that of the mark, not
        // of the student, who may appear on several rows.
        out.rows.emplace_back(
            r.presence_id, std::vector<i18n::Value>{
                               components::fmt_date(r.date), r.code, r.nom, components::text_cell(r.groupe),
                               label != labels.end() ? label->second : r.statut, remark_cell(r.remarque)});
    }
    return out;
}

TeacherResult read_teachers(db::Session& s, const QDate& start, const QDate& end,
                            std::optional<Id> teacher_id) {
    const QString yes = i18n::tr("attendance.justified"), no = i18n::tr("attendance.unjustified");
    // Read once for all teachers, so that the loop below only looks subjects up and sends no query
    // per absence. A teacher without an entry gets an empty cell.
    const auto subjects = att_reads::subjects_by_teacher(s);
    TeacherResult out;
    for (const auto& [a, t] : att::search_teacher_absences(s, start, end, teacher_id)) {
        const auto sub = subjects.find(t.id);
        out.rows.emplace_back(a.id,
                              std::vector<i18n::Value>{
                                  components::fmt_date(a.date_absence), t.code, t.nom_complet(),
                                  sub != subjects.end() ? components::text_cell(sub->second) : i18n::Value(),
                                  a.justifiee ? yes : no, remark_cell(a.motif)});
        // Only the justified absences are counted, as show_teachers gets the others by subtracting
        // them from the number of rows.
        out.justified += a.justifiee ? 1 : 0;
        out.teachers.insert(t.id);
    }
    return out;
}

// The entry that stays chosen once the list is read again: the one chosen when still listed,
// else none ("all"), as fill_combo keeps it.
std::optional<Id> kept(std::optional<Id> chosen, const std::vector<components::ComboItem>& items) {
    // No choice stays no choice. With 12 chosen and only 3 and 7 listed, the result is none as
    // well, so the read covers all entries.
    if (!chosen) return std::nullopt;
    for (const auto& item : items)
        if (item.data.toLongLong() == *chosen) return chosen;
    return std::nullopt;
}

}  // namespace

// Builds the widgets and reads nothing: the first result comes with refresh(), a press of the
// search button or a change of kind.
SearchTab::SearchTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    // Every widget is made inside its parent, in the order of the row: a widget moved under another one
    // has its style worked out again, with all it holds.
    auto* layout = new QVBoxLayout(this);

    auto* filters = new components::Card(this);
    auto* flow = new components::FlowLayout(filters);
    flow->setContentsMargins(12, 8, 12, 8);
    flow->addWidget(new QLabel(i18n::tr("attendance.search_type"), filters));
    kind = named(new QComboBox(filters), "search_kind");
    // The data "E" and "T" are what students_kind() tests, so the choice does not depend on the
    // language of the labels.
    components::fill_combo(kind, {{i18n::tr("attendance.type_students"), QStringLiteral("E")},
                                  {i18n::tr("attendance.type_teachers"), QStringLiteral("T")}});
    flow->addWidget(kind);
    flow->addWidget(new QLabel(i18n::tr("finance.from"), filters));
    d1 = named(components::popup_date(components::qdate().addDays(-30), filters), "search_from");
    flow->addWidget(d1);
    flow->addWidget(new QLabel(i18n::tr("finance.to"), filters));
    d2 = named(components::popup_date(components::qdate(), filters), "search_to");
    flow->addWidget(d2);
    group = named(new QComboBox(filters), "search_group");
    teacher = named(new QComboBox(filters), "search_teacher");
    for (auto* combo : {group, teacher}) {
        combo->setMinimumWidth(LIST_WIDTH);
        measure_by_longest(combo);
    }
    status = named(new QComboBox(filters), "search_status");
    // "ABS" and "ALL" are not stored statuses but groups of them, which student_query() expands
    // into codes. The entries between them carry a single real code each.
    std::vector<components::ComboItem> statuses{{i18n::tr("attendance.absences_all"), QStringLiteral("ABS")}};
    for (const QString& code : att::STATUSES) statuses.push_back({i18n::tr("attendance." + code), code});
    statuses.push_back({i18n::tr("common.all"), QStringLiteral("ALL")});
    components::fill_combo(status, statuses);
    btn_search = components::own_name(components::primary_button(i18n::tr("common.search")), "search_button");
    btn_search->setParent(filters);
    for (QWidget* w : std::initializer_list<QWidget*>{group, teacher, status, btn_search}) flow->addWidget(w);
    layout->addWidget(filters);
    // Connected after the list is filled, so that filling it cannot start a search while the chips
    // and the table do not exist yet. The other filters have no such connection: a new date,
    // group, teacher or status waits for the search button.
    connect(kind, &QComboBox::currentIndexChanged, this, [this] {
        components::guarded(this, [this] {
            _kind_changed();
            search();
        });
    });
    // A search reads only the result: the lists were read with the page.
    connect(btn_search, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { search(); }); });

    auto* chip_row = new QHBoxLayout;
    layout->addLayout(chip_row);
    // Five chips serve both kinds. The students' result uses all of them, the teachers' result
    // four, and _set_chips hides the one left over.
    for (const char* color : {theme::ACCENT, theme::DANGER, theme::WARNING, theme::SUCCESS, theme::PRIMARY}) {
        chips.push_back(new StatChip(QString(), QString::fromLatin1(color), this));
        chip_row->addWidget(chips.back());
    }
    chip_row->addStretch();

    // Shown only when the result holds more rows than the table shows.
    capped = components::own_name(new QLabel(this), "search_capped");
    capped->setObjectName(QStringLiteral("Muted"));
    capped->setWordWrap(true);
    capped->hide();
    layout->addWidget(capped);

    // Six blank headers fix the number of columns; _kind_changed() at the end of the constructor
    // gives them their names.
    table = named(new components::DataTable(QStringList(6, QString()), this), "search_table");
    layout->addWidget(table, 1);

    auto* actions = new QWidget(this);
    auto* action_row = new components::FlowLayout(actions);
    action_row->setContentsMargins(0, 0, 0, 0);
    btn_export = named(new QPushButton(i18n::tr("common.export_excel"), actions), "search_export");
    components::allow(btn_export, ctx.actor.can(perm::DOCUMENTS_EXPORTER));
    action_row->addWidget(btn_export);
    connect(btn_export, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { export_rows(); }); });
    layout->addWidget(actions);

    // Brings the visible filters and the headers in line with the kind chosen first, without
    // searching.
    _kind_changed();
}

bool SearchTab::students_kind() const {
    return kind->currentData().toString() == QLatin1String("E");
}

// Adapts the filters and headers only. The rows are left alone, which is why the kind's signal
// follows this call with a search.
void SearchTab::_kind_changed() {
    const bool students = students_kind();
    group->setVisible(students);
    status->setVisible(students);
    teacher->setVisible(!students);
    const QStringList headers =
        i18n::tr_all(students ? std::span(STUDENT_COLUMNS) : std::span(TEACHER_COLUMNS));
    // The table keeps its own list of headers beside the model's labels, so both are replaced
    // together.
    table->headers = headers;
    table->model()->setHorizontalHeaderLabels(headers);
}

void SearchTab::refresh() {
    // One read: the group and teacher lists, then the result of the kind shown with the entries
    // that stay chosen once the lists are filled again.
    const bool students = students_kind();
    // The filters are taken before the lists are filled again, since filling replaces the entries
    // they are read from.
    StudentQuery sq = student_query();
    const auto teacher_id = id_of(teacher);
    struct Read {
        std::vector<components::ComboItem> groups, teachers;
        std::optional<StudentResult> students;
        std::optional<TeacherResult> teachers_result;
    };
    // Unlike the searches, this read is waited for: the lambda can therefore use local variables
    // by reference, and the code below uses its result directly.
    auto read = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            Read r;
            for (const auto& g : services::pedagogy::reads::groups(s, ctx.year_id))
                r.groups.push_back({g.name, QVariant::fromValue<qlonglong>(g.id)});
            for (const auto& t : att_reads::teachers(s, true))
                r.teachers.push_back({t.name, QVariant::fromValue<qlonglong>(t.id)});
            if (students) {
                // A group no longer listed is dropped before the marks are read. Otherwise the
                // rows would be those of the old group while the list shows "all groups".
                sq.group_id = kept(sq.group_id, r.groups);
                r.students = read_students(s, sq, MAX_ROWS);
            } else {
                r.teachers_result = read_teachers(s, sq.start, sq.end, kept(teacher_id, r.teachers));
            }
            return r;
        },
        this);
    // After a failed read the lists keep their entries, and the show method called below decides
    // what becomes of the result.
    if (read) {
        components::fill_combo(group, read->groups, i18n::tr("attendance.all_groups"));
        components::fill_combo(teacher, read->teachers, i18n::tr("attendance.all_teachers"));
        for (auto* combo : {group, teacher}) size_to_entries(combo, LIST_WIDTH);
    }
    if (students)
        show_students(read ? std::move(read->students) : std::nullopt);
    else
        show_teachers(read ? std::move(read->teachers_result) : std::nullopt);
}

void SearchTab::search() {
    if (students_kind())
        search_students();
    else
        search_teachers();
}

// Copies the filters out of the widgets, so that the query can be used on another thread. The
// dates are passed on as entered, and the marks always hold at least one entry.
SearchTab::StudentQuery SearchTab::student_query() const {
    StudentQuery q;
    q.start = d1->date();
    q.end = d2->date();
    q.group_id = id_of(group);
    const QString wanted = status->currentData().toString();
    if (wanted == QLatin1String("ABS"))
        q.marks = {status::ABSENT, status::RETARD, status::JUSTIFIE};
    else if (wanted == QLatin1String("ALL"))
        q.marks.assign(att::STATUSES.begin(), att::STATUSES.end());
    else
        q.marks = {wanted};
    return q;
}

void SearchTab::search_teachers() {
    // Copied here because the background work may not touch the widgets; the filters can also
    // change while it runs without altering this search.
    const QDate start = d1->date(), end = d2->date();
    const auto teacher_id = id_of(teacher);
    // A search over a whole year takes long on a large centre: off the window's thread. What stood
    // there goes first, so that a failed search leaves no result of other dates in view.
    show_teachers(std::nullopt);
    components::run_in_background(
        this, {i18n::tr("attendance.searching"), true},
        [start, end, teacher_id] {
            return components::read_off_thread(
                [&](db::Session& s) { return read_teachers(s, start, end, teacher_id); });
        },
        [this](TeacherResult result) { show_teachers(std::move(result)); });
}

void SearchTab::show_teachers(std::optional<TeacherResult> read) {
    // A failed read empties the result: its chips then count nothing.
    const TeacherResult result = read ? std::move(*read) : TeacherResult{};
    // The teachers' search has no row limit, so a notice left by an earlier students' search must
    // go.
    capped->hide();
    table->set_rows(result.rows);
    const auto n = static_cast<long long>(result.rows.size());
    // The counts come from the rows themselves: 12 absences with 5 justified show 12, 7 and 5.
    _set_chips({{i18n::tr("attendance.absent_col"), QString::number(n)},
                {i18n::tr("attendance.unjustified"), QString::number(n - result.justified)},
                {i18n::tr("attendance.justified"), QString::number(result.justified)},
                {i18n::tr("attendance.teachers_concerned"), QString::number(result.teachers.size())}});
}

void SearchTab::search_students() {
    // The background lambda takes its own copy of the query, as this method returns before the
    // read ends.
    const StudentQuery q = student_query();
    components::run_in_background(
        this, {i18n::tr("attendance.searching"), true},
        [q] {
            return components::read_off_thread([&](db::Session& s) { return read_students(s, q, MAX_ROWS); });
        },
        [this](StudentResult result) { show_students(std::move(result)); });
}

void SearchTab::show_students(std::optional<StudentResult> read) {
    // A failed read (shown) leaves the table and the chips as they were.
    if (!read) return;
    {
        components::BusyCursor busy;
        table->set_rows(read->rows);
    }
    const auto shown = static_cast<long long>(read->rows.size());
    // With 2500 matching marks and 2000 rows the notice appears with both numbers. With 2000 of
    // each it is hidden, since nothing was left out.
    capped->setVisible(read->matching > shown);
    if (read->matching > shown)
        capped->setText(i18n::tr("attendance.results_capped", {{QStringLiteral("total"), read->matching},
                                                               {QStringLiteral("shown"), shown}}));
    // Reads a figure as text, and as 0 when the statistics have no such key, so a period without
    // marks still fills its chips.
    auto stat = [&](const char* key) {
        const auto it = read->stats.find(QString::fromLatin1(key));
        return QString::number(it != read->stats.end() ? it->second : 0);
    };
    const QString rate = components::percent_text(stat("TAUX"));
    _set_chips({{i18n::tr("attendance.chip_marks"), stat("TOTAL")},
                {i18n::tr("attendance.ABSENT"), stat(status::ABSENT)},
                {i18n::tr("attendance.RETARD"), stat(status::RETARD)},
                {i18n::tr("attendance.JUSTIFIE"), stat(status::JUSTIFIE)},
                {i18n::tr("statistics.rate"), rate}});
}

// Goes through the chips rather than the items: a chip without an item gets empty texts and is
// hidden, and items beyond the last chip are ignored. An empty caption is thus the sign for "not
// used".
void SearchTab::_set_chips(const std::vector<std::pair<QString, QString>>& items) {
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const auto item = i < items.size() ? items[i] : std::pair<QString, QString>{};
        chips[i]->setVisible(!item.first.isEmpty());
        chips[i]->set_caption(item.first);
        chips[i]->set(item.second);
    }
}

void SearchTab::export_rows() {
    // The kind picks the code passed with the export. The rows come from the table, so a students'
    // export holds at most MAX_ROWS of them.
    components::export_shown_rows(
        this, ctx.actor, *table,
        students_kind() ? QStringLiteral("PRESENCES") : QStringLiteral("ABSENCES_ENSEIGNANTS"),
        QStringLiteral("absences.xlsx"), i18n::tr("nav.attendance"));
}

}  // namespace darsova::ui::attendance
