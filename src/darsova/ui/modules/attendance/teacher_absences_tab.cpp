#include "darsova/ui/modules/attendance/teacher_absences_tab.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "darsova/i18n/translation.h"
#include "darsova/services/attendance/reads.h"
#include "darsova/services/attendance/roll_call.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/attendance_cells.h"
#include "darsova/ui/modules/attendance/day_nav.h"
#include "darsova/ui/modules/attendance/teacher_absence_delegate.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::attendance {

namespace {

using components::named;
using Id = std::int64_t;
namespace att = services::attendance;
using Row = TeacherAbsenceModel::Row;

}  // namespace

TeacherAbsencesTab::TeacherAbsencesTab(components::AppContext& context, QWidget* parent)
    : QWidget(parent), ctx(context) {
    // Every widget is made inside its parent: a widget moved under another one has its style worked
    // out again, with all it holds.
    auto* layout = new QVBoxLayout(this);

    auto* bar = new components::Card(this);
    auto* bar_row = new QHBoxLayout(bar);
    auto [nav, date_field] =
        day_nav(bar, [this](const QDate&) { components::guarded(this, [this] { refresh(); }); });
    day = date_field;
    auto* hint = new QLabel(i18n::tr("attendance.teachers_hint"), bar);
    hint->setObjectName(QStringLiteral("Muted"));
    hint->setWordWrap(true);
    bar_row->addWidget(nav);
    bar_row->addWidget(hint, 1);
    layout->addWidget(bar);

    auto* chips = new QHBoxLayout;
    layout->addLayout(chips);
    chip_absent = new StatChip(i18n::tr("attendance.absent_col"), theme::DANGER, this);
    chip_justified = new StatChip(i18n::tr("attendance.justified"), theme::SUCCESS, this);
    chip_unjustified = new StatChip(i18n::tr("attendance.unjustified"), theme::WARNING, this);
    for (auto* chip : {chip_absent, chip_justified, chip_unjustified}) chips->addWidget(chip);
    chips->addStretch();

    table = named(new QTableView(this), "teacher_absences_table");
    model = new TeacherAbsenceModel(
        i18n::tr_all({"students.code", "attendance.teacher_col", "attendance.subjects_col",
                      "attendance.absent_col", "attendance.justification", "attendance.reason"}),
        table);
    table->setModel(model);
    table->setItemDelegate(new TeacherAbsenceDelegate(table));
    check_grid(table);
    // The editors sit on the current row; a key typed on its reason starts editing it.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Sized on each read (_size_columns), never over every cell at each change: no column follows its
    // contents.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setSectionResizeMode(COL_JUSTIFIED, QHeaderView::Fixed);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { components::guarded(this, [this] { _place_editors(); }); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                components::guarded(this, [&] { _marks_changed(from, to); });
            });
    layout->addWidget(table, 1);

    auto* actions = new QWidget(this);
    auto* action_row = new components::FlowLayout(actions);
    action_row->setContentsMargins(0, 0, 0, 0);
    btn_save = components::primary_button(i18n::tr("attendance.save_absences"));
    btn_save->setParent(actions);
    action_row->addWidget(btn_save);
    connect(btn_save, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { save(); }); });
    layout->addWidget(actions);
}

QComboBox* TeacherAbsencesTab::editor(int row, int column) const {
    return qobject_cast<QComboBox*>(table->indexWidget(model->index(row, column)));
}

void TeacherAbsencesTab::_size_columns() {
    // Hundreds of teachers: the text columns are measured on their longest entries, not on every row.
    fit_columns(table, {TeacherAbsenceModel::COL_CODE, TeacherAbsenceModel::COL_NAME,
                        TeacherAbsenceModel::COL_SUBJECTS, COL_ABSENT});
    if (sized_) return;
    sized_ = true;
    // The justification column keeps one width, wide enough for its selector and its title: measured once
    // on a selector styled as the grid's own will be.
    const std::unique_ptr<QComboBox> combo(justification_selector(table->viewport()));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->ensurePolished();
    const int title =
        QFontMetrics(table->font()).horizontalAdvance(i18n::tr("attendance.justification")) + 24;
    table->setColumnWidth(
        COL_JUSTIFIED, std::max({combo->sizeHint().width(), combo->minimumSizeHint().width(), title}) + 24);
}

void TeacherAbsencesTab::refresh() {
    const QDate d = day->date();
    auto grid = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            return services::attendance::reads::teacher_absence_day(s, ctx.actor, d);
        },
        this);
    read_ok_ = grid.has_value();
    // Nothing read, nothing to save: saving an empty day would report a success that recorded nothing.
    const bool editable = read_ok_ && grid->editable;
    btn_save->setEnabled(editable);
    // Greyed for want of the right: said; for a day to come, the day chooser shows it.
    btn_save->setToolTip(ctx.actor.can(perm::PRESENCES_SAISIR) ? QString() : i18n::tr("common.no_right"));

    std::vector<Row> shown = grid ? std::move(grid->lines) : std::vector<Row>{};
    // The reset closes any open editor and forgets the current row.
    editor_row_ = -1;
    model->set_rows(std::move(shown), editable);
    _size_columns();
    _update_counts();
}

void TeacherAbsencesTab::_marks_changed(const QModelIndex& from, const QModelIndex& to) {
    // A row ticked becomes the one being marked: a click on a box does not move the current row.
    const int row = from.row();
    if (from.column() == COL_ABSENT && to.row() == row && model->marking(row) &&
        table->currentIndex().row() != row)
        table->setCurrentIndex(from);
    _place_editors();
    _update_counts();
}

void TeacherAbsencesTab::_place_editors() {
    const int current = table->currentIndex().row();
    const int wanted = model->marking(current) ? current : -1;
    if (wanted == editor_row_) return;
    if (editor_row_ >= 0 && editor_row_ < model->rowCount())
        for (const int column : {COL_JUSTIFIED, COL_REASON})
            table->closePersistentEditor(model->index(editor_row_, column));
    editor_row_ = wanted;
    if (wanted >= 0)
        for (const int column : {COL_JUSTIFIED, COL_REASON})
            table->openPersistentEditor(model->index(wanted, column));
}

void TeacherAbsencesTab::_update_counts() {
    const int absent = model->absent_count();
    const int justified = model->justified_count();
    chip_absent->set(absent);
    chip_justified->set(justified);
    chip_unjustified->set(absent - justified);
}

void TeacherAbsencesTab::save() {
    if (!read_ok_ || !model->editable()) return;
    const QDate d = day->date();
    att::TeacherMarks marks;
    marks.reserve(model->rows().size());
    for (const Row& r : model->rows()) {
        att::TeacherMark mark;
        if (r.absent) {
            mark.absent = true;
            mark.justified = r.justified;
            mark.reason = r.reason;
        } else {
            mark.reason = QString();
        }
        marks.emplace_back(r.id, mark);
    }
    const auto changed = components::run_service(
        this, [&](db::Session& s) { return att::save_teacher_absences(s, ctx.actor, d, marks); },
        QStringLiteral("attendance.teachers_saved"));
    if (changed && *changed != 0) ctx.changed(this);
}

}  // namespace darsova::ui::attendance
