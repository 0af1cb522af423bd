#pragma once
// The drivers list: a status filter read from the database and a search that narrows the rows
// already read (the identity number is searched only by a user who may see it), and every action
// that starts from a driver: create, edit, the pay file, the full file, the driver sheet and the
// Excel export of the rows as shown. Built without reading: refresh() reads, on first show.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::drivers {

class DriversTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit DriversTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // Reads the drivers of the chosen status (one read session); a failed read (shown) keeps the
    // rows shown. Then shows those matching the search.
    void refresh() override;

    components::AppContext& ctx;
    bool sensitive = false;
    QLineEdit* search = nullptr;
    QComboBox* status = nullptr;
    QPushButton* btn_new = nullptr;
    components::DataTable* table = nullptr;
    QPushButton* btn_pay = nullptr;
    QPushButton* btn_file = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_sheet = nullptr;
    QPushButton* btn_export = nullptr;

  public slots:
    void new_driver();
    void edit();
    void open_pay_file();
    void open_full_file();
    void print_sheet();
    void export_list();

  private:
    void apply_search();

    std::vector<SearchedRow> listed_;
};

}  // namespace darsova::ui::drivers
