#include "darsova/ui/modules/attendance/student_absences_tab.h"

#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pedagogy_reports.h"
#include "darsova/services/attendance/reads.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/attendance_cells.h"
#include "darsova/ui/modules/attendance/day_nav.h"
#include "darsova/ui/modules/attendance/list_combo.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::attendance {

namespace {

using components::named;
using Id = std::int64_t;
namespace att = services::attendance;
namespace att_reads = services::attendance::reads;

const QString DASH = QStringLiteral("—");
constexpr int GROUP_WIDTH = 260;  // the group list's least width
constexpr int GROUP_MOST = 380;   // and its widest: the filters stay on one line at 1366 pixels
// The roll call's rows, lower than other check grids: more students in sight at once.
constexpr int ROLL_ROW = 30;
// The column beside the roll call: the session's line, the counts two by two, the actions.
constexpr int SIDE_WIDTH = 240;
const QString SEPARATOR = QStringLiteral(" — ");

std::optional<Id> id_of(const QComboBox* combo) {
    const QVariant data = combo->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// The way a remark reads: from its first letter, as the user wrote it ("19 min" stays "19 min" in
// the Arabic roll call, where the list's own direction would show "min 19"); a remark of figures
// and signs alone follows the list.
Qt::LayoutDirection remark_direction(const QString& text, Qt::LayoutDirection list) {
    for (const QChar c : text) {
        switch (c.direction()) {
            case QChar::DirL:
                return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL:
                return Qt::RightToLeft;
            default:
                break;
        }
    }
    return list;
}

// The remark field of the cell being edited. Each change reaches the cell at once, so that a save
// sends what is typed even while the field is still open; Enter goes back to the list, on the next
// student's absent cell.
class RemarkDelegate : public QStyledItemDelegate {
  public:
    explicit RemarkDelegate(QTableWidget* table) : QStyledItemDelegate(table), table_(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* field = new QLineEdit(parent);
        field->setObjectName(QStringLiteral("attendance_remark"));
        const Qt::LayoutDirection list = table_->layoutDirection();
        connect(field, &QLineEdit::textChanged, field, [field, list](const QString& text) {
            field->setLayoutDirection(remark_direction(text, list));
        });
        // The view hands out a const delegate; the field's changes are still this delegate's to send.
        auto* self = const_cast<RemarkDelegate*>(this);
        connect(field, &QLineEdit::textEdited, self, [self, field] { emit self->commitData(field); });
        const int row = index.row();
        QTableWidget* table = table_;
        connect(field, &QLineEdit::returnPressed, table, [table, row] {
            if (row + 1 < table->rowCount()) table->setCurrentCell(row + 1, StudentAbsencesTab::COL_ABSENT);
            table->setFocus();
        });
        return field;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Called again after each change the field sent itself: the text typed and its cursor stay.
        auto* field = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (field->text() != text) field->setText(text);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text());
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The cell keeps its side of the column; only the order of the remark's words follows it.
        const Qt::Alignment side = QStyle::visualAlignment(option->direction, option->displayAlignment);
        option->direction = remark_direction(option->text, option->direction);
        option->displayAlignment = side | Qt::AlignAbsolute;
    }

  private:
    QTableWidget* table_;
};

// The room's line of the header: "salle B2", but a room named "Salle 101" (or "قاعة 3") is not
// said to be a room twice.
QString room_line(const QString& room) {
    const QString first = room.section(u' ', 0, 0, QString::SectionSkipEmpty).toCaseFolded();
    for (const char* word : {"salle", "\u0642\u0627\u0639\u0629", "\u0627\u0644\u0642\u0627\u0639\u0629"})
        if (first == QString::fromUtf8(word)) return room;
    return i18n::tr("attendance.room_named", {{QStringLiteral("room"), room}});
}

}  // namespace

