/*
 * Lists the groups that match four filters, shows the members and teacher history of the selected
 * one, and starts the actions on it. refresh() reads the filter lists and the rows in one query
 * and then calls load_detail(), which also runs when the current row changes. Each action begins
 * with selected(), which supplies the id or tells the user to choose a group, and a committed
 * change is announced through ctx.changed(). Nearly all reads build plain values inside the query,
 * and the widgets are updated from them only once the read has succeeded.
 */
#include "darsova/ui/modules/groups/groups_page.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/group_reports.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/list_split.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_texts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/groups/choice_lists.h"
#include "darsova/ui/modules/groups/group_details_dialog.h"
#include "darsova/ui/modules/groups/group_form.h"

namespace darsova::ui::groups {

namespace {

using Id = std::int64_t;
namespace ped = services::pedagogy;
namespace ped_reads = services::pedagogy::reads;

// The order is that of the values built for each row in refresh(); a column added or moved here
// has to be added or moved there too.
const char* const COLUMNS[] = {"groups.name",      "groups.code",     "registrations.level",
                               "groups.subject",   "groups.teacher",  "pedagogy.room",
                               "groups.capacity",  "groups.enrolled", "groups.available",
                               "groups.fill_rate", "groups.fee",      "common.status"};
// Usual upper bound offered when changing a capacity; change_capacity() goes beyond it for a group
// that already stores more.
constexpr long long CAPACITY_LIMIT = 500;
const char* const STATES[] = {status::OUVERT, status::COMPLET, status::FERME, status::ARCHIVE};

// An entry without data, such as "all levels", or a table without a selected row gives nullopt.
std::optional<Id> id_of(const QVariant& data) {
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

using components::id_data;

}  // namespace

// Percentage of places taken, in whole numbers, computed with integers and with exact halves
// rounded to the even neighbour. 2 of 3 gives 66 remainder 2, and 4 > 3 rounds up to 67. 1 of 8 is
// 12.5 and stays 12, while 3 of 8 is 37.5 and becomes 38. A group with more pupils than places
// goes above 100: 32 of 30 gives 107.
QString fill_rate_text(long long enrolled, long long capacity) {
    long long whole = 0;
    // A capacity of zero or less shows 0 and avoids the division by zero.
    if (capacity > 0) {
        const long long scaled = 100 * enrolled;
        whole = scaled / capacity;
        // Comparing twice the remainder with the capacity tells below, exactly or above one half
        // without fractions.
        const long long twice_rest = 2 * (scaled % capacity);
        if (twice_rest > capacity || (twice_rest == capacity && whole % 2 != 0)) ++whole;
    }
    return components::percent_text(QString::number(whole));
}

GroupsPage::GroupsPage(components::AppContext& ctx_, QWidget* parent) : QWidget(parent), ctx(ctx_) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    btn_new = components::own_name(components::primary_button(i18n::tr("groups.new")), "groups_new");
    components::allow(btn_new, ctx.actor.can(perm::GROUPES_GERER));
    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_group(); }); });
    layout->addWidget(components::page_header(i18n::tr("nav.groups"), {btn_new}));
    // The filters are built before the table exists, so nothing in build_filters() may cause a
    // refresh.
    layout->addWidget(build_filters());

    // The detail pane below can be dragged smaller or larger, or collapsed to give the list the
    // whole height.
    splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("groups_splitter"));
    table = new components::DataTable(i18n::tr_all(COLUMNS));
    table->setObjectName(QStringLiteral("groups_table"));
    splitter->addWidget(table);
    auto* lower = new QWidget;
    auto* lower_layout = new QVBoxLayout(lower);
    lower_layout->setContentsMargins(0, 0, 0, 0);
    auto* info_row = new QHBoxLayout;
    info = new QLabel(i18n::tr("groups.select_hint"));
    info->setObjectName(QStringLiteral("Info"));
    components::own_name(info, "groups_info");
    info->setWordWrap(true);
    info_row->addWidget(info, 1);
    fill = new QProgressBar;
    fill->setObjectName(QStringLiteral("groups_fill"));
    fill->setMaximumWidth(260);
    info_row->addWidget(fill);
    lower_layout->addLayout(info_row);
    auto* tables_row = new QHBoxLayout;
    members = new components::DataTable(i18n::tr_all({"students.code", "students.last_name",
                                                      "students.first_name", "common.start", "groups.fee"}),
                                        nullptr, false);
    members->setObjectName(QStringLiteral("groups_members"));
    history = new components::DataTable(
        i18n::tr_all({"groups.teacher", "groups.name", "common.start", "common.end"}), nullptr, false);
    history->setObjectName(QStringLiteral("groups_history"));
    tables_row->addWidget(members, 3);
    tables_row->addWidget(history, 2);
    lower_layout->addLayout(tables_row);
    splitter->addWidget(lower);
    // The list itself can't be collapsed, only the detail pane, so the groups stay reachable.
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, true);
    // Each takes the rows it needs up to half the height, the groups first.
    new components::ListSplit(splitter, ctx, QStringLiteral("groups"), {table, {table}, 1},
                              {lower, {members, history}, 1});
    layout->addWidget(splitter, 1);
    layout->addWidget(build_actions());
    // Hides the bar until a group is selected.
    show_fill(std::nullopt);

    // Connected last, when every widget load_detail() writes to exists. The connection belongs to
    // the view's present selection model: giving the view another model would install a new
    // selection model and this one would no longer be heard.
    connect(table->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { components::guarded(this, [this] { load_detail(); }); });
}

