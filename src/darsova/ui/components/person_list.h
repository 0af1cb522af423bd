#pragma once
// The list of one kind of person on a tab (the drivers, one staff category): a search field, a
// status filter and the create button above the table, and a wrapping row of the actions that
// start from the selected person below it. The status filter is read from the database; the
// search narrows the rows already read. Built without reading: refresh() reads, on first show.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {

class FlowLayout;

// What a list shows above its table.
struct ListFrame {
    const char* prefix;       // the widgets' object names: <prefix>_search, _status, _new, _table
    const char* search_hint;  // translation key of the search field's placeholder
    std::vector<ComboItem> statuses;
    const char* new_text;  // translation key of the create button
    bool may_create;
    QStringList headers;
};

class PersonList : public QWidget, public Page {
    Q_OBJECT
  public:
    // Reads the people of the chosen status (one read session); a failed read (shown) keeps the
    // rows shown. Then shows those matching the search.
    void refresh() override;

    AppContext& ctx;

  protected:
    PersonList(AppContext& ctx, const ListFrame& frame, QWidget* parent);

    // Tests, benchmarks and the screens' tour find the widgets by their names (ListFrame::prefix).
    QPushButton* btn_new = nullptr;  // "<prefix>_new"; a list connects its own action to it
    DataTable* table = nullptr;      // "<prefix>_table", row identifier: the person's id

    // The next button of the row of actions; a click runs `run` inside guarded.
    QPushButton* add_action(const QString& text, const char* name, bool enabled, std::function<void()> run);
    // Runs `run` inside guarded on a click of `button`.
    void on_click(QPushButton* button, std::function<void()> run);
    // Runs `run` inside guarded on a double click in the table.
    void on_double_click(std::function<void()> run);

    // The rows of that status (none: every status), with the texts a search looks in.
    virtual std::vector<SearchedRow> read_rows(db::Session& s, const std::optional<QString>& status) = 0;

    // The selected person, when `action` is enabled.
    std::optional<std::int64_t> selected_for(const QPushButton* action) const;
    // Opens the file dialog `File` (built from the context and the person) of the selected person
    // when `action` is enabled, then reads the list again.
    template <class File>
    void open_selected(const QPushButton* action) {
        const auto id = selected_for(action);
        if (!id) return;
        File file(ctx, *id, this);
        file.exec();
        refresh();
    }
    // The code (first column) of the current row, or empty.
    QString current_code() const;

  private:
    void apply_search();

    QLineEdit* search = nullptr;  // "<prefix>_search"
    QComboBox* status = nullptr;  // "<prefix>_status"

    FlowLayout* flow_ = nullptr;
    std::vector<SearchedRow> listed_;
};

}  // namespace darsova::ui::components
