/*
 * Implements what the shell tests share. A global environment creates the application object, the
 * French catalogue and cheap password hashing before the first test runs, and destroys the
 * application after the last. The fixture's helpers each do their database work in one read or
 * write callback, and TempLog swaps in a log file for its own lifetime. WindowDriver acts on
 * windows from timers, because a test that is blocked inside a modal dialog can't act itself.
 */
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/log_file.h"

namespace darsova::testing {

namespace {

class ShellEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Qt picks its platform plugin while the application object is built, so this must come
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to argc and argv for as long as it lives, hence static
        // storage.
        static int argc = 1;
        static char name[] = "test_ui_shell";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<ui::Application>(argc, argv);
        i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
        i18n::set_language(QStringLiteral("fr"));
        services::security::set_hash_iterations_for_tests(1);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<ui::Application> app_;
};

// Runs during static initialization, before the tests start. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

}  // namespace

TempLog::TempLog() {
    ui::log_file::install(std::make_unique<ui::log_file::RotatingFile>(path()));
}

TempLog::~TempLog() {
    // The destructor's body runs before dir_ is destroyed, so the log is uninstalled before its
    // folder is removed.
    ui::log_file::uninstall();
}

QString TempLog::path() const {
    return dir_.filePath(QStringLiteral("darsova.log"));
}

QString TempLog::text() const {
    QFile f(path());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QStringList TempLog::entries(const QString& level, const QString& logger) const {
    QStringList out;
    // The time stamp takes 10 + 1 + 8 + 1 + 3 = 23 characters, so in a line that begins an entry
    // the marker, with its leading blank, starts at index 23. Trace lines that merely quote such
    // text elsewhere are left out.
    const QString marker = u' ' + level + u' ' + logger + QStringLiteral(": ");
    for (const QString& line : text().split(u'\n'))
        if (line.indexOf(marker) == 23) out << line;  // after "yyyy-MM-dd HH:mm:ss,zzz"
    return out;
}

void ShellDatabaseTest::SetUp() {
    DatabaseTest::SetUp();
}

std::int64_t ShellDatabaseTest::add_user(const QString& username, const QString& password,
                                         const QString& role, const QString& full_name) {
    return write([&](db::Session& s) {
        models::Utilisateur u;
        u.nom_complet = full_name;
        u.nom_utilisateur = username;
        u.mot_de_passe_hash = services::security::hash_password(password);
        u.role_id = s.scalar<long long>("SELECT id FROM ROLES WHERE code = ?", role).value_or(0);
        db::insert(s, u);
        return u.id;
    });
}

void ShellDatabaseTest::set_setting(const QString& key, const QString& value) {
    write([&](db::Session& s) { services::settings::store_setting(s, key, value); });
}

long long ShellDatabaseTest::count(const QString& sql) {
    // No value counts as 0, so a query that finds nothing looks the same as a real zero.
    return read([&](db::Session& s) { return s.scalar<long long>(sql.toStdString()).value_or(0); });
}

QString ShellDatabaseTest::text(const QString& sql) {
    return read([&](db::Session& s) { return s.scalar<QString>(sql.toStdString()).value_or(QString()); });
}

WindowDriver::WindowDriver(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act,
                           int seconds)
    : poll_(std::make_unique<QTimer>()), safety_(std::make_unique<QTimer>()) {
    // Interval 0 fires on each pass of the event loop, including the nested loop of a modal
    // dialog.
    poll_->setInterval(0);
    QObject::connect(poll_.get(), &QTimer::timeout, [this, match = std::move(match), act = std::move(act)] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || seen_.contains(w) || !match(w)) continue;
            // Held as a QPointer: the entry becomes null when the window is deleted, so a later
            // window at the same address is not taken for one already seen.
            seen_ << w;
            ++handled_;
            act(w);
            // act may close or delete windows, which would leave stale pointers in the list being
            // walked. Any other window waits for the next tick.
            return;
        }
    });
    poll_->start();
    safety_->setSingleShot(true);
    QObject::connect(safety_.get(), &QTimer::timeout, [] {
        ADD_FAILURE() << "a window was still open at the end of the allowed time";
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // reject() ends a dialog's own loop; whatever is still visible after that is closed.
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
            if (w->isVisible()) w->close();
        }
    });
    safety_->start(seconds * 1000);
}

WindowDriver::~WindowDriver() = default;

}  // namespace darsova::testing
