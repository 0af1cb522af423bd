#pragma once
// The audit journal viewer: the records of a period of whole days, of one user name and one
// audited table if chosen, holding a typed text in their action or details; the newest first, at
// most a capped number, with how many matched. The filters apply when "search" is clicked (and at
// each refresh). Built without reading: refresh() reads, on first show.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::users {

class AuditTab : public QWidget, public Page {
    Q_OBJECT
  public:
    explicit AuditTab(components::AppContext& ctx, QWidget* parent = nullptr);

    // One read: the filters' lists (the choices kept while still offered) and the records.
    void refresh() override;

    components::AppContext& ctx;
    QDateEdit* d1 = nullptr;
    QDateEdit* d2 = nullptr;
    QComboBox* user = nullptr;
    QComboBox* entity = nullptr;
    QLineEdit* text = nullptr;
    QPushButton* btn_search = nullptr;
    QLabel* count = nullptr;
    components::DataTable* table = nullptr;
};

}  // namespace darsova::ui::users