// Builds the four filter combos in one row. Only the states are known in advance and filled here;
// year, level and subject stay empty until refresh() has read them.
QWidget* GroupsPage::build_filters() {
    year = components::named(new QComboBox, "groups_year");
    level = components::named(new QComboBox, "groups_level");
    subject = components::named(new QComboBox, "groups_subject");
    state = components::named(new QComboBox, "groups_state");
    // Filled on the first refresh, which reads the lists with the groups.
    std::vector<components::ComboItem> states;
    for (const char* code : STATES)
        states.push_back({components::status_text(QString::fromUtf8(code)), QString::fromUtf8(code)});
    components::fill_combo(state, states, i18n::tr("common.all"));

    // Connected after the state list is filled, so that filling it can't start a refresh while
    // table is still null. Any filter change reloads the whole list.
    auto reload = [this] { components::guarded(this, [this] { refresh(); }); };
    for (QComboBox* combo : {year, level, subject, state})
        connect(combo, &QComboBox::currentIndexChanged, this, reload);

    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QComboBox* combo : {year, level, subject, state}) row->addWidget(combo, 1);
    return box;
}

// Builds the action buttons in a layout that wraps. The local add() ties together label, object
// name, permission and slot, so a new action needs one call here and one method.
QWidget* GroupsPage::build_actions() {
    auto* box = new QWidget;
    auto* flow = new components::FlowLayout(box);
    auto add = [&](const char* key, const char* name, const char* permission, void (GroupsPage::*slot)()) {
        auto* b = new QPushButton(i18n::tr(key));
        b->setObjectName(QString::fromUtf8(name));
        components::allow(b, ctx.actor.can(QString::fromUtf8(permission)));
        // The slot pointer is captured by value, as add() has returned long before the click.
        connect(b, &QPushButton::clicked, this,
                [this, slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
        flow->addWidget(b);
        return b;
    };
    btn_capacity = add("groups.change_capacity", "groups_capacity", perm::GROUPES_CAPACITE,
                       &GroupsPage::change_capacity);
    btn_teacher =
        add("groups.change_teacher", "groups_teacher", perm::GROUPES_GERER, &GroupsPage::change_teacher);
    btn_details =
        add("groups.edit_details", "groups_details", perm::GROUPES_GERER, &GroupsPage::edit_details);
    btn_toggle = add("groups.toggle_close", "groups_toggle", perm::GROUPES_GERER, &GroupsPage::toggle_close);
    btn_archive = add("groups.archive", "groups_archive", perm::GROUPES_GERER, &GroupsPage::archive);
    btn_print = add("groups.print_list", "groups_print", perm::DOCUMENTS_VOIR, &GroupsPage::print_list);
    btn_export =
        add("common.export_excel", "groups_export", perm::DOCUMENTS_EXPORTER, &GroupsPage::export_list);
    return box;
}

// Reloads filters, rows and detail together. The filter that is applied is worked out from the
// lists just read, not from the combos alone, so the rows match what the combos show after they
// are refilled. Until the read succeeds nothing on the page is touched.
void GroupsPage::refresh() {
    // "All" carries no data and leaves want null.
    const QVariant want_data = state->currentData();
    const QString want = want_data.isValid() ? want_data.toString() : QString();
    // The year shown, else the active year on the first read.
    const QVariant year_keep = year->count() > 0 ? year->currentData()
                               : ctx.year_id     ? id_data(*ctx.year_id)
                                                 : QVariant();
    // The subjects are read for this level, so a change of level also changes which subjects are
    // offered.
    const auto level_id = id_of(level->currentData());
    struct Read {
        std::vector<ped_reads::Choice> years, levels, subjects;
        std::vector<components::TableRow> rows;
    };
    const auto read = components::query(
        [&](db::Session& s) {
            // Lives as long as the read and ends with it, on an exception too.
            components::BusyCursor busy;
            Read r{services::pedagogy::reads::year_choices(s),
                   ped_reads::active_levels(s),
                   ped_reads::subjects_for_level(s, level_id),
                   {}};
            ped::GroupFilter filter;
            // The year the combo will show: the one kept when still listed, else the newest.
            for (const auto& y : r.years)
                if (year_keep.isValid() && y.id == year_keep.toLongLong()) filter.annee_id = y.id;
            // With no year kept, or one no longer listed, the first in the list is used. With no
            // years at all the filter stays without a year.
            if (!filter.annee_id && !r.years.empty()) filter.annee_id = r.years.front().id;
            // Without a chosen level this stays empty, and the list isn't narrowed by level.
            filter.niveau_id = level_id;
            // The subject shown, when the level (perhaps just changed) still offers it.
            const auto subject_id = id_of(subject->currentData());
            for (const auto& m : r.subjects)
                if (subject_id && m.id == *subject_id) filter.matiere_id = m.id;
            // Set only when the archived state itself is chosen; under "all" and the other states
            // it is false.
            filter.include_archived = want == ped::ARCHIVE;
            // One value per entry of COLUMNS, in the same order. Free places never go negative: 32
            // enrolled for a capacity of 30 shows 0, while the fill rate beside it shows 107.
            for (const auto& g : ped_reads::group_rows(s, filter, want))
                r.rows.emplace_back(
                    g.id, std::vector<i18n::Value>{
                              g.name, g.code, g.level, g.subject, g.teacher, g.room, g.capacity, g.enrolled,
                              g.capacity > g.enrolled ? g.capacity - g.enrolled : 0LL,
                              fill_rate_text(g.enrolled, g.capacity), components::fmt_money(g.fee),
                              components::status_text(g.status)});
            return r;
        },
        this);
    if (!read) return;  // shown; what stood stays
    // Given the same year_keep from which the filter's year was derived, so combo and rows agree
    // on the year.
    components::fill_combo(year, combo_items(read->years), std::nullopt, year_keep);
    components::fill_combo(level, combo_items(read->levels), i18n::tr("groups.all_levels"));
    components::fill_combo(subject, combo_items(read->subjects), i18n::tr("groups.all_subjects"));
    table->set_rows(read->rows);
    // Called even if the current row is the same as before, because the members and counts behind
    // it may have changed.
    load_detail();
}

// Shows the bar for the given capacity, or hides it when there is none.
void GroupsPage::show_fill(const std::optional<ped::GroupCapacity>& cap) {
    // No group: no bar, the line beside it says to choose one.
    fill->setVisible(cap.has_value());
    if (!cap) return;
    // The upper end is at least 1, because a progress bar with the range 0 to 0 shows a busy
    // animation instead of a value.
    fill->setRange(0, static_cast<int>(std::max<long long>(cap->capacity, 1)));
    // Cut down to the capacity, as a progress bar ignores a value outside its range. With 32
    // enrolled for 30 places the bar is full, and the text still shows both real counts.
    fill->setValue(static_cast<int>(std::min(cap->enrolled, cap->capacity)));
    // Enrolled then capacity, as the line beside it, kept in that order in Arabic.
    fill->setFormat(components::ratio_text(cap->enrolled, cap->capacity));
    fill->setTextVisible(true);
}

// Fills the lower pane for the selected group. Without a selection it empties both tables and puts
// back the hint, so that nothing of a previous group stays visible.
void GroupsPage::load_detail() {
    const auto gid = id_of(table->selected_id());
    if (!gid) {
        members->set_rows({});
        history->set_rows({});
        info->setText(i18n::tr("groups.select_hint"));
        show_fill(std::nullopt);
        return;
    }
    struct Detail {
        QString name;
        ped::GroupCapacity capacity;
        std::vector<components::TableRow> members, history;
    };
    const auto detail = components::query(
        [&](db::Session& s) {
            // Members, history and capacity come from this single call and are formatted here into
            // plain values, so nothing of the session is needed once the query ends.
            const auto d = ped_reads::group_detail(s, *gid);
            Detail out{d.group.nom_affiche, d.capacity, {}, {}};
            for (const auto& m : d.members)
                out.members.emplace_back(
                    m.id, std::vector<i18n::Value>{m.code, m.nom, m.prenom, components::fmt_date(m.start),
                                                   components::fmt_money(m.fee)});
            for (const auto& h : d.history)
                out.history.emplace_back(
                    h.id, std::vector<i18n::Value>{h.teacher, h.group_name, components::fmt_date(h.start),
                                                   components::fmt_date(h.end)});
            return out;
        },
        this);
    // After a failed read the pane is left as it was.
    if (!detail) return;
    members->set_rows(detail->members);
    history->set_rows(detail->history);
    const auto& cap = detail->capacity;
    show_fill(cap);
    // Decided by the status the service reports, not by comparing the counts here.
    const bool full = cap.status == ped::COMPLET;
    info->setText(i18n::tr(full ? "groups.full_message" : "groups.detail_line",
                           {{QStringLiteral("name"), detail->name},
                            {QStringLiteral("enrolled"), cap.enrolled},
                            {QStringLiteral("max"), cap.capacity},
                            {QStringLiteral("available"), cap.available()}}));
    // The object name selects the style rule. Qt does not apply rules again when the name changes,
    // hence the unpolish and polish that follow; without them the label would keep its former
    // look.
    info->setObjectName(full ? QStringLiteral("Alert") : QStringLiteral("Info"));
    info->style()->unpolish(info);
    info->style()->polish(info);
}

// Common start of the actions on a group. It shows the hint itself when nothing is selected, so
// callers just return on nullopt.
std::optional<Id> GroupsPage::selected() {
    const auto gid = id_of(table->selected_id());
    if (!gid) components::prompts().info(this, i18n::tr("groups.select_hint"));
    return gid;
}

// Runs the creation form, then announces the change and selects the new group.
void GroupsPage::new_group() {
    GroupForm form(ctx, this);
    // The form could not read its lists, so it isn't opened.
    if (!form.ready()) return;
    if (form.exec() != QDialog::Accepted || !form.group_id()) return;
    ctx.changed(this);
    // Comes after the change is announced, since the rows loaded before the creation can't contain
    // this id. A group outside the current filters has no row to select.
    table->select_id(*form.group_id());
}

// Reads the stored capacity afresh rather than from the table, asks for a new one and writes it.
void GroupsPage::change_capacity() {
    const auto gid = selected();
    if (!gid) return;
    const auto group = components::query([&](db::Session& s) { return ped_reads::find_group(s, *gid); });
    // Two levels of optional: the outer one is empty when the read failed, the inner one when the
    // group no longer exists.
    if (!group || !*group) return;
    // A stored capacity beyond the usual limit stays reachable: it is offered as it is.
    const long long stored = (*group)->capacite_maximale;
    // A stored 30 gives a maximum of 500 and a stored 650 gives 650; INT_MAX bounds the result
    // before the cast to int.
    const int maximum =
        static_cast<int>(std::min<long long>(std::max<long long>(stored, CAPACITY_LIMIT), INT_MAX));
    const auto value = components::prompts().get_int(
        this, i18n::tr("groups.change_capacity"), i18n::tr("groups.capacity"),
        static_cast<int>(std::clamp<long long>(stored, 1, maximum)), 1, maximum);
    // The user cancelled the prompt, so nothing is written.
    if (!value) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::update_capacity(s, ctx.actor, *gid, *value); });
    // Announced only after a successful write; a refusal leaves the page as it is.
    if (done) ctx.changed(this);
}

