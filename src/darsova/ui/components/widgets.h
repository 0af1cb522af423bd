#pragma once
// Display formats and the small standard pieces every screen builds with: amounts and dates as
// text, date conversions for date fields, the primary button, combo boxes refilled without losing
// their selection, cards and page headers. Their look comes from the theme's style sheet, by
// object name ("Card", "Primary", "PageTitle").
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"

class QBoxLayout;
class QComboBox;
class QDialog;
class QPushButton;
class QAbstractItemView;
class QTableWidget;
class QWidget;

namespace darsova::ui::components {

// One entry of a combo box: its text and the data it carries.
struct ComboItem {
    QString text;
    QVariant data;
};

// One status code as a list item: its text ("status." + code) and the code as data.
ComboItem status_item(const char* code);
// The items of a status list: each code of `codes`, in its order.
template <class Codes>
std::vector<ComboItem> status_items(const Codes& codes) {
    std::vector<ComboItem> items;
    for (const char* code : codes) items.push_back(status_item(code));
    return items;
}

// A list cell of an optional text: none for no text or an empty one (sorted and exported empty).
i18n::Value text_cell(const std::optional<QString>& text);
// A list cell of a telephone number: its blanks and leading "+" keep their order in Arabic (the
// export leaves the direction marks out).
i18n::Value phone_cell(const std::optional<QString>& phone);

// The amount (a Money, a Total or any exact number) in the active currency ("4 500,00 DH" in
// French); the empty text for none.
QString fmt_money(const i18n::Value& v);
// A count as the screens show it in both languages: the thousands grouped by three with no-break
// spaces, as amounts are ("10 360"); a count token of an Arabic text reads it back.
QString fmt_count(long long n);
// The widget with its object name set (tests and later pages find widgets by name).
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A button or field under a right: enabled exactly when the actor holds it, and otherwise saying
// why in its tool tip (read before the user fills a form that ends on it), never hidden.
void allow(QWidget* w, bool allowed);

// The label of a required field: its text, a space and an asterisk. The services check what a
// form sends; the edit frame (FormState::refuses_missing) checks the required fields that a save
// does not send, by this mark.
QString required_label(const QString& label);
// The text of a label made by required_label, without its mark; nothing for any other label.
std::optional<QString> required_field_name(const QString& label);
// "dd/MM/yyyy" in both languages; the empty text for none (or an invalid date).
// The item data a list carries for a row's identifier (a qlonglong, as the lists read it back).
QVariant id_data(std::int64_t id);
QString fmt_date(const std::optional<QDate>& d);
// "HH:mm"; the empty text for an invalid time.
QString fmt_time(const QTime& t);
// "dd/MM/yyyy HH:mm"; the empty text for an invalid moment.
QString fmt_datetime(const QDateTime& t);
// "HH:mm-HH:mm", a session's hours, kept left to right in Arabic text.
QString fmt_time_range(const QTime& start, const QTime& end);
// The date for a date field: the same date, or today (from the program's clock) for none.
QDate qdate(const std::optional<QDate>& d = std::nullopt);

// A new parentless push button named "Primary", with the pointing-hand cursor.
QPushButton* primary_button(const QString& text);
// A label and its field kept together as one item of a flow row (a row that wraps would otherwise
// leave the label at the end of one line and its field at the start of the next).
QWidget* labelled(const QString& label, QWidget* field);
// The Save and Cancel bar of a form dialog, added to `layout`: Save is the primary button and runs
// `on_save` inside guarded(), Cancel (named "cancel") rejects the dialog. No button of the dialog
// built so far is a default button, so Enter finishes a field (or runs that field's own action)
// and never saves a half-typed form. Add it last. Returns Save.
QPushButton* save_cancel_bar(QDialog* dialog, QBoxLayout* layout, std::function<void()> on_save);

// Refills the combo with signals blocked, so no change is ever signalled: an optional first entry
// `empty` without data, then the items (group names kept left to right in Arabic). The entry whose
// data equals `keep` (or, when keep is invalid, the data current before the call) becomes current,
// else the first entry.
void fill_combo(QComboBox* combo, const std::vector<ComboItem>& items,
                const std::optional<QString>& empty = std::nullopt, const QVariant& keep = {});

// Sets up a grid of rows picked whole, one at a time, and never typed into: no row numbers,
// columns as wide as their contents.
void pick_rows_grid(QTableWidget* table);

// How much narrower than its column a widget set in a cell of `view` is laid out: the view places
// it in the item's text rectangle, inside the padding the style sheet gives the items (and a
// table's grid line). A column fitted to the widgets in its cells adds this to their widest size
// hint.
int cell_widget_inset(const QAbstractItemView* view);

// Style sheet of an indicator card: a 4 px bar of `color` on the edge where reading starts.
QString accent_card_style(const QString& color);

// The panel that groups a screen's controls and indicators.
class Card : public QFrame {
    Q_OBJECT
  public:
    explicit Card(QWidget* parent = nullptr);
};

// A parentless row: the title (named "PageTitle"), a stretch, then the widgets in order.
QWidget* page_header(const QString& title, std::initializer_list<QWidget*> widgets = {});

}  // namespace darsova::ui::components
