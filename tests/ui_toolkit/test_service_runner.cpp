// Writes and reads of a screen: one transaction each, every failure shown exactly once, business
// refusals not logged, everything else logged once, nothing stored after a failure; and the
// boundary of a slot, which keeps every failure off the event loop.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/log_file.h"
#include "support/test_database.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using darsova::testing::LogCapture;

// Runs writes and reads against the test database, then compares the returned value, the boxes
// recorded by ScriptedPrompts and the lines held by the log. Writes go through run_service, reads
// through query, and the slot tests wrap their work in guarded, which is the last stop for a
// failure. The fixture stores one district first, so a count of 1 after a failed write means that
// the write left nothing, and inserting that name again breaks the unique constraint. The slot
// tests also install a real log file, because the exception hook writes there.
std::int64_t add_district(db::Session& s, const QString& name) {
    models::Quartier q;
    q.nom_fr = name;
    q.nom_ar = name;
    db::insert(s, q);
    return q.id;
}

// googletest builds a new fixture for each test, so the recorded boxes and log lines start empty
// every time. Tests that loop over several cases share one fixture and have to reset the prompts
// themselves.
class ToolkitServiceRunner : public darsova::testing::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // "Hay Riad" is the baseline row: counts below are 1 after a failure and 2 after one
        // successful insert. Its name is used again where a test needs a constraint failure.
        write([](db::Session& s) { add_district(s, QStringLiteral("Hay Riad")); });
    }
    // Counts in a read of its own, made after the call under test has returned, so a rolled back
    // insert is not included. With the baseline row present, the fallback 0 matches none of the
    // expected counts.
    long long districts() {
        return read([](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM \"QUARTIERS\"").value_or(0);
        });
    }

    // Never handed to the functions under test: declaring a ScriptedPrompts is enough for it to
    // receive the boxes. A test that declares its own variant takes over from this one.
    ScriptedPrompts prompts;
    LogCapture log;
    QWidget parent;
};

TEST_F(ToolkitServiceRunner, ReturnsTheFunctionsValueAndShowsTheSuccessMessageAfterTheCommit) {
    // The box must come after the commit and after the session is closed: a read from another
    // connection while it is shown already sees the new row.
    struct SeeingPrompts : ScriptedPrompts {
        // -1 cannot be a count, so the three outcomes stay apart: -1 if no box was shown, 0 if the
        // box came before the commit, 1 if the row was already visible.
        long long seen = -1;
        void info(QWidget* parent, const QString& text) override {
            // The base call records the box; without it count and calls below would find nothing.
            ScriptedPrompts::info(parent, text);
            seen = db::session_scope(db::Read, [](db::Session& s) {
                return s.scalar<long long>("SELECT COUNT(*) FROM \"QUARTIERS\" WHERE nom_fr = 'Agdal'")
                    .value_or(0);
            });
        }
    } seeing;
    const i18n::Params params{{QStringLiteral("field"), QStringLiteral("Nom")}};
    // Any key with a named field shows that the parameters reach the message.
    const auto id = run_service(
        &parent, [](db::Session& s) { return add_district(s, QStringLiteral("Agdal")); },
        QStringLiteral("errors.field_required"), params);

    ASSERT_TRUE(id.has_value());
    EXPECT_GT(*id, 0);
    EXPECT_EQ(seeing.seen, 1);
    // An ASSERT because calls()[0] below needs at least one recorded box.
    ASSERT_EQ(seeing.count(PromptKind::Info), 1);
    EXPECT_EQ(seeing.calls()[0].text, i18n::tr("errors.field_required", params));
    EXPECT_TRUE(seeing.calls()[0].text.contains(QStringLiteral("Nom")));
    EXPECT_EQ(seeing.calls()[0].parent, &parent);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ToolkitServiceRunner, AZeroResultIsASuccessAndDiffersFromAFailure) {
    // The result is an optional holding 0, so callers have to test has_value and not the number.
    // The insert shows that a zero still commits: 1 row plus 1 makes 2.
    const auto zero = run_service(&parent, [](db::Session& s) {
        add_district(s, QStringLiteral("Agdal"));
        return 0;
    });
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(*zero, 0);
    EXPECT_EQ(districts(), 2);

    // This function returns nothing, yet the caller still needs to tell success from failure, so
    // run_service gives back an optional holding a true value.
    const auto nothing =
        run_service(&parent, [](db::Session& s) { add_district(s, QStringLiteral("Souissi")); });
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(*nothing);
    EXPECT_EQ(districts(), 3);
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);  // no success key, no box
    EXPECT_TRUE(prompts.calls().empty());
}

