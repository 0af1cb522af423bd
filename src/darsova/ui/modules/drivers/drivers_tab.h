#pragma once
// The drivers list: a status filter read from the database and a search that narrows the rows
// already read (the identity number is searched only by a user who may see it), and every action
// that starts from a driver: create, edit, the pay file, the full file, the driver sheet and the
// Excel export of the rows as shown. Built without reading: refresh() reads, on first show.
#include <QPushButton>
#include <optional>
#include <vector>

#include "darsova/ui/components/person_list.h"

namespace darsova::ui::drivers {

class DriversTab : public components::PersonList {
    Q_OBJECT
  public:
    explicit DriversTab(components::AppContext& ctx, QWidget* parent = nullptr);

  public slots:
    void new_driver();
    void edit();
    void open_pay_file();
    void open_full_file();
    void print_sheet();
    void export_list();

  private:
    std::vector<components::SearchedRow> read_rows(db::Session& s,
                                                   const std::optional<QString>& status) override;

    const bool sensitive;
    QPushButton* btn_pay = nullptr;
    QPushButton* btn_file = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_sheet = nullptr;
    QPushButton* btn_export = nullptr;
};

}  // namespace darsova::ui::drivers