StudentAbsencesTab::StudentAbsencesTab(components::AppContext& context, QWidget* parent)
    : QWidget(parent), ctx(context) {
    // Every widget is made inside its parent: a widget moved under another one has its style worked
    // out again, with all it holds.
    auto* layout = new QVBoxLayout(this);

    auto* filters = new components::Card(this);
    auto* flow = new components::FlowLayout(filters);
    flow->setContentsMargins(12, 8, 12, 8);
    group = named(new QComboBox(filters), "attendance_group");
    group->setMinimumWidth(GROUP_WIDTH);
    session = named(new QComboBox(filters), "attendance_session");
    session->setMinimumWidth(200);
    session->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    measure_by_longest(group);
    // A centre runs a hundred groups and more: the list is found by typing any part of a name.
    group->setEditable(true);
    group->setInsertPolicy(QComboBox::NoInsert);
    group->completer()->setCompletionMode(QCompleter::PopupCompletion);
    group->completer()->setFilterMode(Qt::MatchContains);
    group->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // The group's signal is connected before the navigator exists, whose date field calls load_sessions too.
    connect(group, &QComboBox::currentIndexChanged, this, [this] {
        // A name longer than the field shows its beginning and is cut at its end, in Arabic too
        // (the field's cursor, left at the end, would show the end and cut the beginning).
        group->lineEdit()->setCursorPosition(0);
        components::guarded(this, [this] { load_sessions(); });
    });
    // A name chosen from the completer's list is written into the field after the index changed,
    // with the cursor at its end: the beginning is brought back once that is done.
    connect(
        group->completer(), qOverload<const QString&>(&QCompleter::activated), group,
        [this] { group->lineEdit()->setCursorPosition(0); }, Qt::QueuedConnection);
    connect(
        group->lineEdit(), &QLineEdit::editingFinished, group,
        [this] { group->lineEdit()->setCursorPosition(0); }, Qt::QueuedConnection);
    auto [nav, date_field] =
        day_nav(filters, [this](const QDate&) { components::guarded(this, [this] { load_sessions(); }); });
    day = date_field;
    connect(session, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { open_session(); }); });
    flow->addWidget(components::labelled(i18n::tr("attendance.group"), group));
    flow->addWidget(nav);
    flow->addWidget(components::labelled(i18n::tr("attendance.session"), session));
    layout->addWidget(filters);

    // The roll call takes the whole height below the filters: the session's line, its counts and
    // the actions stand in a narrow column beside it, so that a class of thirty is mostly in sight on
    // a laptop's screen.
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    table = named(
        check_table(i18n::tr_all({"students.code", "nav.students", "attendance.absent_col",
                                  "attendance.justified_col", "attendance.late_col", "attendance.remark"}),
                    this),
        "attendance_table");
    table->verticalHeader()->setDefaultSectionSize(ROLL_ROW);
    // A remark is typed in place: one field, made for the cell being edited only.
    table->setItemDelegateForColumn(COL_REMARK, new RemarkDelegate(table));
    table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        components::guarded(this, [this, item] { _item_changed(item); });
    });
    body->addWidget(table, 1);

    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("attendance_side"));
    side->setFixedWidth(SIDE_WIDTH);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    header = new QLabel(i18n::tr("attendance.students_hint"), side);
    header->setObjectName(QStringLiteral("Info"));
    header->setWordWrap(true);
    column->addWidget(header);
    auto* chips = new QGridLayout;
    chips->setSpacing(6);
    chip_total = new StatChip(i18n::tr("attendance.chip_students"), theme::ACCENT, side);
    chip_present = new StatChip(i18n::tr("attendance.PRESENT"), theme::SUCCESS, side);
    chip_late = new StatChip(i18n::tr("attendance.RETARD"), theme::WARNING, side);
    chip_absent = new StatChip(i18n::tr("attendance.absent_col"), theme::DANGER, side);
    int place = 0;
    for (auto* chip : {chip_total, chip_present, chip_late, chip_absent}) {
        chips->addWidget(chip, place / 2, place % 2);
        ++place;
    }
    column->addLayout(chips);
    column->addStretch(1);

    btn_none = named(new QPushButton(i18n::tr("attendance.clear_absences"), side), "attendance_clear");
    btn_print = named(new QPushButton(i18n::tr("attendance.print_sheet"), side), "attendance_print");
    btn_save = components::primary_button(i18n::tr("attendance.save_absences"));
    btn_save->setParent(side);
    const std::pair<QPushButton*, void (StudentAbsencesTab::*)()> buttons[] = {
        {btn_none, &StudentAbsencesTab::clear_absences},
        {btn_print, &StudentAbsencesTab::print_sheet},
        {btn_save, &StudentAbsencesTab::save}};
    for (const auto& [button, slot] : buttons) {
        column->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, slot = slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
    }
    body->addWidget(side);

    _clear(i18n::tr("attendance.students_hint"));
}

void StudentAbsencesTab::refresh() {
    _offer_save();
    // The active year is read now: the pedagogy page may have changed it since the last refresh.
    const auto year = ctx.year_id;
    const auto items = components::query([&](db::Session& s) {
        std::vector<components::ComboItem> out;
        for (const auto& g : services::pedagogy::reads::groups(s, year))
            out.push_back({g.name + SEPARATOR + g.level, QVariant::fromValue<qlonglong>(g.id)});
        return out;
    });
    components::fill_combo(group, items.value_or(std::vector<components::ComboItem>{}),
                           i18n::tr("attendance.choose_group"));
    group->lineEdit()->setCursorPosition(0);
    size_to_entries(group, GROUP_WIDTH);
    // The field stops at a width that keeps the filters on one line; its list opens as wide as the
    // longest name.
    group->view()->setMinimumWidth(group->minimumWidth());
    group->setMinimumWidth(std::min(group->minimumWidth(), GROUP_MOST));
    load_sessions();
}