// Lets the user pick among the replacement teachers for this group, asks for confirmation and
// writes the choice.
void GroupsPage::change_teacher() {
    const auto gid = selected();
    if (!gid) return;
    const auto candidates =
        components::query([&](db::Session& s) { return ped_reads::replacement_teachers(s, *gid); });
    if (!candidates || candidates->empty()) return;
    // Chosen by position in the list, so by identifier; namesakes also carry their code, so that
    // the user can tell them apart.
    QStringList labels;
    for (const auto& c : *candidates) labels << c.label;
    const auto index = components::prompts().choose_item(this, i18n::tr("groups.change_teacher"),
                                                         i18n::tr("groups.teacher"), labels);
    if (!index) return;
    if (!components::confirm(this, i18n::tr("groups.confirm_teacher"))) return;
    // The labels were added in the order of candidates, so the index chosen among them is valid
    // here; neither list may be sorted or filtered in between.
    const Id teacher_id = (*candidates)[static_cast<std::size_t>(*index)].id;
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::change_teacher(s, ctx.actor, *gid, teacher_id); });
    if (done) ctx.changed(this);
}

// Reads the group and the active rooms in one query, so the dialog opens on a matching pair.
void GroupsPage::edit_details() {
    const auto gid = selected();
    if (!gid) return;
    struct Read {
        std::optional<models::GroupeScolaire> group;
        std::vector<ped_reads::Choice> rooms;
    };
    const auto read = components::query(
        [&](db::Session& s) {
            return Read{ped_reads::find_group(s, *gid), ped_reads::active_rooms(s)};
        },
        this);
    // Stops when the read failed or when the group no longer exists.
    if (!read || !read->group) return;
    GroupDetailsDialog dialog(ctx, *read->group, combo_items(read->rooms), this);
    // The dialog writes and closes only once committed.
    if (dialog.exec() == QDialog::Accepted) ctx.changed(this);
}

