// The backup tab: the size and history cells, what each permission enables, the settings as the
// fields show and save them, the backup made now (off the window's thread, without the write lock,
// one at a time), the verification and the restore ending with a new sign-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/backup/backups.h"
#include "darsova/services/backup/reads.h"
#include "darsova/ui/auto_backup.h"
#include "darsova/ui/components/app_events.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/settings/backup_tab.h"
#include "settings_support.h"
#include "settings_view.h"
#include "support/actors.h"
#include "support/language_scope.h"

namespace darsova::testing::settings_ui {

namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::settings::BackupTab;
namespace bs = services::backup;

class BackupTabTest : public SettingsScreenTest {
  protected:
    ui::components::AppContext all() { return context(every_permission()); }
    // Looks the table up again at each call and reads its export rows, so the result is the
    // history as it stands after the latest reload.
    QStringList history_column(const BackupTab& tab, int col) {
        QStringList out;
        const auto [headers, rows] = backup_view(tab).history->rows_for_export();
        for (const auto& r : rows) out << r[col];
        return out;
    }
    // A backup made by the service the way the tab makes it, for the restore and verify tests.
    QString archive() {
        // Three steps: plan in a read session, build the archive with no session open, then record
        // it in a write session, which gives the stored path. The admin actor is used so that a
        // test whose own context lacks the right still gets an archive.
        const auto job = read([&](db::Session& s) { return bs::plan_backup(s, &admin); });
        const auto built = bs::build_archive(job);
        return write([&](db::Session& s) { return bs::record_backup(s, &admin, built).chemin; });
    }
    ScriptedPrompts prompts;
};

// Bytes are divided by 1024 and an exact half goes to the even neighbour: 512 is 0.5 and gives 0,
// 1536 is 1.5 and gives 2, 2560 is 2.5 and also gives 2. Other values go to the nearest: 1234567
// is about 1205.6 and gives 1 206.
TEST(BackupSizeText, KibibytesHalfToEvenWithSpaces) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {{0, "0 Ko"},
                 {512, "0 Ko"},
                 {1023, "1 Ko"},
                 {1536, "2 Ko"},
                 {2560, "2 Ko"},
                 {1234567, "1 206 Ko"},
                 {1073741824, "1 048 576 Ko"}};
    for (const auto& c : cases) EXPECT_EQ(services::backup::reads::size_text(c.bytes), c.text) << c.bytes;
}

// In Arabic the size and the period speak Arabic, and a size stays one number in a right-to-left line.
TEST(BackupSizeText, ArabicUnitsAndAnUnbrokenNumber) {
    // The Arabic catalogue is in force for as long as this object lives, so each text compared
    // below must be asked for within its scope.
    const CatalogueLanguage speaking(QStringLiteral("ar"));
    const QString unit = QString::fromUtf8(" \u0643.\u0628");
    // 22333440 / 1024 is exactly 21810. U+202A opens a left-to-right run and U+202C closes it,
    // which keeps the two groups of digits in order inside a right-to-left line; the unit stays
    // outside the run.
    EXPECT_EQ(services::backup::reads::size_text(22333440),
              QChar(0x202A) + QStringLiteral("21 810") + QChar(0x202C) + unit);
    EXPECT_EQ(services::backup::reads::size_text(0),
              QChar(0x202A) + QStringLiteral("0") + QChar(0x202C) + unit);
    // The suffix of the hours field must not keep the Latin "h" in Arabic.
    EXPECT_FALSE(i18n::tr("settings.backup_hours_suffix").contains(u'h'));
}

// The two rights are independent: the right to restore does not allow a backup or a save of the
// settings, and the right to create does not allow a restore.
TEST_F(BackupTabTest, EachButtonFollowsItsPermission) {
    const struct {
        std::set<QString> permissions;
        bool create, restore;
    } cases[] = {
        {{"parametres.voir"}, false, false},
        {{"parametres.voir", "sauvegardes.creer"}, true, false},
        {{"parametres.voir", "sauvegardes.restaurer"}, false, true},
    };
    for (const auto& c : cases) {
        auto ctx = context(c.permissions);
        BackupTab tab(ctx);
        tab.refresh();
        const auto v = backup_view(tab);
        const QString what = QStringList(c.permissions.begin(), c.permissions.end()).join(' ');
        EXPECT_EQ(v.btn_save->isEnabled(), c.create) << qPrintable(what);
        EXPECT_EQ(v.btn_backup->isEnabled(), c.create) << qPrintable(what);
        EXPECT_EQ(v.btn_restore->isEnabled(), c.restore) << qPrintable(what);
        // The fields stay editable and the harmless actions open to everyone on the page.
        for (QWidget* w : std::initializer_list<QWidget*>{v.folder, v.every, v.keep, v.btn_browse,
                                                          v.btn_verify, v.btn_open})
            EXPECT_TRUE(w->isEnabled() && !w->isHidden())
                << qPrintable(what) << " " << qPrintable(w->objectName());
    }
}