void StudentAbsencesTab::load_sessions() {
    _offer_save();
    const auto group_id = id_of(group);
    const QDate date = day->date();
    std::vector<components::ComboItem> items;
    if (group_id) {
        const auto read = components::query([&](db::Session& s) {
            std::vector<components::ComboItem> out;
            for (const auto& se : att_reads::group_sessions_on(s, *group_id, date))
                out.push_back({components::fmt_time_range(se.start, se.end) + SEPARATOR + se.room,
                               QVariant::fromValue<qlonglong>(se.id)});
            return out;
        });
        if (read) items = *read;
    }
    components::fill_combo(session, items);
    session->setEnabled(!items.empty());
    if (!group_id) return _clear(i18n::tr("attendance.students_hint"));
    if (items.empty()) return _clear(i18n::tr("attendance.no_group_session"));
    open_session();
}

void StudentAbsencesTab::open_session() {
    const auto seance_id = id_of(session);
    if (!seance_id) return;
    _offer_save();
    const QDate date = day->date();
    // A write: the occurrence is created planned the first time it is opened, whatever the date.
    const auto opened = components::run_service(
        this, [&](db::Session& s) { return att::get_occurrence(s, ctx.actor, *seance_id, date).id; });
    if (!opened) return _clear(i18n::tr("attendance.students_hint"));
    occurrence_id = *opened;
    load_sheet();
}

void StudentAbsencesTab::load_sheet() {
    if (!occurrence_id) return;
    const Id occ = *occurrence_id;
    const auto sheet = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            return att_reads::roll_call(s, occ);
        },
        this);
    // The table may still hold another occurrence's rows: never leave them under this one.
    if (!sheet) return _clear(i18n::tr("attendance.students_hint"));

    lines = sheet->lines;
    dropped = false;
    const bool cancelled = sheet->statut == status::ANNULEE;
    // One fact a line, so that no line wraps a Latin name into Arabic words. The first begins with
    // the group's Latin name: a leading right-to-left mark keeps it on the Arabic side in Arabic.
    const QString start = i18n::is_rtl() ? QString(QChar(0x200F)) : QString();
    header->setText(start + (cancelled
                                 ? i18n::tr("attendance.session_cancelled")
                                 : i18n::tr("attendance.sheet_header",
                                            {{QStringLiteral("group"), sheet->group},
                                             {QStringLiteral("teacher"), sheet->teacher},
                                             {QStringLiteral("room"), room_line(sheet->room)},
                                             {QStringLiteral("date"), components::fmt_date(sheet->date)},
                                             {QStringLiteral("n"), static_cast<long long>(lines.size())}})));
    // Greyed without the right says so; greyed for a cancelled or future session, the header does.
    const bool may_mark = ctx.actor.can(perm::PRESENCES_SAISIR);
    const bool editable = att::may_take_roll_call(ctx.actor, sheet->statut, sheet->date);
    for (QPushButton* b : {btn_save, btn_none}) {
        b->setToolTip(QString());
        if (may_mark)
            b->setEnabled(editable);
        else
            components::allow(b, false);
    }
    // Any open roll call prints, read-only ones included.
    btn_print->setToolTip(QString());
    components::allow(btn_print, ctx.actor.can(perm::DOCUMENTS_VOIR));

    {
        const QSignalBlocker blocker(table);
        table->setRowCount(0);
        table->setRowCount(static_cast<int>(lines.size()));
        for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
            const auto& line = lines[static_cast<std::size_t>(r)];
            const QString st = line.statut.value_or(QString());
            const bool absent = st == status::ABSENT || st == status::JUSTIFIE;
            table->setItem(r, 0, text_item(line.code));
            table->setItem(r, 1, text_item(line.nom));
            table->setItem(r, COL_ABSENT, check_item(absent, editable));
            table->setItem(r, COL_JUSTIFIED, check_item(st == status::JUSTIFIE, editable && absent));
            table->setItem(r, COL_LATE, check_item(st == status::RETARD, editable && !absent));
            auto* remark = new QTableWidgetItem(line.remarque);
            remark->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags);
            table->setItem(r, COL_REMARK, remark);
        }
        // Keyboard roll call: the current cell starts on the first student's absent tick.
        if (!lines.empty() && editable) table->setCurrentCell(0, COL_ABSENT);
    }
    _update_counts();
}

void StudentAbsencesTab::_clear(const QString& message) {
    occurrence_id.reset();
    lines.clear();
    {
        const QSignalBlocker blocker(table);
        table->setRowCount(0);
    }
    header->setText(message);
    for (auto* chip : {chip_total, chip_present, chip_absent, chip_late}) chip->set(DASH);
    // Nothing to act on until a session is open: the buttons say what to do first.
    for (QPushButton* b : {btn_save, btn_none, btn_print}) {
        b->setEnabled(false);
        b->setToolTip(message);
    }
}

