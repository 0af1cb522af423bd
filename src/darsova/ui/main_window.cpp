#include "darsova/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/transport/registrations.h"
#include "darsova/ui/auto_backup.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/icons.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/rtl_scroll.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/session_notices.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/log.h"
#include "darsova/ui/page.h"
#include "darsova/ui/pending_page.h"
#include "darsova/ui/theme.h"

namespace darsova::ui {

namespace {

const QString DASHBOARD = QStringLiteral("dashboard");
const QString TRANSPORT = QStringLiteral("transport");
constexpr int BACKUP_INTERVAL_MS = 3'600'000;
// How often the window looks whether the date has changed.
constexpr int DAY_CHECK_MS = 60'000;
// Usable heights below this (a 1280x720 screen) bring the navigation's entries closer.
constexpr int SHORT_SCREEN = 740;
constexpr int FIRST_BACKUP_DELAY_MS = 5'000;
constexpr int BACKUP_DONE_MS = 10'000;
constexpr int BACKUP_FAILED_MS = 30'000;

Page* as_page(QWidget* w) {
    return dynamic_cast<Page*>(w);
}

bool opts_in_to_reload(QWidget* w) {
    Page* p = as_page(w);
    return p && p->auto_refresh();
}

QString item_key(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toString();
}

// The database's change counter, or nothing when it cannot be read (then every reload happens).
std::optional<long long> data_version() {
    try {
        return db::get_engine().data_version();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString first_character(const QString& word) {
    if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate()) return word.left(2);
    return word.left(1);
}

}  // namespace

MainWindow::MainWindow(components::AppContext context, PageFactories page_factories_)
    : QMainWindow(nullptr), ctx(std::move(context)), factories(std::move(page_factories_)) {
    // A failed read is logged by query and leaves the year empty; the window opens all the same.
    const auto year = components::query([](db::Session& s) -> std::optional<std::int64_t> {
        const auto y = services::pedagogy::active_year(s);
        if (!y) return std::nullopt;
        return y->id;
    });
    ctx.year_id = year ? *year : std::nullopt;

    setWindowTitle(QString::fromUtf8(config::APP_NAME) + QStringLiteral(" \u2014 ") + ctx.actor.full_name);

    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(build_sidebar());
    apply_transport_visibility();
    row->addWidget(build_main_column(), 1);

    setCentralWidget(central);
    statusBar()->hide();

    _fit_to_screen();
    components::keep_scrollbars_right(this);

    show_first_page();

    follow_context();

    // Queued: the write that learnt it finishes first, and its dialog is then closed here.
    connect(&components::session_notices(), &components::SessionNotices::account_disabled, this,
            &MainWindow::end_session, Qt::QueuedConnection);

    backups = new AutoBackup(this);
    backups->setObjectName(QStringLiteral("window_auto_backup"));
    connect(backups, &AutoBackup::done, this, [this](const QString& path) {
        statusBar()->showMessage(i18n::tr("settings.auto_backup_done", {{QStringLiteral("path"), path}}),
                                 BACKUP_DONE_MS);
    });
    connect(backups, &AutoBackup::failed, this, [this](const QString& detail) {
        statusBar()->showMessage(
            i18n::tr("settings.auto_backup_failed", {{QStringLiteral("detail"), detail}}), BACKUP_FAILED_MS);
    });
    backup_timer = new QTimer(this);
    backup_timer->setObjectName(QStringLiteral("window_backup_timer"));
    // The backup reports its own failures quietly; the wrapper only keeps anything else off the
    // event loop.
    connect(backup_timer, &QTimer::timeout, this,
            [this] { components::guarded(this, [this] { auto_backup(); }); });
    backup_timer->start(BACKUP_INTERVAL_MS);
    QTimer::singleShot(FIRST_BACKUP_DELAY_MS, this,
                       [this] { components::guarded(this, [this] { auto_backup(); }); });

    day_ = clock::today();
    day_timer = new QTimer(this);
    day_timer->setObjectName(QStringLiteral("window_day_timer"));
    connect(day_timer, &QTimer::timeout, this,
            [this] { components::guarded(this, [this] { follow_the_day(); }); });
    day_timer->start(DAY_CHECK_MS);
}

MainWindow::~MainWindow() {
    // An archive being written is finished and recorded, never left behind unrecorded; so is a
    // document being built, while the pages it reports to still stand.
    backups->wait();
    components::wait_for_background();
    // Pages keep a reference to ctx: they go before it does.
    delete takeCentralWidget();
}

QWidget* MainWindow::build_sidebar() {
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("Sidebar"));
    // The pages need the width more than the side bar on a laptop's screen.
    const int screen_width = components::zone_utile(this).width();
    const bool narrow = screen_width < 1200;
    side->setFixedWidth(narrow ? 190 : screen_width < components::SMALL_SCREEN.width() ? 200 : 230);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 10);

