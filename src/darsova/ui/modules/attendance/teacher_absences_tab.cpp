#include "darsova/ui/modules/attendance/teacher_absences_tab.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "darsova/database/models.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/attendance_reads.h"
#include "darsova/services/attendance_service.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/attendance_cells.h"
#include "darsova/ui/modules/attendance/day_nav.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::attendance {

namespace {

using components::named;
using Id = std::int64_t;
namespace as = services::attendance_service;

struct TeacherRow {
    Id id = 0;
    QString code;
    QString nom;
    QString subjects;
    std::optional<models::AbsenceEnseignant> absence;
};

}  // namespace

TeacherAbsencesTab::TeacherAbsencesTab(components::AppContext& context, QWidget* parent)
    : QWidget(parent), ctx(context) {
    auto* layout = new QVBoxLayout(this);

    auto* bar = new components::Card;
    auto* bar_row = new QHBoxLayout(bar);
    auto [nav, date_field] =
        day_nav(this, [this](const QDate&) { components::guarded(this, [this] { refresh(); }); });
    day = date_field;
    auto* hint = new QLabel(i18n::tr("attendance.teachers_hint"));
    hint->setObjectName(QStringLiteral("Muted"));
    hint->setWordWrap(true);
    bar_row->addWidget(nav);
    bar_row->addWidget(hint, 1);
    layout->addWidget(bar);

    auto* chips = new QHBoxLayout;
    chip_absent = new StatChip(i18n::tr("attendance.absent_col"), theme::DANGER);
    chip_justified = new StatChip(i18n::tr("attendance.justified"), theme::SUCCESS);
    chip_unjustified = new StatChip(i18n::tr("attendance.unjustified"), theme::WARNING);
    for (auto* chip : {chip_absent, chip_justified, chip_unjustified}) chips->addWidget(chip);
    chips->addStretch();
    layout->addLayout(chips);

    table = named(
        check_table(i18n::tr_all({"students.code", "attendance.teacher_col", "attendance.subjects_col",
                                  "attendance.absent_col", "attendance.justification", "attendance.reason"})),
        "teacher_absences_table");
    connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        components::guarded(this, [this, item] { _item_changed(item); });
    });
    {
        // The justification column keeps one width, wide enough for the selector and its title.
        const std::unique_ptr<QComboBox> probe(_justif_combo(false, true));
        probe->ensurePolished();
        const int title =
            QFontMetrics(table->font()).horizontalAdvance(i18n::tr("attendance.justification")) + 24;
        const int width = std::max({probe->sizeHint().width(), probe->minimumSizeHint().width(), title}) + 24;
        table->horizontalHeader()->setSectionResizeMode(COL_JUSTIFIED, QHeaderView::Fixed);
        table->setColumnWidth(COL_JUSTIFIED, width);
    }
    layout->addWidget(table, 1);

    auto* actions = new QWidget;
    auto* action_row = new components::FlowLayout(actions);
    action_row->setContentsMargins(0, 0, 0, 0);
    btn_save = components::primary_button(i18n::tr("attendance.save_absences"));
    action_row->addWidget(btn_save);
    connect(btn_save, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { save(); }); });
    layout->addWidget(actions);
}

QComboBox* TeacherAbsencesTab::_justif_combo(bool justified, bool visible) {
    auto* combo = new QComboBox;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    components::fill_combo(
        combo, {{i18n::tr("attendance.unjustified"), false}, {i18n::tr("attendance.justified"), true}});
    combo->setCurrentIndex(justified ? 1 : 0);
    combo->setVisible(visible);
    // Connected after the first choice: building a selector counts nothing.
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { _update_counts(); }); });
    return combo;
}

QComboBox* TeacherAbsencesTab::_reason_combo(const QString& text, bool visible) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // Absolute sides: the text starts where the reader's eye starts, in either language.
    combo->lineEdit()->setAlignment((i18n::is_rtl() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                                    Qt::AlignVCenter);
    combo->addItem(QString());
    for (const char* code : TEACHER_REASONS)
        combo->addItem(i18n::tr(QStringLiteral("attendance.reason_%1").arg(QLatin1String(code))));
    // The stored text as it is, matching a proposal or not.
    combo->setEditText(text);
    combo->setVisible(visible);
    return combo;
}

