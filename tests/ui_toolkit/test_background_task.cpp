// Long work off the window's thread: the result handed back on the window's thread, one task at a
// time, a cancel that unwinds and says nothing, failures shown as a write's are, reads that cannot
// write; and a document built that way, whose file reaches its path only once its journal record
// committed (off the window's thread too), and never after a cancel or a failed record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "darsova/foundation/errors.h"
#include "darsova/foundation/progress.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "support/actors.h"
#include "support/screens/screen_events.h"
#include "support/test_database.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using darsova::testing::LogCapture;

class ToolkitBackgroundTask : public darsova::testing::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        actor = write([](db::Session& s) { return darsova::testing::make_actor(s, {}); });
        // A temporary folder of this test's own: other tests running meanwhile stage documents too.
        previous_tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
    }
    void TearDown() override {
        wait_for_background();
        qputenv("TMPDIR", previous_tmp);
        DatabaseTest::TearDown();
    }
    long long audits(const char* action) {
        return read([&](db::Session& s) {
            return s
                .scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = ?", QString(action))
                .value_or(0);
        });
    }
    // Temporary files of documents being built.
    static int staged_files() {
        return static_cast<int>(QDir(QDir::tempPath())
                                    .entryList({QStringLiteral("darsova-document-*.part")}, QDir::Files)
                                    .size());
    }
    // The user's click on the progress dialog's Cancel button.
    void click_cancel() {
        auto* dialog = parent.findChild<QProgressDialog*>("background_progress");
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        button->click();
    }

    QTemporaryDir tmp;
    QByteArray previous_tmp;
    services::Actor actor;
    ScriptedPrompts prompts;
    LogCapture log;
    QWidget parent;
};

TEST_F(ToolkitBackgroundTask, WorkRunsOnItsOwnThreadAndItsResultComesBackOnTheWindowsThread) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<QThread*> worked_on{nullptr};
    QThread* done_on = nullptr;
    int result = 0;
    ASSERT_TRUE(run_in_background(
        &parent, {QStringLiteral("travail"), false},
        [released, &worked_on] {
            worked_on = QThread::currentThread();
            released.wait();
            return 42;
        },
        [&](int value) {
            done_on = QThread::currentThread();
            result = value;
        }));
    // The window's thread goes on while the work waits; a second task is refused meanwhile.
    darsova::testing::settle();
    EXPECT_TRUE(background_running());
    EXPECT_EQ(result, 0);
    bool second_ran = false;
    EXPECT_FALSE(run_in_background(
        &parent, {QStringLiteral("autre"), false}, [] { return 1; }, [&](int) { second_ran = true; }));
    ASSERT_EQ(prompts.count(PromptKind::Info), 1);
    EXPECT_EQ(prompts.calls(PromptKind::Info)[0].text, i18n::tr("common.task_running"));

    release.set_value();
    wait_for_background();
    EXPECT_FALSE(background_running());
    EXPECT_EQ(result, 42);
    EXPECT_NE(worked_on.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(done_on, QCoreApplication::instance()->thread());
    EXPECT_FALSE(second_ran);
    // Handed over once: the queued notice of the finished thread changes nothing more.
    result = 0;
    darsova::testing::settle();
    EXPECT_EQ(result, 0);
}

// The program's theme is a style sheet, set again when the language changes or a restore rebuilds
// the window: the style sheet machinery must hear that a finished task's dialog is gone.
TEST_F(ToolkitBackgroundTask, AStyleSheetSetAfterTheWindowWentFindsNothingLeftOfATasksDialog) {
    const QString sheet = static_cast<QApplication*>(QCoreApplication::instance())->styleSheet();
    static_cast<QApplication*>(QCoreApplication::instance())
        ->setStyleSheet(QStringLiteral("QProgressDialog { background: white; }"));
    {
        QWidget window;
        window.show();
        ASSERT_TRUE(run_in_background(
            &window, {QStringLiteral("long"), false},
            [] {
                QThread::msleep(700);
                return 1;
            },
            [](int) {}));
        while (background_running()) darsova::testing::settle();  // shown (and styled) meanwhile
    }
    // What the freed dialog held is soon someone else's.
    std::vector<std::unique_ptr<QObject>> churn;
    for (int i = 0; i < 20000; ++i) churn.push_back(std::make_unique<QObject>());
    churn.clear();
    static_cast<QApplication*>(QCoreApplication::instance())
        ->setStyleSheet(QStringLiteral("QProgressDialog { background: black; }"));
    static_cast<QApplication*>(QCoreApplication::instance())->setStyleSheet(sheet);
    SUCCEED();
}

