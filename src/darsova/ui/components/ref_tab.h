#pragma once
// One generic tab for editing a small reference table: the list of rows beside a form for one row,
// with New and Save. The screen describes the columns and the inputs (Field) and gives three
// functions (list the rows, read one row, write one row); the tab does the rest through query()
// and run_service(). There is no delete: rows with an active flag are retired by clearing it. The
// form is an edit frame (FormState): a row saved unchanged is not written, the values say which
// fields changed, and a row that could not be read cannot be saved.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/field_values.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/page.h"

class QPushButton;

namespace darsova::ui::components {

// One input of the form. kind is "text", "int", "money", "date", "combo" or "bool" (any other kind
// is a text). `required` only marks the label with " *": the service refuses what is missing.
struct Field {
    Field(QString key_, QString label_, QString kind_ = QStringLiteral("text"), bool required_ = false,
          std::function<std::vector<ComboItem>(db::Session&)> items_ = {}, Decimal minimum_ = 0,
          Decimal maximum_ = 1000000, QVariant default_value_ = {})
        : key(std::move(key_)),
          label(std::move(label_)),
          kind(std::move(kind_)),
          required(required_),
          items(std::move(items_)),
          minimum(minimum_),
          maximum(maximum_),
          default_value(std::move(default_value_)) {}

    QString key;
    QString label;
    QString kind;
    bool required;
    std::function<std::vector<ComboItem>(db::Session&)> items;  // entries of a "combo"
    // The usual range, exact (an amount's to the cent); an "int" field widens it to show a stored
    // value beyond it as it is.
    Decimal minimum;
    Decimal maximum;
    QVariant default_value;  // shown for a new row
};

class RefTab : public QWidget, public Page {
    Q_OBJECT
  public:
    using LoadRows = std::function<std::vector<TableRow>(db::Session&)>;
    // The stored values of one row by field key (an absent key reads as none).
    using LoadItem = std::function<QVariantMap(db::Session&, std::int64_t id)>;
    // Writes one row (id none for a new row) and returns its identifier.
    using Save = std::function<std::optional<std::int64_t>(db::Session&, std::optional<std::int64_t> id,
                                                           const FieldValues& data)>;

    // A save is announced to the frame through ctx (AppContext::changed).
    RefTab(AppContext& ctx, const QStringList& columns, std::vector<Field> fields, LoadRows load_rows,
           LoadItem load_item, Save save, bool can_edit, const std::vector<QPushButton*>& extra_buttons = {},
           QWidget* parent = nullptr);

    // Refills the combos, then reloads the table.
    void refresh() override;
    void refresh_combos();
    // Unbinds the form and shows a new row with the fields' defaults (the New button).
    void clear();
    // The current value of every field, in field order: "int" as int, "money" as text with two
    // decimals ("12.50"), "date" as QDate, "combo" as the entry's data, "bool" as bool, texts
    // trimmed.
    FieldValues data() const;
    // The identifier of the table's selected row; invalid when none is selected.
    QVariant selected_id() const;

    AppContext& ctx;
    std::vector<Field> fields;
    LoadRows load_rows;
    LoadItem load_item;
    Save save_fn;
    // The row the form is bound to; none while it holds a new row.
    std::optional<std::int64_t> current_id;

  private:
    // Tests find the widgets by their names, under the tab (a page may hold several tabs).
    std::map<QString, QWidget*> widgets;  // each input by its field's key, and named after it
    DataTable* table = nullptr;           // "ref_table"
    QPushButton* btn_new = nullptr;       // "ref_new"
    QPushButton* btn_save = nullptr;      // "Primary" (the theme's), own name "ref_save"

    QWidget* _make_widget(const Field& field);
    void _set(const Field& field, const QVariant& value);
    QVariant _get(const Field& field) const;
    void _on_select();
    // Reads row id into the form and binds the form to it; false when the read failed.
    bool _load(std::int64_t id);
    void _save();

    // Set while the table is refilled for a form that holds a new row: the table's reselection
    // of its current row must not bind the form to that row.
    bool keep_new_row_ = false;
    bool can_edit_ = false;
    QWidget* card_ = nullptr;  // the form: what the frame compares
    FormState state_;
};

}  // namespace darsova::ui::components