bool StudentAbsencesTab::_ticked(int row, int column) const {
    const auto* item = table->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void StudentAbsencesTab::_item_changed(QTableWidgetItem* item) {
    if (item->column() == COL_ABSENT) {
        const int r = item->row();
        const bool absent = item->checkState() == Qt::Checked;
        const QSignalBlocker blocker(table);
        if (auto* justified = table->item(r, COL_JUSTIFIED)) {
            justified->setFlags(absent ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                       : Qt::ItemIsUserCheckable);
            if (!absent) justified->setCheckState(Qt::Unchecked);
        }
        if (auto* late = table->item(r, COL_LATE)) {
            late->setFlags(absent ? Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            if (absent) late->setCheckState(Qt::Unchecked);
        }
    }
    _update_counts();
}

int StudentAbsencesTab::_absent_rows() const {
    int n = 0;
    for (int r = 0; r < table->rowCount(); ++r) n += _ticked(r, COL_ABSENT) ? 1 : 0;
    return n;
}

int StudentAbsencesTab::_late_rows() const {
    int n = 0;
    for (int r = 0; r < table->rowCount(); ++r) n += _ticked(r, COL_LATE) ? 1 : 0;
    return n;
}

void StudentAbsencesTab::_update_counts() {
    const int total = table->rowCount();
    const int absent = _absent_rows();
    const int late = _late_rows();
    chip_total->set(total);
    chip_absent->set(absent);
    chip_late->set(late);
    chip_present->set(total - absent - late);
}

void StudentAbsencesTab::clear_absences() {
    // Signals stay on: each unticked cell runs the coupling of its row.
    for (int r = 0; r < table->rowCount(); ++r)
        if (auto* item = table->item(r, COL_ABSENT)) item->setCheckState(Qt::Unchecked);
}

att::Marks StudentAbsencesTab::_marks() const {
    att::Marks marks;
    marks.reserve(lines.size());
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        const bool absent = _ticked(r, COL_ABSENT);
        QString statut = status::PRESENT;
        if (absent)
            statut = _ticked(r, COL_JUSTIFIED) ? status::JUSTIFIE : status::ABSENT;
        else if (_ticked(r, COL_LATE))
            statut = status::RETARD;
        const auto* remark = table->item(r, COL_REMARK);
        marks.emplace_back(lines[static_cast<std::size_t>(r)].inscription_id,
                           att::Mark{statut, remark ? std::optional<QString>(remark->text()) : std::nullopt});
    }
    return marks;
}

bool StudentAbsencesTab::unsaved() const {
    if (!occurrence_id || dropped || table->rowCount() != static_cast<int>(lines.size())) return false;
    const att::Marks marks = _marks();
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const auto& stored = lines[r];
        const att::Mark& shown = marks[r].second;
        // A student never marked reads as present with no remark: leaving them so is no change.
        if (shown.statut != stored.statut.value_or(status::PRESENT) ||
            shown.remarque.value_or(QString()).trimmed() != stored.remarque.trimmed())
            return true;
    }
    return false;
}

bool StudentAbsencesTab::_offer_save() {
    if (!unsaved()) return true;
    if (components::confirm(this, i18n::tr("attendance.save_before_leaving"))) {
        save();
        return !unsaved();
    }
    dropped = true;
    return true;
}

bool StudentAbsencesTab::may_leave() {
    return _offer_save();
}

void StudentAbsencesTab::save() {
    if (!occurrence_id) return;
    // The rows shown are the lines read for this occurrence (a failed read empties both).
    if (table->rowCount() != static_cast<int>(lines.size())) return;
    const att::Marks marks = _marks();
    const Id occ = *occurrence_id;
    const auto changed = components::run_service(
        this, [&](db::Session& s) { return att::save_attendance(s, ctx.actor, occ, marks); },
        QStringLiteral("attendance.saved"));
    if (!changed) return;
    // What is on screen is now what is stored, whether or not a reload follows.
    for (std::size_t r = 0; r < lines.size(); ++r) {
        lines[r].statut = marks[r].second.statut;
        lines[r].remarque = marks[r].second.remarque.value_or(QString()).trimmed();
    }
    if (*changed > 0) ctx.changed(this);
}

void StudentAbsencesTab::print_sheet() {
    if (!occurrence_id) return;
    const Id occ = *occurrence_id;
    // The roll call as stored: ticks not saved yet are not printed.
    components::print_pdf(this, i18n::tr("attendance.print_sheet"), QStringLiteral("feuille_absences.pdf"),
                          [occ, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::pedagogy_reports::attendance_sheet_pdf(s, occ, path, actor);
                          });
}

}  // namespace darsova::ui::attendance
