#pragma once
// A small modal form for one-off operations: the caller gives a title and rows, the user fills the
// form and confirms, and the caller gets one value per row back, or nothing on cancel. The form
// checks nothing: the service that the caller runs with the values does.
#include <QDialog>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/ui/components/field_values.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/widgets.h"

class QPushButton;

namespace darsova::ui::components {

// One row of a quick form. kind is one of "text", "money", "number", "date", "combo", "check",
// "info"; option is the default value (for "combo" the data of the entry to select, the entries
// being `items`). Any other kind shows a text field that gives no value.
struct FormRow {
    FormRow(QString key_, QString label_, QString kind_, QVariant option_ = {},
            std::vector<ComboItem> items_ = {})
        : key(std::move(key_)),
          label(std::move(label_)),
          kind(std::move(kind_)),
          option(std::move(option_)),
          items(std::move(items_)) {}

    QString key;
    QString label;
    QString kind;
    QVariant option;
    std::vector<ComboItem> items;
};

class QuickForm : public QDialog {
    Q_OBJECT
  public:
    // An empty ok_text stands for the translation of "common.save".
    QuickForm(QWidget* parent, const QString& title, const std::vector<FormRow>& fields,
              const QString& ok_text = {});

    // Amounts and numbers as text with two decimals and a point ("1500.00"), amounts also as Money
    // (FieldValues::amount, what services take), dates as QDate,
    // combos as the current entry's data, check boxes as bool, texts trimmed. "info" rows (and
    // rows of an unknown kind) give nothing. A row whose value differs from its default is marked
    // changed (FieldValues::changed), so that a form of a stored record's values sends what the
    // user changed.
    FieldValues values() const;

    // The row's widget by key (a later row with the same key replaces an earlier one).
    QWidget* widget(const QString& key) const;
    QString kind(const QString& key) const;
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }

  private:
    std::vector<std::pair<QString, QWidget*>> widgets_;
    std::vector<std::pair<QString, QString>> kinds_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    FormState state_;
};

// Runs a QuickForm through the process's prompts: the values when the user confirms, nothing when
// the form is cancelled, escaped or closed.
std::optional<FieldValues> ask(QWidget* parent, const QString& title, const std::vector<FormRow>& fields,
                               const QString& ok_text = {});
// A QuickForm on a stored record's values (the rows propose what is stored), run through ask(): the
// values when the user changed one of them and confirmed; nothing when the form was cancelled, or
// confirmed as it opened, so that an unchanged edit writes nothing.
std::optional<FieldValues> ask_changes(QWidget* parent, const QString& title,
                                       const std::vector<FormRow>& fields, const QString& ok_text = {});

}  // namespace darsova::ui::components
