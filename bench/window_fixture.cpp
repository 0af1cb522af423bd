/*
 * Drives the program's main window for the benchmarks and tells when an action on it has been
 * painted. The action runs while an event filter on the application watches for paints, and the
 * event loop is turned until one lands in the wanted area with no background task running; opening
 * the window, changing page and changing tab all wait this way. The platform must be prepared
 * before the application object exists, and the dressing needs the centre's database open, because
 * it reads the saved language.
 */
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/app.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/language.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/page_registry.h"
#include "darsova/ui/theme.h"
#include "named_widget.h"

namespace darsova::bench {

namespace {

constexpr qint64 kPaintTimeoutMs = 120'000;

// Notes a paint of any widget inside root(), the root looked up at each paint (the window's
// current page area changes inside go_to).
class PaintWatch : public QObject {
  public:
    // Installed on the application object, the filter sees the events of all widgets, including
    // those created after the watch began.
    explicit PaintWatch(std::function<QWidget*()> root) : root_(std::move(root)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted = false;

  protected:
    // The flag is raised just before the widget paints, and the event is passed on by returning
    // false. The root may be null, as while the window is still being built, and such paints do
    // not count. A widget is not its own ancestor, hence the separate comparison with the root.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            QWidget* root = root_();
            if (root && (widget == root || root->isAncestorOf(widget))) painted = true;
        }
        return false;
    }

  private:
    std::function<QWidget*()> root_;
};

}  // namespace

void prepare_program_platform() {
    ui::components::prepare_high_dpi();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;  // a platform chosen by the caller
    // Static, so that the file is still there when the application object, created later, loads
    // the platform and reads it; it is removed at exit.
    static QTemporaryFile config;
    if (!config.open()) throw std::runtime_error("cannot write the offscreen screen's configuration");
    config.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // The file stays open and is read through its name, so buffered text has to be written out
    // first.
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

void dress_as_program(QApplication& app) {
    ui::components::watch_screens(&app);
    QApplication::setApplicationName(QString::fromUtf8(config::APP_NAME));
    QApplication::setWindowIcon(ui::app::app_icon());
    ui::theme::apply_theme(app);
    ui::apply_language(app, ui::saved_language());
}

// Keys come in the order of the navigation, without the entries that have no page factory.
std::vector<QString> registry_keys() {
    const auto factories = ui::page_factories();
    std::vector<QString> keys;
    for (const auto& entry : ui::NAV)
        if (factories.count(QString::fromLatin1(entry.key))) keys.push_back(QString::fromLatin1(entry.key));
    return keys;
}

// The watch starts before the action, so a paint made during it counts too. Whether a task runs is
// asked again after the events are handled, since handling them may start or end one; a paint seen
// while a task is still running shows an unfinished page and is forgotten.
void act_until_painted(const std::function<void()>& act, const std::function<QWidget*()>& root) {
    PaintWatch watch(root);
    act();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const bool background = ui::components::background_running();
        // A task off the window's thread posts its result when done: wait for it rather than spin.
        QCoreApplication::processEvents(background ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                                   : QEventLoop::AllEvents);
        if (ui::components::background_running())
            watch.painted = false;
        else if (watch.painted)
            return;
        if (waited.elapsed() > kPaintTimeoutMs) throw std::runtime_error("no paint within two minutes");
    }
}

std::unique_ptr<ui::MainWindow> open_main_window() {
    // A static initialiser runs once per process, so the setting is stored and committed before
    // the first window is built and not written again for later ones.
    static const bool no_auto_backup = [] {
        db::session_scope(db::Write, [](db::Session& s) {
            services::settings::store_setting(s, QString::fromLatin1(services::settings::BACKUP_HOURS_KEY),
                                              QStringLiteral("0"));
        });
        return true;
    }();
    (void)no_auto_backup;
    std::unique_ptr<ui::MainWindow> w;
    act_until_painted(
        [&] {
            w = std::make_unique<ui::MainWindow>(ui::components::AppContext{centre().actor, std::nullopt});
            if (w->small_screen)
                w->showMaximized();
            else
                w->show();
        },
        [&]() -> QWidget* { return w.get(); });
    return w;
}

double navigate_ms(ui::MainWindow& w, const QString& key) {
    // The side bar as the user sees it (the window keeps it to itself): the dashboard's button is
    // there only for an actor who may see the dashboard.
    bool listed =
        key == QLatin1String("dashboard") &&
        !ui::components::children_named<QPushButton>(w, QStringLiteral("window_dashboard")).isEmpty();
    const auto* nav = named_widget<QListWidget>(w, "window_nav");
    for (int row = 0; row < nav->count(); ++row)
        listed = listed || nav->item(row)->data(Qt::UserRole).toString() == key;
    if (!listed) throw std::runtime_error("the window has no navigation entry " + key.toStdString());
    // The checks of the navigation entry stay outside the timing, which runs from the call of
    // go_to until the wait for the paint ends.
    const auto started = std::chrono::steady_clock::now();
    act_until_painted([&] { w.go_to(key); }, [&] { return w.shown_area(); });
    const auto ended = std::chrono::steady_clock::now();
    // A paint in the shown area does not prove that the page changed, so the key is checked as
    // well.
    if (w.current_key() != key) throw std::runtime_error("the window did not show " + key.toStdString());
    return std::chrono::duration<double, std::milli>(ended - started).count();
}

// Another page is shown first, so that the page to discard is no longer the current one.
void drop_first_page(ui::MainWindow& w, const QString& key) {
    const auto keys = registry_keys();
    const auto other = std::find_if(keys.begin(), keys.end(), [&](const QString& k) { return k != key; });
    if (other == keys.end()) throw std::runtime_error("no other page to show");
    navigate_ms(w, *other);
    w.discard_page(key);
}

// The function returned refers to the window and must not outlive it.
std::function<QWidget*()> page_area(ui::MainWindow& w) {
    return [&w] { return w.shown_area(); };
}

void bring_tab_to_front(ui::MainWindow& w, QTabWidget* tabs, QWidget* content) {
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* tab = tabs->widget(i);
        if (tab != content && !tab->isAncestorOf(content)) continue;
        // A tab already in front is left alone: setting the same index changes nothing, and
        // waiting for a paint could run into the timeout.
        if (tabs->currentIndex() != i) act_until_painted([&] { tabs->setCurrentIndex(i); }, page_area(w));
        return;
    }
    throw std::runtime_error("the tab is not in the page");
}

// Gives the row count of the longest visible view, not the sum of all views. The rows are the
// model's, so those scrolled out of sight count too.
int shown_rows(ui::MainWindow& w) {
    QWidget* area = w.shown_area();
    if (!area) return 0;
    int rows = 0;
    for (const auto* view : area->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model()) rows = std::max(rows, view->model()->rowCount());
    return rows;
}

}  // namespace darsova::bench