    auto* brand_row = new QHBoxLayout;
    brand_row->setContentsMargins(12, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(34, 34));
    brand_row->addWidget(icon);
    auto* brand = new QLabel(QString::fromUtf8(config::APP_NAME));
    brand->setObjectName(QStringLiteral("Brand"));
    if (narrow) brand->setStyleSheet(QStringLiteral("font-size: 11pt; padding: 10px 4px;"));
    brand_row->addWidget(brand, 1);
    layout->addLayout(brand_row);

    const QString nav_colour = QString::fromLatin1(theme::NAV_TEXT);
    if (ctx.actor.can(QString::fromLatin1(NAV[0].permission))) {
        dash_btn = new QPushButton(i18n::tr("nav.dashboard"));
        dash_btn->setObjectName(QStringLiteral("NavFixed"));
        components::own_name(dash_btn, "window_dashboard");
        dash_btn->setIcon(components::nav_icon(DASHBOARD, nav_colour));
        dash_btn->setIconSize(QSize(20, 20));
        dash_btn->setCheckable(true);
        dash_btn->setCursor(Qt::PointingHandCursor);
        connect(dash_btn, &QPushButton::clicked, this, [this] {
            components::guarded(this, [this] {
                if (current_key() == DASHBOARD || _shown_may_leave())
                    show_dashboard();
                else
                    dash_btn->setChecked(false);
            });
        });
        layout->addWidget(dash_btn);
        auto* separator = new QFrame;
        separator->setObjectName(QStringLiteral("NavSeparator"));
        separator->setFixedHeight(1);
        layout->addWidget(separator);
    }

    nav = new QListWidget;
    nav->setObjectName(QStringLiteral("Nav"));
    components::own_name(nav, "window_nav");
    // On a screen 720 pixels high the entries come closer, so that all of them stay in sight.
    if (components::zone_utile(this).height() < SHORT_SCREEN)
        nav->setStyleSheet(QStringLiteral("QListWidget#Nav::item { padding: 3px 12px; margin: 0px 8px; }"));
    nav->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nav->setIconSize(QSize(22, 22));
    for (const NavEntry& entry : NAV) {
        const QString key = QString::fromLatin1(entry.key);
        if (key == DASHBOARD || !ctx.actor.can(QString::fromLatin1(entry.permission))) continue;
        auto* item = new QListWidgetItem(components::nav_icon(key, nav_colour),
                                         i18n::tr(QStringLiteral("nav.") + key));
        item->setData(Qt::UserRole, key);
        nav->addItem(item);
    }
    connect(nav, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item, QListWidgetItem* prev) {
                components::guarded(this, [&] { _on_nav(item, prev); });
            });
    layout->addWidget(nav);
    return side;
}

QWidget* MainWindow::build_main_column() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("TopBar"));
    auto* top_row = new QHBoxLayout(top);
    top_row->setContentsMargins(14, 8, 14, 8);
    top_row->addWidget(user_badge(ctx.actor));
    top_row->addStretch(1);
    logout_btn = new QPushButton(i18n::tr("login.logout"));
    logout_btn->setObjectName(QStringLiteral("window_logout"));
    connect(logout_btn, &QPushButton::clicked, this, [this] {
        components::guarded(this, [this] {
            if (!_shown_may_leave()) return;
            leaving_ = true;
            emit logout_requested();
        });
    });
    top_row->addWidget(logout_btn);
    layout->addWidget(top);

    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(16, 12, 16, 12);
    stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("window_pages"));
    content_layout->addWidget(stack);
    layout->addWidget(content, 1);
    return column;
}

