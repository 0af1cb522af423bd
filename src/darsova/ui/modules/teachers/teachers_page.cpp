/*
 * Shows the teachers in a table above a detail pane with the groups and timetable of the current
 * one. refresh() reads the teachers for the chosen status into listed_, apply_search() fills the
 * table from that copy without a query, and load_detail() reads the rows of the two lower tables.
 * A search or a move to another row goes through follow_selection(), which reads only when the
 * teacher differs from detail_of_. The filling_ flag mutes the row changes caused by refilling the
 * table, so a caller of apply_search() must bring the detail up to date itself.
 */
#include "darsova/ui/modules/teachers/teachers_page.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>
#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/teacher_pay/modes.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/teachers/teacher_form.h"
#include "darsova/ui/modules/teachers/teacher_pay_mode.h"

namespace darsova::ui::teachers {

namespace {

using components::named;
using Id = std::int64_t;
namespace ped = services::pedagogy;

// The order must match the cells built in refresh(), which are placed by position. The CIN column
// sits before the phone and depends on the same right in both places; a header without its cell
// would shift each later column by one.
QStringList list_headers(bool with_cin) {
    QStringList out =
        i18n::tr_all({"students.code", "students.last_name", "students.first_name", "teachers.pay_mode"});
    if (with_cin) out << i18n::tr("parents.cin");
    out << i18n::tr_all({"students.phone", "teachers.subjects", "common.status"});
    return out;
}

// Case and accents of letters aside where Unicode folds them; fields apart, so that a search
// never matches across two of them.
QString haystack(const models::Enseignant& t) {
    // Only these four fields are searched: text from the CIN or the subjects finds nothing, even
    // where those columns are shown.
    return QStringList{t.code, t.nom, t.prenom, t.telephone.value_or(QString())}
        .join(QChar('\n'))
        .toCaseFolded();
}

QPushButton* action(const QString& text, const char* name, bool enabled) {
    auto* b = named(new QPushButton(text), name);
    components::allow(b, enabled);  // under a right
    return b;
}

// The rows of both lower tables, built inside one read and handed over together, so the two never
// show different teachers.
struct Detail {
    std::vector<components::TableRow> groups;
    std::vector<components::TableRow> sessions;
};

}  // namespace

TeachersPage::TeachersPage(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    const auto can = [this](const char* permission) {
        return ctx.actor.can(QString::fromLatin1(permission));
    };
    auto* layout = new QVBoxLayout(this);

    btn_new = components::own_name(components::primary_button(i18n::tr("teachers.new")), "teachers_new");
    components::allow(btn_new, can(perm::ENSEIGNANTS_GERER));
    layout->addWidget(components::page_header(i18n::tr("nav.teachers"), {btn_new}));

    auto* filters = new QHBoxLayout;
    search = named(new QLineEdit, "teachers_search");
    search->setPlaceholderText(i18n::tr("teachers.search_hint"));
    search->setClearButtonEnabled(true);
    status = named(new QComboBox, "teachers_status");
    const auto statuses = components::status_items(services::pedagogy::TEACHER_STATUSES);
    // Filled before the signals are connected below, so choosing the default status here starts no
    // read.
    components::fill_combo(status, statuses, i18n::tr("common.all"), status::ACTIF);
    filters->addWidget(search, 1);
    filters->addWidget(status);
    layout->addLayout(filters);

    auto* split = named(new QSplitter(Qt::Vertical), "teachers_split");
    table = named(
        new components::DataTable(list_headers(can(perm::ENSEIGNANTS_DONNEES_SENSIBLES)), nullptr, false),
        "teachers_table");
    split->addWidget(table);
    detail = named(new QTabWidget, "teachers_detail");
    t_groups =
        named(new components::DataTable(i18n::tr_all({"groups.name", "registrations.level", "groups.enrolled",
                                                      "groups.capacity", "common.status"}),
                                        nullptr, false),
              "teachers_groups");
    t_sched = named(new components::DataTable(i18n::tr_all({"timetable.day", "timetable.start",
                                                            "timetable.end", "groups.name", "pedagogy.room"}),
                                              nullptr, false),
                    "teachers_timetable");
    detail->addTab(t_groups, i18n::tr("teachers.tab_groups"));
    detail->addTab(t_sched, i18n::tr("teachers.tab_timetable"));
    split->addWidget(detail);
    // The list keeps most of the height; the detail takes what the user gives it, down to nothing.
    split->setCollapsible(0, false);
    split->setCollapsible(1, true);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Only the proportion counts: the splitter shares out its real height by these weights, about
    // three quarters to the list and one quarter to the detail.
    split->setSizes({3000, 1000});
    layout->addWidget(split, 1);

    btn_edit = action(i18n::tr("common.edit"), "teachers_edit", can(perm::ENSEIGNANTS_GERER));
    btn_export = action(i18n::tr("common.export_excel"), "teachers_export", can(perm::DOCUMENTS_EXPORTER));
    auto* actions = new QWidget;
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(btn_edit);
    flow->addWidget(btn_export);
    layout->addWidget(actions);

    // The search narrows the rows already read; the status is a filter of the read itself.
    connect(search, &QLineEdit::textChanged, this, [this] {
        // apply_search() mutes the row-change handler, so the detail has to be followed by hand
        // once the rows are in place.
        components::guarded(this, [this] {
            apply_search();
            follow_selection();
        });
    });
    connect(status, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    // This connects to the selection model the view has now. Giving the view another model later
    // would replace it, and the detail would no longer follow the current row.
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!filling_) components::guarded(this, [this] { follow_selection(); });
    });
    connect(table->view(), &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { edit(); }); });
    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_teacher(); }); });
    connect(btn_edit, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { edit(); }); });
    connect(btn_export, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { export_list(); }); });
}

