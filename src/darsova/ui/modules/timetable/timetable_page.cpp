/*
 * Shows weekly sessions twice, as blocks in a week grid and as rows in a list, for the view kind
 * and target chosen in two combo boxes. Both selectors end in show_sessions, which rebuilds the
 * two displays from one vector: a new target goes through refresh, a new kind through
 * kind_changed, which also reloads the targets. filter_for turns the selection into the query's
 * filter, or into nothing when there is no target to query. Creating and editing meet in
 * open_form, and a successful change is announced through ctx.changed rather than patched into the
 * widgets. The list supplies the session for the buttons, the grid the one for a double click.
 */
#include "darsova/ui/modules/timetable/timetable_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/groups/choice_lists.h"
#include "darsova/ui/modules/timetable/occurrence_status_dialog.h"
#include "darsova/ui/modules/timetable/session_form.h"

namespace darsova::ui::timetable {

namespace {

using Id = std::int64_t;
namespace ped_reads = services::pedagogy::reads;

const QString kManage = perm::EMPLOIS_GERER;
// These four strings are the data behind the view combo's entries. filter_for, kind_changed and
// new_session compare against them, so a new kind of view needs an entry in the combo and a branch
// in the first two.
const QString kAll = QStringLiteral("all");
const QString kTeacher = QStringLiteral("teacher");
const QString kGroup = QStringLiteral("group");
const QString kRoom = QStringLiteral("room");

// The order is that of the cells built in show_sessions: a column added or moved here must be
// added or moved there too.
const char* const COLUMNS[] = {"timetable.day",        "timetable.start",   "timetable.end",
                               "groups.name",          "groups.teacher",    "pedagogy.room",
                               "timetable.valid_from", "timetable.valid_to"};

// An invalid QVariant is what an empty combo box returns as its current data, and it becomes "no
// identifier" here. Without the test, toLongLong would turn it into 0, which would then be queried
// as if it were a real identifier.
std::optional<Id> id_of(const QVariant& data) {
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// Days count from 1: day 1 is looked up under the key "days.1".
QString day_name(int day) {
    return i18n::tr(QStringLiteral("days.%1").arg(day));
}

}  // namespace

TimetablePage::TimetablePage(components::AppContext& ctx_, QWidget* parent) : QWidget(parent), ctx(ctx_) {
    setObjectName(QStringLiteral("Page"));
    const bool manage = ctx.actor.can(kManage);
    auto* layout = new QVBoxLayout(this);

    btn_new = components::own_name(components::primary_button(i18n::tr("timetable.new")), "timetable_new");
    components::allow(btn_new, manage);
    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_session(); }); });
    layout->addWidget(components::page_header(i18n::tr("nav.timetable"), {btn_new}));

    auto* selectors = new QHBoxLayout;
    view_kind = components::named(new QComboBox, "timetable_view");
    // Filled before its signal is connected below, so that choosing the first entry during
    // construction does not start a read.
    components::fill_combo(view_kind, {{i18n::tr("timetable.view_all"), kAll},
                                       {i18n::tr("timetable.view_teacher"), kTeacher},
                                       {i18n::tr("timetable.view_group"), kGroup},
                                       {i18n::tr("timetable.view_room"), kRoom}});
    target = components::named(new QComboBox, "timetable_target");
    // The view starts on "all", which takes no target; kind_changed enables the combo for the
    // other kinds.
    target->setEnabled(false);
    // Shown when a view has nothing to choose (no active teacher, no group in the year, no room).
    target->setPlaceholderText(i18n::tr("timetable.nothing_to_choose"));
    connect(view_kind, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { kind_changed(); }); });
    connect(target, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { refresh(); }); });
    selectors->addWidget(view_kind);
    selectors->addWidget(target, 1);
    layout->addLayout(selectors);

    auto* splitter = components::named(new QSplitter(Qt::Vertical), "timetable_splitter");
    splitter->setChildrenCollapsible(false);
    grid = components::named(new QTableWidget(ROWS, DAYS), "timetable_grid");
    QStringList days;
    // The labels start at day 1 while the grid's columns start at 0, so column 0 carries the name
    // of day 1 and column DAYS - 1 that of day DAYS.
    for (int d = 1; d <= DAYS; ++d) days << day_name(d);
    grid->setHorizontalHeaderLabels(days);
    grid->setVerticalHeaderLabels(row_labels());
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // On a narrow page the grid scrolls sideways rather than cut a block's hours.
    grid->horizontalHeader()->setMinimumSectionSize(
        grid->fontMetrics().horizontalAdvance(QStringLiteral("00:00-00:00")) +
        4 * grid->fontMetrics().averageCharWidth());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(true);
    draw_blocks_by_line(grid);
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int c) { components::guarded(this, [&] { grid_double(r, c); }); });
    // The columns share the width: a new width may need taller rows for a block's text.
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { fit_rows(grid, blocks_, heights_); });
    splitter->addWidget(grid);
    list = components::named(new components::DataTable(i18n::tr_all(COLUMNS)), "timetable_list");
    splitter->addWidget(list);
    // Only the grid gets a stretch factor, so height gained by the page goes to the grid before
    // the list.
    splitter->setStretchFactor(0, 3);
    layout->addWidget(splitter, 1);

    auto* actions = new QWidget;
    auto* flow = new components::FlowLayout(actions);
    // Gives a button its right and its guarded click, then places it. The local captures are by
    // reference because this helper runs only inside the constructor; the click handler instead
    // copies the member pointer, since it runs long after the constructor's locals are gone.
    auto add = [&](QPushButton* b, void (TimetablePage::*slot)()) {
        components::allow(b, manage);
        connect(b, &QPushButton::clicked, this,
                [this, slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
        flow->addWidget(b);
        return b;
    };
    btn_edit = add(components::named(new QPushButton(i18n::tr("common.edit")), "timetable_edit"),
                   &TimetablePage::edit);
    btn_occurrence = add(
        components::named(new QPushButton(i18n::tr("timetable.occurrence_status")), "timetable_occurrence"),
        &TimetablePage::occurrence_status);
    btn_deactivate = add(
        components::own_name(components::named(new QPushButton(i18n::tr("timetable.deactivate")), "Danger"),
                             "timetable_deactivate"),
        &TimetablePage::deactivate);
    layout->addWidget(actions);
}

TimetablePage::~TimetablePage() {
    // Qt drops the connections made to this object in ~QObject, which is too late here: blocks_
    // and heights_ are destroyed first, then ~QWidget deletes the grid with its header. Cutting
    // the link in this body, while the members still exist, closes that gap.
    disconnect(grid->horizontalHeader(), nullptr, this, nullptr);
}

// An empty result and a filter without a target mean opposite things: the first reads nothing, the
// second reads the whole year's sessions. Callers must test the optional before they query.
std::optional<services::pedagogy::SessionFilter> TimetablePage::filter_for(const QString& kind,
                                                                           const QVariant& target_id) const {
    services::pedagogy::SessionFilter filter;
    filter.annee_id = ctx.year_id;
    if (kind == kAll) return filter;
    const auto id = id_of(target_id);
    // With the teacher view and no teacher to choose, target_id is invalid and the function stops
    // here; going on would leave teacher_id unset and list everybody's sessions under a teacher
    // view.
    if (!id) return std::nullopt;
    // The kinds exclude one another, so one of these three fields at most is set beside the year.
    if (kind == kTeacher) filter.teacher_id = id;
    if (kind == kGroup) filter.group_id = id;
    if (kind == kRoom) filter.room_id = id;
    return filter;
}

void TimetablePage::refresh() {
    const auto filter = filter_for(view_kind->currentData().toString(), target->currentData());
    std::vector<ped_reads::SessionRow> sessions;
    if (filter) {
        auto read = components::query(
            [&](db::Session& s) {
                components::BusyCursor busy;
                return ped_reads::session_rows(s, *filter);
            },
            this);
        if (read) sessions = std::move(*read);
    }
    // Reached on every path, also with an empty vector, so that sessions of an earlier selection
    // never stay on screen under a new one.
    show_sessions(sessions);
}

void TimetablePage::kind_changed() {
    const QString kind = view_kind->currentData().toString();
    // Taken before the combo is refilled, which replaces the entries this value comes from.
    const QVariant kept = target->currentData();
    struct Read {
        std::vector<ped_reads::Choice> targets;
        std::vector<ped_reads::SessionRow> sessions;
    };
    // The choices and the sessions of the one fill_combo will select, in one read session.
    const auto read = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            Read r;
            // For "all" none of the three applies: targets stays empty, chosen stays invalid, and
            // filter_for ignores it and returns the year's filter.
            if (kind == kTeacher) r.targets = ped_reads::active_teachers(s);
            if (kind == kGroup) r.targets = ped_reads::group_choices(s, ctx.year_id);
            if (kind == kRoom) r.targets = ped_reads::every_room(s);
            QVariant chosen;
            if (!r.targets.empty()) {
                // The first choice is the default, replaced when the kept identifier is among the
                // new ones. With targets 3, 7 and 9, a kept 7 selects 7; a kept 5 selects 3. This
                // must agree with what fill_combo selects below from the same list and the same
                // kept value, or the grid would show another target's sessions than the combo
                // names.
                chosen = QVariant::fromValue(static_cast<qlonglong>(r.targets.front().id));
                for (const auto& t : r.targets)
                    if (kept.isValid() && t.id == kept.toLongLong()) chosen = kept;
            }
            if (const auto filter = filter_for(kind, chosen))
                r.sessions = ped_reads::session_rows(s, *filter);
            return r;
        },
        this);
    components::fill_combo(target,
                           read ? groups::combo_items(read->targets) : std::vector<components::ComboItem>{},
                           std::nullopt, kept);
    target->setEnabled(kind != kAll);
    // Uses the sessions already read with the choices, which spares a second read through refresh.
    show_sessions(read ? read->sessions : std::vector<ped_reads::SessionRow>{});
}

