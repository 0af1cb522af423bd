#pragma once
// The list of one staff category on the workers page: a status filter read from the database and
// a search that narrows the rows already read, and every action that starts from a person: create,
// edit, the person's file, the sheet and the Excel export of the rows as shown. Built without
// reading: refresh() reads, on first show.
//
// The identity number and the monthly salary are staff pay data: without "paie_personnel.voir"
// their columns do not exist (neither read nor exported) and the CIN is not searched.
#include <QPushButton>
#include <QString>
#include <optional>
#include <vector>

#include "darsova/ui/components/person_list.h"

namespace darsova::ui::staff {

class StaffManageTab : public components::PersonList {
    Q_OBJECT
  public:
    StaffManageTab(components::AppContext& ctx, const QString& categorie, QWidget* parent = nullptr);

  public slots:
    void new_staff();
    void edit();
    void open_file();
    void print_sheet();
    void export_list();

  private:
    std::vector<components::SearchedRow> read_rows(db::Session& s,
                                                   const std::optional<QString>& status) override;

    const QString categorie;
    const bool can_manage;
    const bool sees_pay;
    QPushButton* btn_file = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_sheet = nullptr;
    QPushButton* btn_export = nullptr;
};

}  // namespace darsova::ui::staff
