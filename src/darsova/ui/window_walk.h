#pragma once
// A walk through everything the main window shows: each navigation entry in order (the dashboard
// first), and in each page every tab of its tab bars, tabs inside tabs included, each brought to
// the front as a click would bring it (so that it reads then). The screens' tour takes a picture
// at each step; the layout tests measure the window there.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace darsova::ui {

class MainWindow;

struct WindowView {
    QString key;        // the navigation key of the page
    QStringList tabs;   // the titles of the tabs in front that make this view, outermost first
    QString file_name;  // "05-groups", "12-finance-2", "13-expenses-6-2": position, key, tab numbers
};

// What a user does first on a view: picks the first row of each list shown with no row current (its
// details then show), and at the cash desk the first payer listed.
void pick_first_rows(QWidget* area);

// Shows every view of `w` in turn; after each change runs `settle` (to let reads and paints end),
// then `seen`. Hidden entries and tabs, disabled tabs and tab bars that are not shown are left out.
void walk_window(MainWindow& w, const std::function<void()>& settle,
                 const std::function<void(const WindowView&)>& seen);

}  // namespace darsova::ui
