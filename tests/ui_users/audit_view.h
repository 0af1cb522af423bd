#pragma once
// The audit journal tab's widgets, found by name (the tab keeps them to itself); a name it does not
// carry fails the test (MissingChild).
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/users/audit_tab.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct AuditTabView {
    explicit AuditTabView(const ui::users::AuditTab& tab)
        : d1(child<QDateEdit>(tab, "audit_from")),
          d2(child<QDateEdit>(tab, "audit_to")),
          user(child<QComboBox>(tab, "audit_user")),
          entity(child<QComboBox>(tab, "audit_entity")),
          text(child<QLineEdit>(tab, "audit_text")),
          btn_search(child<QPushButton>(tab, "audit_search")),
          count(child<QLabel>(tab, "audit_count")),
          table(child<ui::components::DataTable>(tab, "audit_table")),
          detail(child<QPlainTextEdit>(tab, "audit_detail")) {}
    QDateEdit* d1;
    QDateEdit* d2;
    QComboBox* user;
    QComboBox* entity;
    QLineEdit* text;
    QPushButton* btn_search;
    QLabel* count;
    ui::components::DataTable* table;
    QPlainTextEdit* detail;
};
inline AuditTabView audit_view(const ui::users::AuditTab& tab) {
    return AuditTabView(tab);
}

}  // namespace darsova::testing