void TimetablePage::show_sessions(const std::vector<ped_reads::SessionRow>& sessions) {
    // Stored in the member, not a local, because the header's geometry signal fits the rows again
    // later from the same blocks.
    blocks_ = layout_blocks(sessions);
    // Painting is held back while cells and row heights change, so the user does not see the
    // half-filled grid.
    grid->setUpdatesEnabled(false);
    fill_grid(grid, blocks_);
    fit_rows(grid, blocks_, heights_);
    grid->setUpdatesEnabled(true);
    // The first block of the week: the earliest row, then the first weekday.
    const auto first = std::min_element(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // Without sessions min_element returns end(), which must not be dereferenced. Of blocks at row
    // 4 column 0, row 2 column 3 and row 2 column 1, the last is chosen and brought to the top.
    if (first != blocks_.end())
        grid->scrollToItem(grid->item(first->row, first->column), QAbstractItemView::PositionAtTop);

    std::vector<components::TableRow> rows;
    rows.reserve(sessions.size());
    // Each row carries the session's identifier, which selected_id later hands to edit, deactivate
    // and occurrence_status.
    for (const auto& se : sessions)
        rows.emplace_back(se.id, std::vector<i18n::Value>{day_name(se.day), components::fmt_time(se.start),
                                                          components::fmt_time(se.end), se.group, se.teacher,
                                                          se.room, components::fmt_date(se.valid_from),
                                                          components::fmt_date(se.valid_to)});
    list->set_rows(std::move(rows));
}

// With a session_id the form edits that session; without one it creates a session, for group_id
// when given. Cancelling changes nothing, so only acceptance calls ctx.changed.
void TimetablePage::open_form(std::optional<Id> session_id, std::optional<Id> group_id) {
    SessionForm form(ctx, session_id, group_id, this);
    if (!form.ready()) return;
    if (form.exec() == QDialog::Accepted) ctx.changed(this);
}

void TimetablePage::grid_double(int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    // A double click has no button that could be disabled for lack of the right, so the right is
    // tested here. Cells without an item are skipped as well.
    if (!item || !ctx.actor.can(kManage)) return;
    const QVariantList ids = item->data(SESSIONS_ROLE).toList();
    if (ids.isEmpty()) return;
    int index = 0;
    // A single session opens at once, as index 0. With several, the index chosen among the labels
    // is used on the identifiers, so the lists under LABELS_ROLE and SESSIONS_ROLE must keep the
    // same order.
    if (ids.size() > 1) {
        const auto chosen = components::prompts().choose_item(this, i18n::tr("timetable.edit"),
                                                              i18n::tr("timetable.choose_session"),
                                                              item->data(LABELS_ROLE).toStringList());
        if (!chosen) return;
        index = *chosen;
    }
    open_form(ids.value(index).toLongLong(), std::nullopt);
}

void TimetablePage::new_session() {
    const bool group_view = view_kind->currentData().toString() == kGroup;
    // Only the group view's target is a group. In the teacher or room view the same combo holds
    // another kind of identifier, which must not reach the form as a group.
    open_form(std::nullopt, group_view ? id_of(target->currentData()) : std::nullopt);
}

void TimetablePage::edit() {
    // The selection is the list's; what is selected in the grid plays no part.
    const auto id = id_of(list->selected_id());
    if (!id) return;
    open_form(id, std::nullopt);
}

void TimetablePage::deactivate() {
    const auto id = id_of(list->selected_id());
    if (!id) return;
    // Asked before the service runs, so a refusal leaves the database untouched.
    if (!components::confirm(this, i18n::tr("timetable.confirm_deactivate"))) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { services::pedagogy::deactivate_session(s, ctx.actor, *id); });
    if (done) ctx.changed(this);
}

void TimetablePage::occurrence_status() {
    const auto id = id_of(list->selected_id());
    if (!id) return;
    OccurrenceStatusDialog dialog(ctx, *id, this);
    dialog.exec();  // the page shows no occurrence: nothing to reload
}

}  // namespace darsova::ui::timetable
