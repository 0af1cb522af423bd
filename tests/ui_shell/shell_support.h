#pragma once
// What the shell's tests share: the application object of the program (so that failures escaping
// the event loop reach the exception hook as in the real program), a temporary log file, a
// database fixture with stored users, and helpers that act on modal dialogs from the event loop.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>

#include "darsova/services/security/access_control.h"
#include "support/actors.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"

namespace darsova::testing {

// Installs a log file in a temporary folder as the program's log for its lifetime.
class TempLog {
  public:
    TempLog();
    ~TempLog();
    TempLog(const TempLog&) = delete;
    TempLog& operator=(const TempLog&) = delete;
    QString path() const;
    QString text() const;
    // The lines that begin an entry with this level and logger ("ERROR darsova: ...").
    QStringList entries(const QString& level, const QString& logger = QStringLiteral("darsova")) const;

  private:
    QTemporaryDir dir_;
};

// A database test whose users can sign in: the password hashes use a low iteration count.
class ShellDatabaseTest : public DatabaseTest {
  protected:
    void SetUp() override;
    // A user with this role and password; its id.
    std::int64_t add_user(const QString& username, const QString& password, const QString& role = "ADMIN",
                          const QString& full_name = QStringLiteral("Amina Berrada"));
    void set_setting(const QString& key, const QString& value);
    long long count(const QString& sql);
    QString text(const QString& sql);
};

// While it exists: runs `act` from the event loop on every visible top-level widget that `match`
// accepts (each widget once: a modal dialog when it opens, a main window when it shows). After
// `seconds` a safety net closes every window, so that a test that goes wrong fails instead of
// hanging.
class WindowDriver {
  public:
    WindowDriver(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act, int seconds = 30);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;
    int handled() const { return handled_; }

  private:
    std::unique_ptr<QTimer> poll_;
    std::unique_ptr<QTimer> safety_;
    QList<QPointer<QWidget>> seen_;
    int handled_ = 0;
};

}  // namespace darsova::testing