// Reads again for the chosen status, then reapplies the search text to the new rows. The detail is
// reloaded even when the same teacher stays current, because the groups or sessions may have
// changed as well.
void TeachersPage::refresh() {
    const bool with_cin = ctx.actor.can(perm::ENSEIGNANTS_DONNEES_SENSIBLES);
    // An entry without data stands for no filter: the service then receives nullopt instead of a
    // status code.
    const QVariant wanted = status->currentData();
    const auto read = components::query(
        [&](db::Session& s) {
            // Covers the read and the building of the rows; filling the table has its own busy
            // cursor in apply_search().
            components::BusyCursor busy;
            const auto teachers = ped::list_teachers(
                s, wanted.isValid() ? std::optional<QString>(wanted.toString()) : std::nullopt);
            // One map for the whole list, looked up by teacher id below, so the number of queries
            // does not grow with the rows.
            const auto modes = services::teacher_pay::pay_modes_in_force(s, clock::today());

            // The fixed texts once, not once per row.
            std::map<QString, QString> mode_texts, status_texts;
            // Translates a code at its first use and answers from the cache afterwards: forty
            // teachers sharing one pay mode cost one translation.
            const auto text_of = [](std::map<QString, QString>& cache, const QString& code, auto translate) {
                auto it = cache.find(code);
                if (it == cache.end()) it = cache.emplace(code, translate(code)).first;
                return it->second;
            };
            std::vector<Listed> out;
            out.reserve(teachers.size());
            for (const auto& [t, subjects] : teachers) {
                std::vector<i18n::Value> cells{t.code, t.nom, t.prenom};
                const auto mode = modes.find(t.id);
                // A teacher with no pay mode in force today gets an empty cell, which keeps the
                // later columns in place.
                cells.push_back(mode != modes.end()
                                    ? i18n::Value(text_of(mode_texts, mode->second, pay_mode_text))
                                    : i18n::Value());
                if (with_cin) cells.push_back(components::text_cell(t.cin));
                cells.push_back(components::phone_cell(t.telephone));
                cells.push_back(subjects.isEmpty() ? i18n::Value()
                                                   : i18n::Value(subjects.join(i18n::list_separator())));
                cells.push_back(text_of(status_texts, t.statut, components::status_text));
                // The searchable text stays beside its row, so typing in the search needs no
                // database.
                out.push_back({components::TableRow(t.id, std::move(cells)), haystack(t)});
            }
            return out;
        },
        this);
    // After a failed read the earlier list stays, and the steps below work on it.
    if (read) listed_ = std::move(*read);
    apply_search();
    load_detail();
}