// raise is called twice per case, once to learn the message and once inside the service, so it has
// to throw an equal exception each time.
struct Refusal {
    const char* name;
    std::function<void()> raise;
};

TEST_F(ToolkitServiceRunner, ABusinessRefusalIsAWarningWithItsMessageAndNoLogLine) {
    const Refusal refusals[] = {
        {"business error",
         [] {
             throw darsova::BusinessError("errors.field_required",
                                          {{QStringLiteral("field"), QStringLiteral("Nom")}});
         }},
        {"permission denied", [] { throw darsova::PermissionDenied(QStringLiteral("pedagogie.gerer")); }},
        {"not found", [] { throw darsova::NotFound(QStringLiteral("QUARTIERS"), 42); }},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // The prompts are shared by the three cases; without the reset the second case would count
        // two boxes.
        prompts.reset();
        QString expected;
        // Takes the expected text from the exception itself. Catching the base class covers
        // PermissionDenied and NotFound as well; a type outside it would escape the test here.
        try {
            refusal.raise();
        } catch (const darsova::BusinessError& e) {
            expected = e.message();
        }
        const auto result = run_service(&parent, [&](db::Session& s) {
            // Inserted before the refusal so that there is something to roll back. The same name
            // can be used in the next case only because this row is gone.
            add_district(s, QStringLiteral("Agdal"));
            refusal.raise();
            // Never reached, as every refusal throws.
            return 1;
        });
        EXPECT_FALSE(result.has_value());
        EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{expected});
        EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
        EXPECT_EQ(prompts.calls().size(), 1u);
        // The log is not reset between cases, so this also covers the cases before.
        EXPECT_TRUE(log.lines().isEmpty());
        EXPECT_EQ(districts(), 1);
    }
}

TEST_F(ToolkitServiceRunner, AConstraintFailureIsLoggedOnceShownOnceAndStoresNothing) {
    QString what;
    const auto result = run_service(&parent, [&](db::Session& s) {
        add_district(s, QStringLiteral("Agdal"));
        // run_service keeps the exception to itself, so its text is copied on the way out. The
        // bare throw passes on the same exception, type included, which the log check below relies
        // on.
        try {
            return add_district(s, QStringLiteral("Hay Riad"));  // unique name
        } catch (const std::exception& e) {
            what = QString::fromUtf8(e.what());
            throw;
        }
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(districts(), 1);  // the first insert is rolled back too

    ASSERT_EQ(log.lines().size(), 1);
    const QString line = log.lines().front();
    // The newline right after the text shows that the first line of the entry ends with the
    // message; further detail comes on the lines below it.
    EXPECT_TRUE(line.startsWith(QStringLiteral("Erreur inattendue : ") + what + u'\n')) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("DatabaseError"))) << line.toStdString();

    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    ASSERT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(prompts.calls()[0].text, i18n::tr("errors.unexpected", {{QStringLiteral("detail"), what}}));
    EXPECT_EQ(prompts.calls()[0].title, i18n::tr("app.name"));
}

TEST_F(ToolkitServiceRunner, AFailureToShowTheSuccessMessageKeepsTheCallASuccess) {
    // Throws without calling the base, so this box is not recorded. The failure happens when the
    // insert is already committed.
    struct BrokenInfo : ScriptedPrompts {
        void info(QWidget*, const QString&) override { throw std::runtime_error("boîte impossible"); }
    } broken;
    const auto result = run_service(
        &parent, [](db::Session& s) { return add_district(s, QStringLiteral("Agdal")); },
        QStringLiteral("app.name"));
    // The payment (here the district) is stored: the caller must not be told that it failed.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(districts(), 2);
    // The failed box leads to no second box; the log line is its only trace.
    EXPECT_EQ(broken.count(PromptKind::Critical), 0);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("Erreur inattendue : boîte impossible\n")));
}