TEST_F(BackupTabTest, SettingsAsStoredAndSaved) {
    const struct {
        const char* hours;  // nullptr: no row
        const char* keep;
        int every_shown, keep_shown;
    } cases[] = {{nullptr, nullptr, 24, 30}, {"", "", 0, 30}, {"900", "0", 720, 1}, {"6", "12", 6, 12}};
    auto ctx = all();
    for (const auto& c : cases) {
        // Clears both rows first, so each case starts from exactly the rows it inserts and a null
        // pointer really means no row.
        exec("DELETE FROM PARAMETRES WHERE cle IN ('sauvegarde.auto_heures', 'sauvegarde.conserver')");
        write([&](db::Session& s) {
            if (c.hours)
                s.exec("INSERT INTO PARAMETRES (cle, valeur) VALUES ('sauvegarde.auto_heures', ?)",
                       QString(c.hours));
            if (c.keep)
                s.exec("INSERT INTO PARAMETRES (cle, valeur) VALUES ('sauvegarde.conserver', ?)",
                       QString(c.keep));
        });
        BackupTab tab(ctx);
        tab.refresh();
        const auto v = backup_view(tab);
        EXPECT_EQ(v.every->value(), c.every_shown) << (c.hours ? c.hours : "none");
        EXPECT_EQ(v.keep->value(), c.keep_shown) << (c.keep ? c.keep : "none");
        EXPECT_TRUE(v.folder->text().isEmpty());
    }

    BackupTab tab(ctx);
    tab.refresh();
    const auto v = backup_view(tab);
    const QString dir = QDir(data_->path()).filePath("ailleurs");
    v.folder->setText("  " + dir + " ");
    // A changed field that is not yet saved makes auto_refresh return false. After the save it
    // returns true again.
    v.every->setValue(0);
    EXPECT_FALSE(tab.auto_refresh()) << "typing in progress is not reloaded away";
    v.btn_save->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("common.saved")});
    // The spaces typed around the folder are removed before it is stored.
    EXPECT_EQ(setting("sauvegarde.dossier"), dir);
    EXPECT_EQ(setting("sauvegarde.auto_heures"), "0");
    EXPECT_TRUE(tab.auto_refresh());
}

TEST_F(BackupTabTest, BackupNowWritesOffTheWindowThreadWithoutTheWriteLock) {
    auto ctx = all();
    BackupTab tab(ctx);
    tab.refresh();
    QPushButton* backup_now = backup_view(tab).btn_backup;
    backup_now->click();
    // Stops the test if the job is not running, because the write and the second click below prove
    // something only while a backup is under way.
    ASSERT_TRUE(ui::components::background_running()) << "the click returns while the archive is written";
    EXPECT_TRUE(ui::backup_writing());
    // Nobody holds the write lock meanwhile: another write commits at once.
    exec("UPDATE PARAMETRES SET valeur = 'Centre' WHERE cle = 'centre.nom'");
    // The second click is refused with a message and not queued: the history has a single row at
    // the end.
    backup_now->click();  // one backup at a time
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("settings.backup_running")});
    ui::components::wait_for_background();
    EXPECT_FALSE(ui::backup_writing());

    const auto rows = read([](db::Session& s) { return bs::list_backups(s); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, "MANUELLE");
    EXPECT_TRUE(rows[0].integrite_ok);
    // Checks the archive file itself as well as the integrity flag stored with its row.
    EXPECT_TRUE(bs::verify_backup(rows[0].chemin).ok);
    // The second message: the first was the refusal of the second click.
    EXPECT_EQ(prompts.texts(PromptKind::Info).value(1),
              tr("settings.backup_done", {{"path", rows[0].chemin}}));
    EXPECT_EQ(history_column(tab, 1), QStringList{tr("settings.backup_MANUELLE")});
    EXPECT_EQ(history_column(tab, 2), QStringList{QFileInfo(rows[0].chemin).fileName()});
    EXPECT_EQ(history_column(tab, 0), QStringList{rows[0].horodatage.toString("dd/MM/yyyy HH:mm")});
    EXPECT_EQ(history_column(tab, 4), QStringList{tr("common.yes")});
}

TEST_F(BackupTabTest, PlanAndRecordEachDemandTheRight) {
    auto ctx = context({"parametres.voir"});
    EXPECT_THROW(read([&](db::Session& s) { return bs::plan_backup(s, &ctx.actor); }), PermissionDenied);
    // Planned by the admin, so that the attempt below gets past this step and meets the check made
    // when the backup is recorded.
    const auto job = read([&](db::Session& s) { return bs::plan_backup(s, &admin); });
    EXPECT_TRUE(job.archive.startsWith(QDir(data_->path()).filePath("backups"))) << qPrintable(job.archive);
    // Building takes no actor and so can't check a right itself; the checks stand before it, in
    // the plan, and after it, in the record.
    const auto built = bs::build_archive(job);
    EXPECT_THROW(write([&](db::Session& s) { return bs::record_backup(s, &ctx.actor, built); }),
                 PermissionDenied);
    // The refused record leaves no row in the history.
    EXPECT_TRUE(read([](db::Session& s) { return bs::list_backups(s); }).empty());
}