void TeachersPage::apply_search() {
    // Folded the same way as the haystack, otherwise capitals would never match: " TAH " becomes
    // "tah" and finds any field containing those letters. Blanks alone give an empty needle, which
    // keeps every row.
    const QString needle = search->text().trimmed().toCaseFolded();
    std::vector<components::TableRow> rows;
    rows.reserve(listed_.size());
    for (const auto& l : listed_)
        if (needle.isEmpty() || l.haystack.contains(needle)) rows.push_back(l.row);
    components::BusyCursor busy;
    // Replacing the rows can move the current row. Without the flag, such a move would start a
    // detail read while the table is still being filled.
    filling_ = true;
    table->set_rows(rows);
    filling_ = false;
}

// Avoids a query when the teacher has not changed. With 7 in detail_of_, a search that leaves 7
// current reads nothing; one that leaves no current row compares 7 with none, and load_detail()
// empties both tables.
void TeachersPage::follow_selection() {
    const QVariant id = table->selected_id();
    const std::optional<Id> current = id.isValid() ? std::optional<Id>(id.toLongLong()) : std::nullopt;
    if (current != detail_of_) load_detail();
}

// Reads unconditionally, unlike follow_selection(). Without a current row it clears the tables and
// detail_of_ together, with no query.
void TeachersPage::load_detail() {
    const QVariant selected = table->selected_id();
    if (!selected.isValid()) {
        detail_of_.reset();
        t_groups->set_rows({});
        t_sched->set_rows({});
        return;
    }
    const Id id = selected.toLongLong();
    const auto read = components::query(
        [&](db::Session& s) {
            Detail out;
            // The groups and sessions are those of the year held in ctx, not of all years.
            const auto timetable = ped::teacher_timetable(s, id, ctx.year_id);
            for (const auto& g : timetable.groups)
                out.groups.emplace_back(g.group.id,
                                        std::vector<i18n::Value>{
                                            g.group.nom_affiche,
                                            g.level_code ? i18n::Value(*g.level_code) : i18n::Value(),
                                            static_cast<long long>(g.capacity.enrolled),
                                            static_cast<long long>(g.capacity.capacity),
                                            components::status_text(g.capacity.status),
                                        });
            for (const auto& row : timetable.sessions) {
                const auto& slot = row.slot;
                // Days are stored from 1, while DAYS is indexed from 0: day 1 reads DAYS[0]. A
                // stored 0, or a number beyond the array, gives an empty cell instead of an access
                // outside it.
                const bool known_day = slot.jour >= 1 && slot.jour <= static_cast<long long>(DAYS.size());
                out.sessions.emplace_back(
                    slot.id, std::vector<i18n::Value>{
                                 known_day ? i18n::Value(i18n::tr(DAYS[slot.jour - 1])) : i18n::Value(),
                                 components::fmt_time(slot.heure_debut),
                                 components::fmt_time(slot.heure_fin),
                                 row.group,
                                 row.room ? i18n::Value(*row.room) : i18n::Value(),
                             });
            }
            return out;
        },
        this);
    if (!read) return;  // shown; both tables keep their rows
    // Set only after a successful read, so it names the teacher whose rows are displayed. After a
    // failure it keeps its old value, and a later follow_selection() on the unread teacher tries
    // again.
    detail_of_ = id;
    t_groups->set_rows(read->groups);
    t_sched->set_rows(read->sessions);
}

// The form holds the new identifier once accepted. The row is selected after ctx.changed(), so
// that a refill of the table made there cannot undo the selection.
void TeachersPage::new_teacher() {
    TeacherForm form(ctx, std::nullopt, this);
    if (form.exec() != QDialog::Accepted) return;
    ctx.changed(this);
    if (form.teacher_id()) table->select_id(*form.teacher_id());
}

// Reached from the button and from a double click on a row. Cancelling the form announces no
// change.
void TeachersPage::edit() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    if (!ctx.actor.can(perm::ENSEIGNANTS_GERER)) return;  // a double click without the right
    TeacherForm form(ctx, id.toLongLong(), this);
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

// Works from the table and not from listed_, so the rows set aside by the search stay out of the
// export.
void TeachersPage::export_list() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("ENSEIGNANTS"),
                                  QStringLiteral("enseignants.xlsx"), i18n::tr("nav.teachers"));
}

}  // namespace darsova::ui::teachers