void MainWindow::show_first_page() {
    // Run directly rather than through the list's signal, so that a page failing here leaves
    // the constructor instead of ending in the exception hook.
    if (dash_btn) {
        show_dashboard();
    } else if (nav->count() > 0) {
        {
            const QSignalBlocker block(nav);
            nav->setCurrentRow(0);
        }
        _on_nav(nav->currentItem());
    }
}

QFrame* MainWindow::user_badge(const services::Actor& actor) {
    auto* badge = new QFrame;
    badge->setObjectName(QStringLiteral("UserBadge"));
    badge->setStyleSheet(QStringLiteral(
        "QFrame#UserBadge { background: #F4F6F9; border: 1px solid #D5DBE3; border-radius: 10px; }"));
    auto* layout = new QHBoxLayout(badge);
    layout->setContentsMargins(8, 4, 14, 4);
    layout->setSpacing(10);

    auto* avatar = new QLabel(initials(actor));
    avatar->setObjectName(QStringLiteral("UserAvatar"));
    avatar->setFixedSize(30, 30);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(
        QStringLiteral("background: #1F4E79; color: #FFFFFF; border-radius: 15px; font-weight: 700;"));
    layout->addWidget(avatar);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(actor.full_name);
    name->setObjectName(QStringLiteral("UserName"));
    name->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent;"));
    texts->addWidget(name);
    auto* login = new QLabel(u'@' + actor.username);
    login->setObjectName(QStringLiteral("UserLogin"));
    login->setStyleSheet(QStringLiteral("color: #5D6D7E; font-size: 8pt; background: transparent;"));
    texts->addWidget(login);
    layout->addLayout(texts);
    return badge;
}

