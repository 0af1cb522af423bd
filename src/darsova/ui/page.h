#pragma once
// What the main window expects of a page of the navigation. A page is a QWidget built with the
// window's AppContext as its one argument. When it also derives from Page, the window reloads it
// through refresh(): each time it is chosen in the navigation, and each time the window becomes
// active again unless auto_refresh() is false (a page holding input in progress, which a reload
// would erase). A widget that does not derive from Page is never reloaded.
//
// Pages whose tabs follow the centre's feature switches offer the switch operations as slots (or
// Q_INVOKABLE), so that the window can call them by name without knowing the page's class: the
// workers page "apply_visibility()", the expenses-and-payroll page "apply_staff_visibility()".

namespace darsova::ui {

class Page {
  public:
    virtual ~Page() = default;
    // Reloads what the page shows from the database.
    virtual void refresh() = 0;
    virtual bool auto_refresh() const { return true; }
};

}  // namespace darsova::ui
