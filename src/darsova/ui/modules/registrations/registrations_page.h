#pragma once
// The registrations page: the annual registrations of one school year (optionally of one level)
// with their active groups. Built without reading, it reads the year and level filters with the
// list on each refresh. It writes nothing itself: the wizard and the student file do, and
// the list is read again when they close.
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::registrations {

class RegistrationsPage : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit RegistrationsPage(components::AppContext& ctx, QWidget* parent = nullptr);

    // One read for the current filters, whatever the number of rows; emptied after a failed read.
    void refresh() override;
    // A new registration in the wizard.
    void new_registration();
    // The wizard for the current student (nothing without one).
    void add_subjects();
    // The current student's file, then a reload.
    void open_student();

  private:
    components::AppContext& ctx;
    QPushButton* btn_new = nullptr;
    QComboBox* year = nullptr;
    QComboBox* level = nullptr;
    components::DataTable* table = nullptr;
    QPushButton* btn_add_subjects = nullptr;
    QPushButton* btn_open = nullptr;
};

}  // namespace darsova::ui::registrations