// One action for closing and reopening: only the id and the reason are passed, and the direction
// is left to the service.
void GroupsPage::toggle_close() {
    const auto gid = selected();
    if (!gid) return;
    // A group gone meanwhile asks for no reason; the service reads the stored status again.
    const auto group = components::query([&](db::Session& s) { return ped_reads::find_group(s, *gid); });
    if (!group || !*group) return;
    const auto reason =
        components::prompts().get_text(this, i18n::tr("groups.toggle_close"), i18n::tr("common.reason"));
    // Nullopt means the prompt was cancelled; an entered reason goes to the service as typed.
    if (!reason) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::toggle_closed(s, ctx.actor, *gid, *reason); });
    if (done) ctx.changed(this);
}

// Archives through the general status call, after a confirmation. No stored status is read here,
// so whether the group may be archived is for the service to decide.
void GroupsPage::archive() {
    const auto gid = selected();
    if (!gid) return;
    if (!components::confirm(this, i18n::tr("groups.confirm_archive"))) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::set_admin_status(s, ctx.actor, *gid, ped::ARCHIVE); });
    if (done) ctx.changed(this);
}

// Prints the list of the selected group; the suggested file name carries its id, for example
// groupe_12.pdf for group 12.
void GroupsPage::print_list() {
    const auto gid = selected();
    if (!gid) return;
    // The id and the actor are captured by value, so the callback holds no reference to this
    // function's locals or to the page, whenever it is run.
    components::print_pdf(this, i18n::tr("groups.print_list"), QStringLiteral("groupe_%1.pdf").arg(*gid),
                          [gid = *gid, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::group_reports::group_list_pdf(s, gid, path, actor);
                          });
}

// Works on the table as it stands, with the filters already applied to it, and needs no selected
// group. No rows are read again here.
void GroupsPage::export_list() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("GROUPES_SCOLAIRES"),
                                  QStringLiteral("groupes.xlsx"), i18n::tr("nav.groups"));
}

}  // namespace darsova::ui::groups