TEST_F(ToolkitServiceRunner, QueryReturnsTheValueReadWithoutAnyMessage) {
    // The last argument makes the read required, which changes nothing when it succeeds. A count
    // that came back empty would show as -1 and not as the expected 1.
    const auto n = query(
        [](db::Session& s) { return s.scalar<long long>("SELECT COUNT(*) FROM \"QUARTIERS\"").value_or(-1); },
        &parent, true);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(*n, 1);
    EXPECT_TRUE(prompts.calls().empty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ToolkitServiceRunner, AFailedReadIsAlwaysLoggedAndShownOrRaisedAsAsked) {
    struct Case {
        bool with_parent;
        bool required;
        bool box;
    };
    // A box is expected when there is a parent or the read is required. Only the first case, with
    // neither, leaves the log line as the sole sign of the failure.
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "parent " << c.with_parent << ", required " << c.required);
        prompts.reset();
        // A new capture for each case, so that exactly one line is expected each time and not a
        // growing total.
        LogCapture lines;
        bool raised = false;
        // Declared outside the try because a required read throws and assigns nothing; it is then
        // still empty, as it is after a failed optional read.
        std::optional<int> result;
        try {
            // The return type is written out because a body that only throws would otherwise be
            // deduced as void.
            result = query([](db::Session&) -> int { throw std::runtime_error("disque illisible"); },
                           c.with_parent ? &parent : nullptr, c.required);
        } catch (const QueryFailed& e) {
            raised = true;
            EXPECT_STREQ(e.what(), "disque illisible");
            try {
                // Throws the nested cause if there is one and simply returns if not, so the next
                // line is reached only when the cause was lost.
                std::rethrow_if_nested(e);
                ADD_FAILURE() << "the original failure is not kept as the cause";
            } catch (const std::runtime_error& cause) {
                EXPECT_STREQ(cause.what(), "disque illisible");
            }
        }
        EXPECT_FALSE(result.has_value());
        EXPECT_EQ(raised, c.required);
        ASSERT_EQ(lines.lines().size(), 1);
        EXPECT_TRUE(
            lines.lines().front().startsWith(QStringLiteral("Erreur de lecture : disque illisible\n")));
        ASSERT_EQ(prompts.count(PromptKind::Critical), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(prompts.calls()[0].had_parent, c.with_parent);
            EXPECT_EQ(prompts.calls()[0].text,
                      i18n::tr("errors.unexpected",
                               {{QStringLiteral("detail"), QStringLiteral("disque illisible")}}));
        }
    }
}

