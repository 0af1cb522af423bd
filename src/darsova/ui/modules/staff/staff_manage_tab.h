#pragma once
// The list of one staff category on the workers page: a status filter read from the database and
// a search that narrows the rows already read, and every action that starts from a person: create,
// edit, the person's file, the sheet and the Excel export of the rows as shown. Built without
// reading: refresh() reads, on first show.
//
// The identity number and the monthly salary are staff pay data: without "paie_personnel.voir"
// their columns do not exist (neither read nor exported) and the CIN is not searched.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::staff {

class StaffManageTab : public QWidget, public Page {
    Q_OBJECT
  public:
    StaffManageTab(components::AppContext& ctx, const QString& categorie, QWidget* parent = nullptr);

    // Reads the category's people of the chosen status (one read session); a failed read (shown)
    // keeps the rows shown. Then shows those matching the search.
    void refresh() override;

    components::AppContext& ctx;
    const QString categorie;
    bool can_manage = false;
    bool sees_pay = false;
    QLineEdit* search = nullptr;
    QComboBox* status = nullptr;
    QPushButton* btn_new = nullptr;
    components::DataTable* table = nullptr;
    QPushButton* btn_file = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_sheet = nullptr;
    QPushButton* btn_export = nullptr;

  public slots:
    void new_staff();
    void edit();
    void open_file();
    void print_sheet();
    void export_list();

  private:
    void apply_search();
    // The selected person, when the button of the action is enabled.
    std::optional<std::int64_t> selected_for(const QPushButton* action) const;

    std::vector<drivers::SearchedRow> listed_;
};

}  // namespace darsova::ui::staff