QString MainWindow::initials(const services::Actor& actor) {
    const QString source = actor.full_name.isEmpty() ? actor.username : actor.full_name;
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = source.split(blanks, Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < words.size() && i < 2; ++i) out += first_character(words.at(i));
    out = out.toUpper();
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QWidget* MainWindow::open_page(const QString& key) {
    const bool existed = pages.count(key) > 0;
    if (!existed) {
        const auto factory = factories.find(key);
        QWidget* page =
            factory != factories.end() && factory->second ? factory->second(ctx) : new PendingPage(key);
        pages[key] = page;
        // The dashboard scrolls by itself under its fixed header.
        QWidget* area = key == DASHBOARD ? page : components::scrollable(page);
        page_areas[key] = area;
        stack->addWidget(area);
        components::keep_scrollbars_right(area);
    }
    stack->setCurrentWidget(page_areas.at(key));
    if (existed && key != DASHBOARD) _refresh_page(key);
    return pages.at(key);
}

bool MainWindow::_shown_may_leave() {
    const auto key = current_key();
    Page* page = key ? as_page(built_page(*key)) : nullptr;
    return !page || page->may_leave();
}

void MainWindow::_on_nav(QListWidgetItem* item, QListWidgetItem* prev) {
    if (item && current_key() != item_key(item) && !_shown_may_leave()) {
        // The page on show keeps its place, and the navigation says so.
        const QSignalBlocker block(nav);
        if (prev) {
            nav->setCurrentItem(prev);
        } else {
            nav->setCurrentRow(-1);
            nav->clearSelection();
        }
        return;
    }
    if (item && dash_btn) dash_btn->setChecked(false);
    if (!item) return;
    const QString key = item_key(item);
    // The entry chosen stays in sight, also when it was chosen by a key (go_to).
    nav->scrollToItem(item);
    const bool existed = pages.count(key) > 0;
    QWidget* page = open_page(key);
    const bool reloaded = existed && key != DASHBOARD && opts_in_to_reload(page);
    // Choosing an entry reloads its page exactly once, also a page that opts out of the other
    // reloads.
    if (key_refresh_on_show(key) && !reloaded)
        if (Page* p = as_page(page)) reload(key, *p);
}

void MainWindow::reload(const QString& key, Page& page) {
    // Taken before the read: a write committed while it runs makes the next return reload again.
    const auto version = data_version();
    if (version)
        seen_version[key] = *version;
    else
        seen_version.erase(key);
    page.refresh();
}

void MainWindow::go_to(const QString& key) {
    if (key == DASHBOARD && dash_btn) {
        show_dashboard();
        return;
    }
    for (int row = 0; row < nav->count(); ++row) {
        if (item_key(nav->item(row)) == key) {
            nav->setCurrentRow(row);
            return;
        }
    }
}

void MainWindow::show_dashboard() {
    {
        // No current entry, so that a later click on any entry, the former one included, is a
        // change.
        const QSignalBlocker block(nav);
        nav->setCurrentRow(-1);
        nav->clearSelection();
    }
    if (dash_btn) dash_btn->setChecked(true);
    if (Page* p = as_page(open_page(DASHBOARD))) reload(DASHBOARD, *p);
}

void MainWindow::_refresh_page(const QString& key) {
    const auto it = pages.find(key);
    if (it == pages.end() || !opts_in_to_reload(it->second)) return;
    reload(key, *as_page(it->second));
}

bool MainWindow::data_changed_since_read(const QString& key) const {
    const auto seen = seen_version.find(key);
    if (seen == seen_version.end()) return true;
    const auto now = data_version();
    return !now || *now != seen->second;
}

QWidget* MainWindow::shown_area() const {
    return stack ? stack->currentWidget() : nullptr;
}

QWidget* MainWindow::built_page(const QString& key) const {
    const auto it = pages.find(key);
    return it == pages.end() ? nullptr : it->second;
}

QWidget* MainWindow::page_area(const QString& key) const {
    const auto it = page_areas.find(key);
    return it == page_areas.end() ? nullptr : it->second;
}

void MainWindow::discard_page(const QString& key) {
    QWidget* area = page_area(key);
    if (!area) return;
    if (area == shown_area()) throw std::logic_error("the page on show cannot be discarded");
    stack->removeWidget(area);
    pages.erase(key);
    page_areas.erase(key);
    delete area;
}

std::optional<QString> MainWindow::current_key() const {
    const QWidget* shown = stack ? stack->currentWidget() : nullptr;
    if (!shown) return std::nullopt;
    for (const auto& [key, area] : page_areas)
        if (area == shown) return key;
    return std::nullopt;
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Back from another window or application, or a dialog over the window just closed.
    // Nothing is read again when nobody wrote since the page's last read: a message box or a
    // dialog closing over the window would otherwise reload a whole list for nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (const auto key = current_key(); key && data_changed_since_read(*key))
            components::guarded(this, [&] { _refresh_page(*key); });
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!leaving_ && !_shown_may_leave()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::_fit_to_screen() {
    small_screen = components::fit_main_window(this);
}

void MainWindow::apply_transport_visibility() {
    const auto answer =
        components::query([](db::Session& s) { return services::settings::transport_enabled(s); }, this);
    const bool enabled = answer && *answer;
    for (int row = 0; row < nav->count(); ++row) {
        QListWidgetItem* item = nav->item(row);
        if (item_key(item) != TRANSPORT) continue;
        item->setHidden(!enabled);
        if (!enabled && nav->currentItem() == item) nav->setCurrentRow(0);
    }
}

void MainWindow::follow_context() {
    connect(ctx.events.get(), &components::AppEvents::setting_changed, this,
            [this](components::Setting which) {
                components::guarded(this, [&] {
                    if (which == components::Setting::Features) apply_transport_visibility();
                    // The settings page stays on show in the new window.
                    if (which == components::Setting::Language)
                        request_restart(RestartReason::LanguageChanged, QStringLiteral("settings"));
                });
            });
    // Queued: the window that is replaced holds the tab that restored, whose slot and message
    // box are still running.
    connect(
        ctx.events.get(), &components::AppEvents::data_restored, this,
        [this] { request_restart(RestartReason::DataRestored); }, Qt::QueuedConnection);
}

void MainWindow::reload_shown() {
    const auto key = current_key();
    if (!key || !data_changed_since_read(*key)) return;
    if (Page* page = as_page(pages.at(*key))) reload(*key, *page);
}

void MainWindow::auto_backup() {
    backups->start();
}

void MainWindow::follow_the_day() {
    const QDate today = clock::today();
    if (today == day_) return;
    day_ = today;
    const auto ended = components::run_service(
        this, [](db::Session& s) { return services::transport::end_past_registrations(s, nullptr); });
    if (ended.value_or(0) > 0) reload_shown();
}

void MainWindow::end_session() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    emit logout_requested();
}

void MainWindow::request_restart(RestartReason reason, const std::optional<QString>& reopen) {
    restart_reason = reason;
    reopen_page = reopen;
    leaving_ = true;
    emit restart_requested();
}

}  // namespace darsova::ui