TEST_F(ToolkitServiceRunner, AReaderRefusalIsShownAsUnexpectedWithItsTechnicalText) {
    // Kept in a variable so that its what() can be compared below. The same kind of exception is a
    // warning without a log line in run_service; query treats it like any other failure, with a
    // critical box and one log line.
    const darsova::BusinessError refusal("errors.field_required",
                                         {{QStringLiteral("field"), QStringLiteral("Nom")}});
    const auto result = query([&](db::Session&) -> int { throw refusal; }, &parent);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
    EXPECT_EQ(prompts.texts(PromptKind::Critical),
              QStringList{i18n::tr("errors.unexpected",
                                   {{QStringLiteral("detail"), QString::fromUtf8(refusal.what())}})});
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(ToolkitServiceRunner, ConfirmIsTheUsersAnswer) {
    // Two answers are queued for three questions: the first two calls use them up in order, and
    // the third counts as unanswered.
    prompts.answer_confirm(true).answer_confirm(false);
    EXPECT_TRUE(confirm(&parent, QStringLiteral("Supprimer ?")));
    EXPECT_FALSE(confirm(&parent, QStringLiteral("Supprimer ?")));
    EXPECT_FALSE(confirm(&parent, QStringLiteral("Supprimer ?")));  // no answer queued: no
    EXPECT_EQ(prompts.unanswered(), 1);
    EXPECT_EQ(prompts.texts(PromptKind::Confirm).size(), 3);
}

// The program's log file in a temporary folder while it exists (the exception hook writes there).
class FileLog {
  public:
    FileLog() {
        ui::log_file::install(std::make_unique<ui::log_file::RotatingFile>(dir_.filePath("darsova.log")));
    }
    // Runs before dir_ is destroyed, so the log file is no longer installed when its folder is
    // removed.
    ~FileLog() { ui::log_file::uninstall(); }
    // The first lines of the entries of one level.
    QStringList entries(const QString& level) const {
        QFile f(dir_.filePath("darsova.log"));
        // A file that cannot be opened looks the same as one without entries. The tests that
        // expect no entry of one level therefore also expect exactly one of another.
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        // Only a line with the level and the logger name, such as " CRITICAL darsova: ", starts an
        // entry; the detail lines under it are left out.
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (line.contains(u' ' + level + QStringLiteral(" darsova: "))) out << line;
        return out;
    }

  private:
    QTemporaryDir dir_;
};

struct SlotFailure {
    const char* name;
    std::function<void(db::Session&)> service;  // called by the slot inside a write session
};

TEST_F(ToolkitServiceRunner, AFailureInASlotIsShownOnceOverItsWindowAndGoesNoFurther) {
    const SlotFailure failures[] = {
        {"constraint", [](db::Session& s) { add_district(s, QStringLiteral("Hay Riad")); }},  // unique name
        {"runtime error", [](db::Session&) { throw std::runtime_error("disque plein"); }},
        {"refusal escaping the slot",
         [](db::Session&) { throw darsova::BusinessError(QStringLiteral("errors.invalid_status")); }},
        {"unknown kind", [](db::Session&) { throw 42; }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        prompts.reset();
        FileLog file;
        QString what;  // the failure's own text; none for a failure of an unknown kind
        bool ran_on = false;
        // Starts as true, the opposite of what is expected, so a slot that never ran cannot pass
        // for one that was stopped.
        bool completed = true;
        QPushButton button(&parent);
        QObject::connect(&button, &QPushButton::clicked, &parent, [&] {
            completed = guarded(&parent, [&] {
                db::session_scope(db::Write, [&](db::Session& s) {
                    add_district(s, QStringLiteral("Agdal"));
                    try {
                        f.service(s);
                    } catch (const std::exception& e) {
                        // The thrown 42 is not a std::exception and passes by this handler, so
                        // what stays empty and the expected box has an empty detail.
                        what = QString::fromUtf8(e.what());
                        throw;
                    }
                });
                ran_on = true;
            });
        });
        button.click();  // a failure escaping the slot would end the test program here

        EXPECT_FALSE(completed);
        EXPECT_FALSE(ran_on);
        EXPECT_EQ(districts(), 1);
        ASSERT_EQ(prompts.calls().size(), 1u);
        // Critical for the BusinessError too: turning a refusal into a warning is the work of
        // run_service, and this slot does not go through it.
        EXPECT_EQ(prompts.calls()[0].kind, PromptKind::Critical);
        EXPECT_EQ(prompts.calls()[0].parent, &parent);
        EXPECT_EQ(prompts.calls()[0].text, i18n::tr("errors.unexpected", {{QStringLiteral("detail"), what}}));
        const QStringList critical = file.entries(QStringLiteral("CRITICAL"));
        ASSERT_EQ(critical.size(), 1);
        EXPECT_TRUE(critical[0].endsWith(QStringLiteral("Exception non gérée")));
        EXPECT_TRUE(file.entries(QStringLiteral("ERROR")).isEmpty());
    }
}

TEST_F(ToolkitServiceRunner, AFailedRequiredReadStopsTheSlotWithoutASecondMessage) {
    FileLog file;
    bool ran_on = false;
    const bool completed = guarded(&parent, [&] {
        // The table does not exist, so query logs an ERROR, shows its box and throws. guarded
        // stops the slot at that exception but adds neither a box nor a CRITICAL entry, unlike for
        // the failures in the test above.
        query([](db::Session& s) { return s.scalar<long long>("SELECT * FROM NO_SUCH_TABLE"); }, &parent,
              true);
        ran_on = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(ran_on);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);  // query's own
    EXPECT_EQ(prompts.calls().size(), 1u);
    EXPECT_EQ(file.entries(QStringLiteral("ERROR")).size(), 1);
    EXPECT_TRUE(file.entries(QStringLiteral("CRITICAL")).isEmpty());

    prompts.reset();
    // The opposite case: a slot that finishes gives true and shows nothing. ran_on was still false
    // until this call.
    EXPECT_TRUE(guarded(&parent, [&] { ran_on = true; }));
    EXPECT_TRUE(ran_on);
    EXPECT_TRUE(prompts.calls().empty());
}

}  // namespace
