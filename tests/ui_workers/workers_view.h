#pragma once
// The workers page's tabs and notice, found by name (the page keeps them to itself); a name the page
// does not carry fails the test (MissingChild). The tabs are named after their title keys
// ("workers.tab_cleaning" is "workers_tab_cleaning"); the notice's object name is the theme's
// ("Info"), it goes by its own name beside it.
#include <QLabel>
#include <QString>
#include <QTabWidget>
#include <map>

#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/modules/workers/workers_page.h"
#include "support/screens/named_child.h"

namespace darsova::testing {

struct WorkersPageView {
    explicit WorkersPageView(const ui::workers::WorkersPage& page)
        : tabs(child<QTabWidget>(page, "workers_tabs")),
          notice(child<QLabel>(page, "workers_notice")),
          drivers_tab(child<ui::components::LazyTab>(page, "workers_tab_drivers")) {
        for (const auto& t : ui::workers::STAFF_TABS)
            staff_tabs[QString::fromLatin1(t.categorie)] = child<ui::components::LazyTab>(
                page, QString::fromLatin1(t.title).replace(QLatin1Char('.'), QLatin1Char('_')));
    }
    QTabWidget* tabs;
    QLabel* notice;
    ui::components::LazyTab* drivers_tab;
    // One per category of STAFF_TABS.
    std::map<QString, ui::components::LazyTab*> staff_tabs;
};
inline WorkersPageView workers_view(const ui::workers::WorkersPage& page) {
    return WorkersPageView(page);
}

}  // namespace darsova::testing
