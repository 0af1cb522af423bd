#pragma once
// The registrations page's widgets, found by name (the page keeps them to itself); a name the
// page does not carry fails the test (MissingChild).
#include <QComboBox>
#include <QPushButton>

#include "darsova/ui/components/data_table.h"
#include "darsova/ui/modules/registrations/registrations_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct RegistrationsView {
    explicit RegistrationsView(const ui::registrations::RegistrationsPage& page)
        : btn_new(child<QPushButton>(page, "registrations_new")),
          year(child<QComboBox>(page, "registrations_year")),
          level(child<QComboBox>(page, "registrations_level")),
          table(child<ui::components::DataTable>(page, "registrations_table")),
          btn_add_subjects(child<QPushButton>(page, "registrations_add_subjects")),
          btn_open(child<QPushButton>(page, "registrations_open")) {}
    QPushButton* btn_new;
    QComboBox* year;
    QComboBox* level;
    ui::components::DataTable* table;
    QPushButton* btn_add_subjects;
    QPushButton* btn_open;
};
inline RegistrationsView registrations_view(const ui::registrations::RegistrationsPage& page) {
    return RegistrationsView(page);
}

}  // namespace darsova::testing
