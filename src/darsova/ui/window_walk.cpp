/*
 * Steps the main window through its pages and tabs by changing the real widgets, and reports each
 * one once it has settled. walk_window takes page keys from the side bar, visit_page opens a page
 * and starts its view, and visit goes down through the tab bars until an area shows none, which is
 * where seen is called. Titles and file name numbers gather on the way down, from the outermost
 * tab inwards.
 */
#include "darsova/ui/window_walk.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <vector>

#include "darsova/ui/components/own_name.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/page_registry.h"

namespace darsova::ui {

namespace {

using Settle = std::function<void()>;
using Seen = std::function<void(const WindowView&)>;

// The tab widgets inside root that no other tab widget inside root holds.
std::vector<QTabWidget*> outer_tabs(QWidget* root) {
    std::vector<QTabWidget*> out;
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        bool nested = false;
        // The climb stops at root without testing it, so when visit passes a tab's page as root,
        // the tab widgets around that page do not make the inner ones nested.
        for (QWidget* p = tabs->parentWidget(); p && p != root && !nested; p = p->parentWidget())
            nested = qobject_cast<QTabWidget*>(p) != nullptr;
        if (!nested && tabs->isVisible() && tabs->tabBar()->isVisible()) out.push_back(tabs);
    }
    return out;
}

QString plain_title(const QTabWidget* tabs, int index) {
    QString title = tabs->tabText(index);
    return title.remove(QLatin1Char('&'));
}

// Emits the view when root shows no tab bar, else each tab of each of its tab bars in turn.
void visit(QWidget* root, const WindowView& view, const Settle& settle, const Seen& seen) {
    const auto bars = outer_tabs(root);
    if (bars.empty()) {
        seen(view);
        return;
    }
    for (QTabWidget* tabs : bars) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            // The tab already in front needs no second wait, as the caller has settled since the
            // last change.
            if (tabs->currentIndex() != i) {
                tabs->setCurrentIndex(i);
                settle();
            }
            WindowView inner = view;
            inner.tabs << plain_title(tabs, i);
            // The number is the tab's index plus one, hidden and disabled tabs counted: under
            // "13-expenses", index 5 and then index 1 inside it give "13-expenses-6-2".
            inner.file_name += QLatin1Char('-') + QString::number(i + 1);
            visit(tabs->widget(i), inner, settle, seen);
        }
    }
}

int nav_position(const QString& key) {
    for (std::size_t i = 0; i < NAV.size(); ++i)
        if (key == QLatin1String(NAV[i].key)) return static_cast<int>(i);
    // A key that NAV does not list gets the position just past the last entry.
    return static_cast<int>(NAV.size());
}

void visit_page(MainWindow& w, const QString& key, const Settle& settle, const Seen& seen) {
    w.go_to(key);
    settle();
    // When the window did not end on the page asked for, nothing is reported, so no view carries
    // the key of another page.
    if (w.current_key() != key) return;
    WindowView view;
    view.key = key;
    view.file_name = QStringLiteral("%1-%2").arg(nav_position(key), 2, 10, QLatin1Char('0')).arg(key);
    visit(w.shown_area(), view, settle, seen);
}

}  // namespace

void pick_first_rows(QWidget* area) {
    for (QComboBox* payer : area->findChildren<QComboBox*>(QStringLiteral("cash_payer")))
        if (payer->isVisible() && payer->currentIndex() <= 0 && payer->count() > 1) payer->setCurrentIndex(1);
    for (QTableView* view : area->findChildren<QTableView*>()) {
        if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0) continue;
        if (view->selectionMode() == QAbstractItemView::NoSelection || view->currentIndex().isValid())
            continue;
        view->setCurrentIndex(view->model()->index(0, 0));
    }
}

void walk_window(MainWindow& w, const Settle& settle, const Seen& seen) {
    // The window's own side bar, found as the user's eye finds it (the window keeps it to itself).
    if (!components::children_named<QPushButton>(w, QStringLiteral("window_dashboard")).isEmpty())
        visit_page(w, QStringLiteral("dashboard"), settle, seen);
    for (const QListWidget* nav : components::children_named<QListWidget>(w, QStringLiteral("window_nav")))
        for (int row = 0; row < nav->count(); ++row) {
            const QListWidgetItem* item = nav->item(row);
            if (item->isHidden()) continue;
            visit_page(w, item->data(Qt::UserRole).toString(), settle, seen);
        }
}

}  // namespace darsova::ui