TEST_F(ToolkitBackgroundTask, APageGoneBeforeTheEndGetsNothingAndTheNextTaskRuns) {
    std::promise<void> release;
    auto released = release.get_future().share();
    bool done = false;
    {
        auto page = std::make_unique<QWidget>();
        ASSERT_TRUE(run_in_background(
            page.get(), {QStringLiteral("document"), true},
            [released] {
                released.wait();
                return 1;
            },
            [&](int) { done = true; }));
    }  // the page, its progress dialog and its timer go while the work runs
    release.set_value();
    // Handed over by the event loop alone (bounded, so that a task never handed over fails here).
    for (int i = 0; i < 10000 && background_running(); ++i) {
        darsova::testing::settle();
        QThread::msleep(1);
    }
    ASSERT_FALSE(background_running());
    EXPECT_FALSE(done);
    int next = 0;
    ASSERT_TRUE(run_in_background(
        &parent, {QStringLiteral("suivant"), false}, [] { return 7; }, [&](int v) { next = v; }));
    wait_for_background();
    EXPECT_EQ(next, 7);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(ToolkitBackgroundTask, AReloadAskedForWhileItsPageReadsRunsAfterItAndOnlyTheLastIsShown) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<int> shown;
    const BackgroundOptions reload{.label = QStringLiteral("liste"), .reload = true};
    const auto ask = [&](int n, bool wait) {
        return run_in_background(
            &parent, reload,
            [n, wait, released] {
                if (wait) released.wait();
                return n;
            },
            [&](int v) { shown.push_back(v); });
    };
    ASSERT_TRUE(ask(1, true));
    EXPECT_TRUE(ask(2, false));  // queued behind the first, then replaced by the third
    EXPECT_TRUE(ask(3, false));
    QWidget other;
    EXPECT_FALSE(run_in_background(
        &other, reload, [] { return 9; }, [&](int v) { shown.push_back(v); }));
    release.set_value();
    wait_for_background();
    // The first read is out of date once another is asked for: its result is not shown.
    EXPECT_EQ(shown, std::vector<int>{3});
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("common.task_running")});
}

TEST_F(ToolkitBackgroundTask, AReadThatFailsOnceAReloadIsAskedForSaysNothingOfItsFailure) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<int> shown;
    const BackgroundOptions reload{.label = QStringLiteral("liste"), .reload = true};
    ASSERT_TRUE(run_in_background(
        &parent, reload,
        [released]() -> int {
            released.wait();
            throw std::runtime_error("lecture");
        },
        [&](int v) { shown.push_back(v); }));
    EXPECT_TRUE(run_in_background(
        &parent, reload, [] { return 2; }, [&](int v) { shown.push_back(v); }));
    release.set_value();
    wait_for_background();
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
}

