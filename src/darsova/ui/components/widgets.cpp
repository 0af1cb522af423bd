/*
 * Small builders shared by pages and dialogs: values turned into cell texts, combo entries filled
 * in bulk, and widgets preset with the object names that style sheets select on. The functions
 * keep no state between calls. Texts and direction are taken from the current language when a
 * function is called, so a label or style built earlier does not follow a later language change by
 * itself.
 */
#include "darsova/ui/components/widgets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTableWidget>

#include "darsova/foundation/clock.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/currency.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/status_texts.h"

namespace darsova::ui::components {

ComboItem status_item(const char* code) {
    const QString c = QString::fromLatin1(code);
    // The data is the raw code, so a selection is read and restored by code whatever the language
    // shows.
    return {status_text(c), c};
}

i18n::Value text_cell(const std::optional<QString>& text) {
    // Absent and empty texts both give the none value, which the table model shows as an empty
    // cell.
    if (!text || text->isEmpty()) return {};
    return *text;
}

i18n::Value phone_cell(const std::optional<QString>& phone) {
    if (!phone || phone->isEmpty()) return {};
    return i18n::ltr(*phone);
}

QString fmt_money(const i18n::Value& v) {
    return i18n::currency::format_amount(v);
}

void allow(QWidget* w, bool allowed) {
    w->setEnabled(allowed);
    // Written both ways, so a later call with the other answer replaces the mark.
    w->setProperty("missing_right", !allowed);
    if (!allowed) w->setToolTip(i18n::tr("common.no_right"));
}

QString fmt_count(long long n) {
    return i18n::count_text(n);
}

namespace {
const QString kRequiredMark = QStringLiteral(" *");
}  // namespace

QString required_label(const QString& label) {
    return label + kRequiredMark;
}

std::optional<QString> required_field_name(const QString& label) {
    // Undoes required_label: "Nom *" gives "Nom", while a label without the mark gives nullopt.
    if (!label.endsWith(kRequiredMark)) return std::nullopt;
    return label.chopped(kRequiredMark.size());
}

QVariant id_data(std::int64_t id) {
    // The same integer type that TableRow gives its identifiers.
    return QVariant::fromValue<qlonglong>(id);
}

QString fmt_date(const std::optional<QDate>& d) {
    return date_text(d);
}

QString fmt_time(const QTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

QString fmt_datetime(const QDateTime& t) {
    return datetime_text(t);
}

QString fmt_time_range(const QTime& start, const QTime& end) {
    // Kept left to right so that 08:30-10:00 does not read end first in Arabic. An invalid time
    // leaves its side of the dash empty.
    return i18n::ltr(fmt_time(start) + QLatin1Char('-') + fmt_time(end));
}

QDate qdate(const std::optional<QDate>& d) {
    // An absent or invalid date becomes today, so a caller that must tell "no date" apart has to
    // test before calling.
    if (d && d->isValid()) return *d;
    return clock::today();
}

QPushButton* primary_button(const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("Primary"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void fill_combo(QComboBox* combo, const std::vector<ComboItem>& items, const std::optional<QString>& empty,
                const QVariant& keep) {
    // Read before clear(), which drops the current entry. An invalid keep means the present
    // selection is the one to restore.
    const QVariant wanted = keep.isValid() ? keep : combo->currentData();
    // Blocked until the function returns: neither the clearing nor the new selection emits
    // currentIndexChanged, even if the selection ends up different.
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (empty) combo->addItem(*empty);
    // All the entries in one insertion: one by one, each told the view, the completer and its
    // filter apart, which for a school's 2,000 students held the window for tens of milliseconds.
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        model && combo->modelColumn() == 0 && !combo->rootModelIndex().isValid()) {
        QList<QStandardItem*> entries;
        entries.reserve(static_cast<qsizetype>(items.size()));
        for (const auto& item : items) {
            auto* entry = new QStandardItem(i18n::bidi_cell(item.text));
            // Qt::UserRole is where currentData() and findData() look by default. The model takes
            // ownership of the entries once they are appended.
            entry->setData(item.data, Qt::UserRole);
            entries << entry;
        }
        model->invisibleRootItem()->appendRows(entries);
    } else {
        for (const auto& item : items) combo->addItem(i18n::bidi_cell(item.text), item.data);
    }
    const int found = combo->findData(wanted);
    // A value no longer listed falls back to index 0: the empty entry if there is one, otherwise
    // the first item.
    if (combo->count() > 0) combo->setCurrentIndex(found < 0 ? 0 : found);
}

void pick_rows_grid(QTableWidget* table) {
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In this mode the user cannot drag the column widths.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

int cell_widget_inset(const QAbstractItemView* view) {
    // As the item delegate lays a cell's widget out (QStyledItemDelegate::updateEditorGeometry),
    // on a cell wider than any padding; a table's grid line takes one more pixel of the column.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.rect = QRect(0, 0, 1000, 40);
    option.showDecorationSelected = true;  // as the delegate sets it for an editor
    const QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    const auto* table = qobject_cast<const QTableView*>(view);
    // If the style leaves 994 of the 1000 pixels to the text, the inset is 6, or 7 with the grid
    // shown.
    return option.rect.width() - text.width() + (table && table->showGrid() ? 1 : 0);
}

QString accent_card_style(const QString& color) {
    // The stripe goes on the side where reading starts, and that side's corners are squared so it
    // runs straight. The selector needs the object name that Card sets.
    const QString side = i18n::is_rtl() ? QStringLiteral("right") : QStringLiteral("left");
    return QStringLiteral("QFrame#Card { border-") + side + QStringLiteral(": 4px solid ") + color +
           QStringLiteral("; border-top-") + side + QStringLiteral("-radius: 0px; border-bottom-") + side +
           QStringLiteral("-radius: 0px; }");
}

Card::Card(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Card"));
}

QWidget* page_header(const QString& title, std::initializer_list<QWidget*> widgets) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("PageTitle"));
    row->addWidget(label);
    row->addStretch(1);
    // Added after the stretch, so they sit at the far end from the title. The header becomes their
    // parent.
    for (QWidget* w : widgets) row->addWidget(w);
    return header;
}

QPushButton* save_cancel_bar(QDialog* dialog, QBoxLayout* layout, std::function<void()> on_save) {
    auto* buttons = new QDialogButtonBox;
    auto* save = buttons->addButton(i18n::tr("common.save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("Primary"));
    auto* cancel = buttons->addButton(i18n::tr("common.cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(buttons);
    // An auto-default button becomes the one Enter presses when it gains focus. The loop reaches
    // only buttons already in the dialog, so those added after this call keep their own setting.
    for (auto* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Accepting does not close the dialog: on_save has to do that itself, so a save that does not
    // go through can leave the form open. Cancel closes it directly.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog,
                     [dialog, on_save = std::move(on_save)] { guarded(dialog, on_save); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return save;
}

QWidget* labelled(const QString& label, QWidget* field) {
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(label));
    // The field takes all the spare width; the label keeps its own.
    row->addWidget(field, 1);
    return pair;
}

}  // namespace darsova::ui::components