TEST_F(BackupTabTest, VerifyShowsTheResultWithTheManifestLine) {
    // The right to see the page is enough to verify an archive.
    auto ctx = context({"parametres.voir"});
    BackupTab tab(ctx);
    tab.refresh();
    QPushButton* verify = backup_view(tab).btn_verify;
    const QString good = archive();
    const QString bad = QDir(data_->path()).filePath("pas_une_archive.zip");
    {
        // The inner block closes the file, so its content is on disk before the check reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a zip");
    }
    // The answers are used in order, one for each click: the bad file, the good one, then a
    // cancelled dialog.
    prompts.answer_file(bad).answer_file(good).answer_file(std::nullopt);
    // Checked off the window's thread: each result is said once the check has finished.
    verify->click();
    ui::components::wait_for_background();
    verify->click();
    ui::components::wait_for_background();
    verify->click();  // cancelled: nothing said
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("backup.invalid_archive", {{"path", bad}})});
    const auto manifest = bs::verify_backup(good).manifest;
    // The stamp as the program writes dates and times, never the stored "2025-06-20T09:07:30".
    const QString stamp = QString::fromStdString(manifest["date"].get<std::string>());
    const QString shown = ui::components::fmt_datetime(QDateTime::fromString(stamp, Qt::ISODateWithMs));
    // A stamp that could not be parsed might give an empty text, and the check for a "T" would
    // then pass without proving anything.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains('T'));
    const QString line = tr("settings.manifest_line", {{"date", shown}, {"type", "MANUELLE"}, {"files", 0}});
    // Exactly one message for three clicks: the bad file gave a warning and the cancelled dialog
    // nothing.
    EXPECT_EQ(prompts.texts(PromptKind::Info),
              QStringList{tr("backup.verified", {{"path", good}}) + "\n" + line});
    EXPECT_EQ(prompts.calls(PromptKind::OpenFile)[0].extra, "Darsova (*.zip)");
}

TEST_F(BackupTabTest, RestoreAsksThenEndsWithANewSignIn) {
    auto ctx = all();
    // Made before the name changes, so the archive holds an empty "centre.nom" while the database
    // holds "Après". That difference shows below whether the restore took place.
    const QString good = archive();
    exec("UPDATE PARAMETRES SET valeur = 'Après' WHERE cle = 'centre.nom'");
    QWidget window;
    // The window is the tab's parent and deletes it, so the test must not.
    auto* tab = new BackupTab(ctx, &window);
    QPushButton* restore = backup_view(*tab).btn_restore;
    int restarts = 0;
    // As the main window follows its context: queued.
    QObject::connect(
        ctx.events.get(), &ui::components::AppEvents::data_restored, &window, [&] { ++restarts; },
        Qt::QueuedConnection);

    const QString missing = QDir(data_->path()).filePath("absente.zip");
    prompts.answer_file(missing);
    restore->click();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.file_missing", {{"path", missing}})});
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 0) << "a failed verification asks nothing";

    // The archive passes the check, the question is asked and the answer is no: the current data
    // stays and no new sign-in is requested.
    prompts.answer_file(good).answer_confirm(false);
    restore->click();
    ui::components::wait_for_background();
    EXPECT_EQ(setting("centre.nom"), "Après");
    // The backup's date and time as the rest of the program writes them.
    const QString stamp = QString::fromStdString(bs::verify_backup(good).manifest["date"].get<std::string>());
    EXPECT_EQ(
        prompts.texts(PromptKind::Confirm),
        QStringList{
            tr("settings.confirm_restore",
               {{"date", ui::components::fmt_datetime(QDateTime::fromString(stamp, Qt::ISODateWithMs))}})});
    EXPECT_FALSE(prompts.texts(PromptKind::Confirm)[0].contains(stamp));
    EXPECT_EQ(restarts, 0);

    prompts.answer_file(good).answer_confirm(true);
    restore->click();
    ui::components::wait_for_background();
    EXPECT_EQ(setting("centre.nom"), "") << "the archive's data is back";
    ASSERT_EQ(prompts.count(PromptKind::Info), 1);
    // Only the text before the first placeholder is compared, since the rest of the message
    // depends on values this test does not know.
    EXPECT_TRUE(
        prompts.texts(PromptKind::Info)[0].startsWith(tr("settings.restore_done").section('{', 0, 0)));
    // Asked for once the slot has returned: the window that is replaced holds the tab.
    EXPECT_EQ(restarts, 0);
    // Runs the pending events, which delivers the queued signal. A total of exactly 1 also shows
    // that neither the missing file nor the declined question sent one.
    settle();
    EXPECT_EQ(restarts, 1);
}

}  // namespace
}  // namespace darsova::testing::settings_ui
