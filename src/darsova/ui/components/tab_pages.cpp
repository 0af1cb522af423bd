/*
 * Everything goes through one cast of the front widget to Page, so a null tab widget or a plain
 * placeholder gives null, refreshes nothing and counts as free to reload.
 */
#include "darsova/ui/components/tab_pages.h"

#include <QTabWidget>

#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/page.h"

namespace darsova::ui::components {

Page* current_tab(const QTabWidget* tabs) {
    return tabs ? dynamic_cast<Page*>(tabs->currentWidget()) : nullptr;
}

void refresh_current_tab(const QTabWidget* tabs) {
    if (Page* tab = current_tab(tabs)) tab->refresh();
}

bool current_tab_auto_refresh(const QTabWidget* tabs) {
    const Page* tab = current_tab(tabs);
    return !tab || tab->auto_refresh();
}

void follow_tabs(QWidget* owner, QTabWidget* tabs) {
    // With owner as context, the connection ends when owner is destroyed.
    QObject::connect(tabs, &QTabWidget::currentChanged, owner,
                     [owner, tabs] { guarded(owner, [tabs] { refresh_current_tab(tabs); }); });
}

}  // namespace darsova::ui::components
