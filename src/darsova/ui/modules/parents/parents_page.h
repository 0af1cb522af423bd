#pragma once
// The parents page: the active guardians matching a search (typed, run 250 ms after the last
// keystroke), each with the number of students linked to it, and for the current guardian the
// students with their balances, the family's total and the contact. Its one action corrects the
// guardian's record through the parent form. Built without reading; the list keeps most of the
// height, the family below it can be made taller or folded away.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include "darsova/services/students/parent_search.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::parents {

class ParentsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit ParentsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // The search for the current text (one read), then the detail of the current row.
    void refresh() override;
    // The detail of the current guardian; on a failed read (shown) it stays as it was.
    void load_children();
    // Opens the parent form on the current guardian and refreshes once it is saved.
    void edit();

  private:
    // Tests, benchmarks and the screens' tour find the widgets by their names; those keeping the
    // theme's name, by their own (components/own_name.h).
    components::AppContext& ctx;
    QLineEdit* search = nullptr;                // "SearchBox" (the theme's), own name "parents_search"
    QTimer* timer = nullptr;                    // the search's delay after the last keystroke
    components::DataTable* table = nullptr;     // "parents_table", row identifier: the guardian's id
    components::DataTable* children = nullptr;  // "parents_children"
    // "parents_split": the list above the family, which can be made taller or folded away.
    QSplitter* split_list = nullptr;
    QLabel* name_lbl = nullptr;       // "SectionTitle" (the theme's), own name "parents_name"
    QTableWidget* contact = nullptr;  // "parents_contact"
    QPushButton* btn_edit = nullptr;  // "parents_edit"
    // The search kept from one refresh to the next, to go on from where it may.
    services::students::ParentSearch search_;
};

}  // namespace darsova::ui::parents