TEST_F(ToolkitBackgroundTask, ACancelUnwindsTheWorkAndSaysNothing) {
    std::atomic<bool> started{false};
    bool done = false;
    ASSERT_TRUE(run_in_background(
        &parent, {QStringLiteral("document"), true},
        [&started] {
            started = true;
            for (;;) {
                progress::advance(1, 10);
                QThread::msleep(1);
            }
            return 0;
        },
        [&](int) { done = true; }));
    while (!started) QThread::msleep(1);
    click_cancel();
    wait_for_background();
    EXPECT_FALSE(done);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(ToolkitBackgroundTask, FailuresAreShownAsAWritesAreAndTheReadCannotWrite) {
    const struct {
        const char* what;
        std::function<int()> work;
        PromptKind shown;
    } cases[] = {
        {"business refusal", []() -> int { throw BusinessError(QStringLiteral("errors.invalid_date")); },
         PromptKind::Warn},
        {"unexpected failure", []() -> int { throw std::runtime_error("disque plein"); },
         PromptKind::Critical},
        {"write inside the read",
         [] {
             return read_off_thread([](db::Session& s) {
                 s.exec("INSERT INTO \"QUARTIERS\" (nom_fr, nom_ar, actif) VALUES ('Agdal', 'Agdal', 1)");
                 return 1;
             });
         },
         PromptKind::Critical},
    };
    for (const auto& c : cases) {
        ScriptedPrompts seen;
        bool done = false;
        ASSERT_TRUE(
            run_in_background(&parent, {QStringLiteral("x"), false}, c.work, [&](int) { done = true; }));
        wait_for_background();
        EXPECT_FALSE(done) << c.what;
        ASSERT_EQ(seen.calls().size(), 1u) << c.what;
        EXPECT_EQ(seen.calls()[0].kind, c.shown) << c.what;
        if (QString(c.what).startsWith("write")) {
            EXPECT_TRUE(seen.calls()[0].text.contains("readonly"));
        }
    }
    EXPECT_EQ(read([](db::Session& s) {
                  return s.scalar<long long>("SELECT COUNT(*) FROM \"QUARTIERS\" WHERE nom_fr = 'Agdal'")
                      .value_or(0);
              }),
              0);
    // The refused write left the pooled connection able to write again.
    EXPECT_NO_THROW(write([](db::Session& s) {
        s.exec("INSERT INTO \"QUARTIERS\" (nom_fr, nom_ar, actif) VALUES ('Agdal', 'Agdal', 1)");
    }));
}

// A document of one line, journalled as the program's documents are, whose file is written while
// `wait` holds it; `written` is raised once the file is there.
std::function<QString(db::Session&, const QString&)> small_document(const services::Actor& actor,
                                                                    std::shared_future<void> wait,
                                                                    std::atomic<bool>* written = nullptr) {
    return [actor, wait, written](db::Session& s, const QString& path) {
        reports::write_document(
            s, actor, path,
            [&](const QString& temporary) {
                QFile f(temporary);
                if (!f.open(QIODevice::WriteOnly) || f.write("contenu") != 7)
                    throw std::runtime_error("write");
                f.close();
                if (written) *written = true;
                wait.wait();
                progress::check();
            },
            {QStringLiteral("IMPRESSION"), QStringLiteral("ELEVES"), {}, Json{{"document", "essai"}}});
        return path;
    };
}

TEST_F(ToolkitBackgroundTask, ADocumentReachesItsPathOnlyOnceItsRecordCommitted) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("essai.pdf"));
    const int staged_before = staged_files();
    std::promise<void> release;
    std::atomic<bool> written{false};
    prompts.answer_file(target);
    print_pdf(&parent, QStringLiteral("Essai"), QStringLiteral("essai"),
              small_document(actor, release.get_future().share(), &written));
    while (!written) QThread::msleep(1);
    darsova::testing::settle();
    // Built but not recorded: neither the file nor its record exists yet, and reading goes on.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(audits("IMPRESSION"), 0);
    EXPECT_EQ(staged_files(), staged_before + 1);
    release.set_value();
    wait_for_background();
    ASSERT_TRUE(QFile::exists(target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("contenu"));
    EXPECT_EQ(audits("IMPRESSION"), 1);
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl), QStringList{QUrl::fromLocalFile(target).toString()});
    EXPECT_EQ(staged_files(), staged_before);
}

// A desktop with no PDF viewer: the user is told where the file was written and offered its
// folder; when even the folder does not open, where the folder is.
TEST_F(ToolkitBackgroundTask, ADocumentNoProgramOpensSaysWhereItIsAndOffersItsFolder) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("bulletin.pdf"));
    const QString folder = QFileInfo(target).absolutePath();
    std::promise<void> release;
    release.set_value();
    std::atomic<bool> written{false};
    prompts.answer_file(target).answer_open(false).answer_confirm(true).answer_open(true);
    print_pdf(&parent, QStringLiteral("Bulletin"), QStringLiteral("bulletin"),
              small_document(actor, release.get_future().share(), &written));
    wait_for_background();
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(prompts.texts(PromptKind::Confirm),
              QStringList{darsova::i18n::tr("common.document_not_opened", {{"path", target}})});
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl),
              (QStringList{QUrl::fromLocalFile(target).toString(), QUrl::fromLocalFile(folder).toString()}));

    // Neither the file nor its folder opens: where the folder is, said once.
    prompts.reset();
    QFile::remove(target);
    std::promise<void> again;
    again.set_value();
    written = false;
    prompts.answer_file(target).answer_open(false).answer_confirm(true).answer_open(false);
    print_pdf(&parent, QStringLiteral("Bulletin"), QStringLiteral("bulletin"),
              small_document(actor, again.get_future().share(), &written));
    wait_for_background();
    EXPECT_EQ(prompts.texts(PromptKind::Info),
              QStringList{darsova::i18n::tr("common.folder_not_opened", {{"folder", folder}})});
    EXPECT_EQ(prompts.unanswered(), 0);
}

TEST_F(ToolkitBackgroundTask, ACancelledOrUnrecordedDocumentLeavesNoFileAndNoRecord) {
    QTemporaryDir dir;
    const int staged_before = staged_files();
    for (const bool cancel : {true, false}) {
        const QString target =
            dir.filePath(cancel ? QStringLiteral("annule.pdf") : QStringLiteral("refuse.pdf"));
        std::promise<void> release;
        ScriptedPrompts seen;
        seen.answer_file(target);
        print_pdf(&parent, QStringLiteral("Essai"), QStringLiteral("essai"),
                  small_document(actor, release.get_future().share()));
        if (cancel) {
            click_cancel();
        } else {
            // The journal cannot take the record: its write fails.
            write([](db::Session& s) { s.exec("ALTER TABLE \"JOURNAL_AUDIT\" RENAME TO journal_hidden"); });
        }
        release.set_value();
        wait_for_background();
        if (!cancel)
            write([](db::Session& s) { s.exec("ALTER TABLE journal_hidden RENAME TO \"JOURNAL_AUDIT\""); });
        EXPECT_FALSE(QFile::exists(target)) << cancel;
        EXPECT_EQ(audits("IMPRESSION"), 0) << cancel;
        EXPECT_EQ(seen.count(PromptKind::OpenUrl), 0) << cancel;
        EXPECT_EQ(seen.count(PromptKind::Critical), cancel ? 0 : 1) << cancel;
        EXPECT_EQ(staged_files(), staged_before) << cancel;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << cancel;
    }
}

