#pragma once
// The pedagogy page's widgets, found by name (the page keeps them to itself); a name the page does
// not carry fails the test (MissingChild). The year buttons sit in the years tab, made on the first
// refresh: take the view after it.
#include <QPushButton>
#include <QTabWidget>

#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/modules/pedagogy/pedagogy_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct PedagogyView {
    explicit PedagogyView(const ui::pedagogy::PedagogyPage& page)
        : tabs(child<QTabWidget>(page, "pedagogy_tabs")),
          btn_active(child<QPushButton>(page, "pedagogy_set_active")),
          btn_close(child<QPushButton>(page, "pedagogy_toggle_year")),
          years_tab(child<ui::components::LazyTab>(page, "pedagogy_tab_years")),
          rooms_tab(child<ui::components::LazyTab>(page, "pedagogy_tab_rooms")),
          districts_tab(child<ui::components::LazyTab>(page, "pedagogy_tab_districts")) {}
    QTabWidget* tabs;
    QPushButton* btn_active;
    QPushButton* btn_close;
    ui::components::LazyTab* years_tab;
    ui::components::LazyTab* rooms_tab;
    ui::components::LazyTab* districts_tab;
};
inline PedagogyView pedagogy_view(const ui::pedagogy::PedagogyPage& page) {
    return PedagogyView(page);
}

}  // namespace darsova::testing
