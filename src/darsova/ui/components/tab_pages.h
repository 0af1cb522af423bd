#pragma once
// The one way a page of tabs keeps its tabs up to date: every tab is a ui::Page, and only the tab
// in front is read, when the page refreshes and when the user brings another tab to the front. A
// tab that is not in front reads nothing until it is shown.
class QTabWidget;
class QWidget;

namespace darsova::ui {
class Page;
}

namespace darsova::ui::components {

// The tab in front as a page, or null (no tab, or a disabled placeholder that is not a Page).
Page* current_tab(const QTabWidget* tabs);

// Refreshes the tab in front, if it is a page.
void refresh_current_tab(const QTabWidget* tabs);

// Whether the tab in front may be reloaded without asking (see Page::auto_refresh); true when the
// tab in front is not a page.
bool current_tab_auto_refresh(const QTabWidget* tabs);

// Reloads the tab that comes to the front, inside guarded(owner, ...). Connect it after the tabs
// are added, so that adding them reads nothing.
void follow_tabs(QWidget* owner, QTabWidget* tabs);

}  // namespace darsova::ui::components
