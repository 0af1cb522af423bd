#pragma once
// The modal list of the expense categories, active or not, in code order. A user who may manage
// expenses creates a category, changes its code and labels, or switches it between active and
// inactive; there is no deletion. Every change is one save_category call, which owns every rule:
// the code's normal form, its uniqueness, and the lock on the system and pay categories (their
// code stays and they stay active, so pay can never be entered as an ordinary expense). The
// dialog passes what was typed and shows the refusals.
#include <QDialog>
#include <QPushButton>
#include <optional>

#include "darsova/database/models/finance.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::expenses {

// A page of its own: what is written from it reloads it (AppContext::changed).
class CategoriesDialog : public QDialog, public Page {
    Q_OBJECT
  public:
    explicit CategoriesDialog(components::AppContext& ctx, QWidget* parent = nullptr);

    // Rereads every category; a failed read is logged and empties the list.
    void refresh() override;

  public slots:
    void new_category();
    void edit();
    void toggle();

  private:
    components::AppContext& ctx;
    components::DataTable* table = nullptr;  // "categories_table"; row identifier: the category's id
    QPushButton* btn_new = nullptr;          // "categories_new"
    QPushButton* btn_edit = nullptr;         // "categories_edit"
    QPushButton* btn_toggle = nullptr;       // "categories_toggle"
    QPushButton* btn_close = nullptr;        // "categories_close"

    // The quick form of the code and the two labels, then the save: a new category without `c`,
    // else that one, its active state kept, and nothing written when its form is confirmed
    // unchanged.
    void edit_category(const std::optional<models::CategorieDepense>& c);
    // The category on the current row as stored now; none without a current row or after a failed
    // read (shown).
    std::optional<models::CategorieDepense> selected();
};

}  // namespace darsova::ui::expenses
