/*
 * Checks what happens to exceptions that escape into the event loop. Each failure is thrown from a
 * single-shot timer while settle() runs the loop, so it travels the same way as one from a real
 * slot. The outcome is read from two sides: the boxes recorded by ScriptedPrompts and the entries
 * in a temporary log.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <stdexcept>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/exception_hook.h"
#include "shell_support.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

// The expected text of the box, built from the catalogue so that only the detail differs between
// cases.
QString unexpected(const QString& detail) {
    return i18n::tr("errors.unexpected", {{QStringLiteral("detail"), detail}});
}

struct EscapeCase {
    const char* name;
    std::function<void()> raise;
    QString detail;     // shown in the box
    QString last_line;  // the trace's last line, without its trailing blanks
};

// GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShellExceptionHook : public ::testing::TestWithParam<EscapeCase> {};

// A failure escaping a slot that the event loop runs: one box, one CRITICAL entry with the trace,
// and the loop goes on.
TEST_P(ShellExceptionHook, FailureEscapingASlotIsLoggedShownOnceAndTheLoopGoesOn) {
    const EscapeCase& c = GetParam();
    TempLog log;
    ScriptedPrompts prompts;
    bool later_ran = false;
    QTimer::singleShot(0, c.raise);
    // Queued behind the failing call, so it runs only if the loop survives the exception.
    QTimer::singleShot(0, [&] { later_ran = true; });
    settle();

    EXPECT_TRUE(later_ran);
    EXPECT_EQ(prompts.texts(PromptKind::Critical), QStringList{unexpected(c.detail)});
    ASSERT_EQ(prompts.calls(PromptKind::Critical).size(), 1u);
    // The box has no parent window, since the hook can't know which window the failure came from.
    EXPECT_FALSE(prompts.calls(PromptKind::Critical)[0].had_parent);
    const QStringList critical = log.entries(QStringLiteral("CRITICAL"));
    ASSERT_EQ(critical.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(critical[0].endsWith(QStringLiteral("CRITICAL darsova: Exception non gérée")));
    // trimmed() also removes the blank after the colon when the message is empty:
    // "std::logic_error: " is compared as "std::logic_error:".
    EXPECT_TRUE(log.text().trimmed().endsWith(c.last_line)) << log.text().toStdString();
}

// The int stands for anything not derived from std::exception: it has no message, so the box gets
// an empty detail and the trace a fixed sentence. The business error appears with its key,
// untranslated.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShellExceptionHook,
    ::testing::Values(
        EscapeCase{"runtime_error", [] { throw std::runtime_error("disque plein"); },
                   QStringLiteral("disque plein"), QStringLiteral("std::runtime_error: disque plein")},
        EscapeCase{"empty_message", [] { throw std::logic_error(""); }, QString(),
                   QStringLiteral("std::logic_error:")},
        EscapeCase{"business_error",
                   [] { throw darsova::BusinessError(QStringLiteral("errors.invalid_status")); },
                   QStringLiteral("errors.invalid_status"),
                   QStringLiteral("darsova::BusinessError: errors.invalid_status")},
        EscapeCase{"unknown_kind", [] { throw 42; }, QString(),
                   QStringLiteral("exception d'un type inconnu")}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// Separate from the fixture above because the failing read needs a database.
class ShellExceptionHookQuery : public ShellDatabaseTest {};

// A required read that fails is reported by query itself; the hook adds nothing.
TEST_F(ShellExceptionHookQuery, QueryFailedIsLeftToTheReadThatRaisedIt) {
    TempLog log;
    ScriptedPrompts prompts;
    QTimer::singleShot(0, [] {
        ui::components::query(
            [](db::Session& s) { return s.scalar<long long>("SELECT * FROM NO_SUCH_TABLE"); }, nullptr, true);
    });
    settle();
    // One box in all, and the log level tells whose it is: query writes ERROR, the hook would have
    // written CRITICAL.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(log.entries(QStringLiteral("ERROR")).size(), 1);
    EXPECT_TRUE(log.entries(QStringLiteral("CRITICAL")).isEmpty());
}

}  // namespace
}  // namespace darsova::testing