TEST_F(ToolkitBackgroundTask, ADocumentsRecordWaitingForAnotherWritersLockLeavesTheWindowFree) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("attente.pdf"));
    // Another workstation's write holds the lock until the window, free meanwhile, lets it go.
    std::promise<void> locked, let_go;
    std::atomic<bool> held_too_long{false};
    std::thread other([&] {
        db::session_scope(db::Write, [&](db::Session& s) {
            s.exec("CREATE TABLE autre_poste(x INTEGER)");
            locked.set_value();
            held_too_long =
                let_go.get_future().wait_for(std::chrono::seconds(3)) == std::future_status::timeout;
        });
    });
    locked.get_future().wait();
    std::promise<void> release;
    release.set_value();
    std::atomic<bool> written{false};
    prompts.answer_file(target);
    print_pdf(&parent, QStringLiteral("Essai"), QStringLiteral("attente"),
              small_document(actor, release.get_future().share(), &written));
    while (!written) QThread::msleep(1);
    // Half a second of the window's events while the built document waits for its record.
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 500) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_TRUE(background_running());
    EXPECT_FALSE(QFile::exists(target));
    let_go.set_value();
    other.join();
    EXPECT_FALSE(held_too_long) << "the window's thread waited for the lock";
    wait_for_background();
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(audits("IMPRESSION"), 1);
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
}

// A document whose reader opens a row before it is written (as a pay month is opened on first view),
// built in a write session: `built_on` is the thread that built it.
std::function<QString(db::Session&, const QString&)> opening_document(const services::Actor& actor,
                                                                      std::shared_future<void> wait,
                                                                      std::atomic<bool>* written,
                                                                      std::atomic<QThread*>* built_on) {
    return [actor, wait, written, built_on, inner = small_document(actor, wait, written)](
               db::Session& s, const QString& path) {
        *built_on = QThread::currentThread();
        s.exec("INSERT INTO ouvertures(mois) VALUES ('2026-12')");
        return inner(s, path);
    };
}

TEST_F(ToolkitBackgroundTask, ADocumentThatOpensRowsIsBuiltOffTheWindowsThreadAndKeepsThemOnlyWithIt) {
    write([](db::Session& s) { s.exec("CREATE TABLE ouvertures(mois TEXT)"); });
    const auto opened = [&] {
        return read([](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM ouvertures").value_or(0);
        });
    };
    QTemporaryDir dir;
    const int staged_before = staged_files();
    for (const bool cancel : {true, false}) {
        const QString target =
            dir.filePath(cancel ? QStringLiteral("annule.pdf") : QStringLiteral("mois.pdf"));
        std::promise<void> release;
        std::atomic<bool> written{false};
        std::atomic<QThread*> built_on{nullptr};
        ScriptedPrompts seen;
        seen.answer_file(target);
        print_pdf(&parent, QStringLiteral("Essai"), QStringLiteral("mois"),
                  opening_document(actor, release.get_future().share(), &written, &built_on),
                  BuildSession::Write);
        while (!written) QThread::msleep(1);
        darsova::testing::settle();
        // The window's thread goes on painting and reading while the document is built.
        EXPECT_TRUE(background_running()) << cancel;
        EXPECT_NE(built_on.load(), QThread::currentThread()) << cancel;
        EXPECT_EQ(opened(), 0) << cancel;
        EXPECT_NE(parent.findChild<QProgressDialog*>("background_progress"), nullptr) << cancel;
        if (cancel) click_cancel();
        release.set_value();
        wait_for_background();
        // Kept: the row, the file and its record together. Cancelled: none of them.
        EXPECT_EQ(QFile::exists(target), !cancel) << cancel;
        EXPECT_EQ(opened(), cancel ? 0 : 1) << cancel;
        EXPECT_EQ(audits("IMPRESSION"), cancel ? 0 : 1) << cancel;
        EXPECT_EQ(seen.count(PromptKind::OpenUrl), cancel ? 0 : 1) << cancel;
        EXPECT_EQ(seen.count(PromptKind::Critical), 0) << cancel;
        EXPECT_EQ(staged_files(), staged_before) << cancel;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("mois.pdf")});
}

}  // namespace