QWidget* TeacherAbsencesTab::_in_cell(QComboBox* combo) {
    // The view shows every widget it places in a cell whenever it lays them out: the field is shown or hidden
    // inside a holder that the view keeps visible.
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(combo);
    return holder;
}

QComboBox* TeacherAbsencesTab::cell_combo(int row, int column) const {
    const QWidget* holder = table->cellWidget(row, column);
    return holder ? holder->findChild<QComboBox*>() : nullptr;
}

void TeacherAbsencesTab::refresh() {
    const QDate d = components::pydate(day->date());
    const auto rows = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            const auto absences = as::teacher_absences_on(s, d);
            std::vector<TeacherRow> out;
            for (auto& t : services::attendance_reads::teachers(s, false)) {
                TeacherRow row{t.id, t.code, t.name, t.subjects, std::nullopt};
                if (const auto a = absences.find(t.id); a != absences.end()) row.absence = a->second;
                out.push_back(std::move(row));
            }
            return out;
        },
        this);
    read_ok_ = rows.has_value();
    // Nothing read, nothing to save: saving an empty day would report a success that recorded nothing.
    editable = read_ok_ && d <= clock::today() && ctx.actor.can(QStringLiteral("presences.saisir"));
    btn_save->setEnabled(editable);

    const std::vector<TeacherRow> shown = rows.value_or(std::vector<TeacherRow>{});
    teacher_ids.clear();
    {
        const QSignalBlocker blocker(table);
        table->setRowCount(0);
        table->setRowCount(static_cast<int>(shown.size()));
        for (int r = 0; r < static_cast<int>(shown.size()); ++r) {
            const auto& row = shown[static_cast<std::size_t>(r)];
            teacher_ids.push_back(row.id);
            table->setItem(r, 0, text_item(row.code));
            table->setItem(r, 1, text_item(row.nom));
            table->setItem(r, 2, text_item(row.subjects));
            const bool absent = row.absence.has_value();
            table->setItem(r, COL_ABSENT, check_item(absent, editable));
            const bool on = editable && absent;
            auto* justif = _justif_combo(absent && row.absence->justifiee, on);
            auto* reason = _reason_combo(absent ? row.absence->motif.value_or(QString()) : QString(), on);
            table->setCellWidget(r, COL_JUSTIFIED, _in_cell(justif));
            table->setCellWidget(r, COL_REASON, _in_cell(reason));
        }
    }
    _update_counts();
}

bool TeacherAbsencesTab::_absent(int row) const {
    const auto* item = table->item(row, COL_ABSENT);
    return item && item->checkState() == Qt::Checked;
}

void TeacherAbsencesTab::_item_changed(QTableWidgetItem* item) {
    if (item->column() == COL_ABSENT) {
        const bool on = editable && item->checkState() == Qt::Checked;
        // Hidden, not reset: ticking the row again shows what it held.
        for (const int column : {COL_JUSTIFIED, COL_REASON})
            if (auto* w = cell_combo(item->row(), column)) w->setVisible(on);
    }
    _update_counts();
}

void TeacherAbsencesTab::_update_counts() {
    int absent = 0, justified = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!_absent(r)) continue;
        ++absent;
        if (const auto* combo = cell_combo(r, COL_JUSTIFIED); combo && combo->currentData().toBool())
            ++justified;
    }
    chip_absent->set(absent);
    chip_justified->set(justified);
    chip_unjustified->set(absent - justified);
}

void TeacherAbsencesTab::save() {
    if (!read_ok_ || !editable) return;
    const QDate d = components::pydate(day->date());
    as::TeacherMarks marks;
    marks.reserve(teacher_ids.size());
    for (int r = 0; r < static_cast<int>(teacher_ids.size()); ++r) {
        as::TeacherMark mark;
        if (_absent(r)) {
            mark.absent = true;
            const auto* justif = cell_combo(r, COL_JUSTIFIED);
            const auto* reason = cell_combo(r, COL_REASON);
            mark.justified = justif && justif->currentData().toBool();
            mark.reason = reason ? reason->currentText() : QString();
        } else {
            mark.reason = QString();
        }
        marks.emplace_back(teacher_ids[static_cast<std::size_t>(r)], mark);
    }
    const auto changed = components::run_service(
        this, [&](db::Session& s) { return as::save_teacher_absences(s, ctx.actor, d, marks); },
        QStringLiteral("attendance.teachers_saved"));
    if (changed && *changed != 0) refresh();
}

}  // namespace darsova::ui::attendance
