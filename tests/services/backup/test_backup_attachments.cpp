// Where the archives go never decides which attachments they hold, and an archive that lacks a
// file its database names is not sound. A secretary picks a home folder or a drive's root: the
// data folder then lies inside the backup folder.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "darsova/services/settings/settings.h"
#include "test_backup_support.h"

namespace darsova {
namespace {

using namespace testing::backup;
using models::Sauvegarde;

const std::vector<std::string> kEveryAttachment = {"attachments/centre/logo.png",
                                                   "attachments/depenses/2025/20250110_093000_facture.pdf",
                                                   "attachments/personnel/contrat.jpg"};

class BackupAttachmentsTest : public testing::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A data folder two levels below a folder of the test's own, so that its parent and the
        // folder above it can both be chosen.
        home_ = QDir(data_->path()).filePath(QStringLiteral("maison"));
        qputenv("DARSOVA_DATA_DIR", QDir(home_).filePath(QStringLiteral("centre/donnees")).toUtf8());
        actor_ = write([](db::Session& s) {
            return make_actor(s,
                              {QStringLiteral("sauvegardes.creer"), QStringLiteral("sauvegardes.restaurer")});
        });
        for (const auto& name : kEveryAttachment)
            write_file(QDir(data()).filePath(QString::fromStdString(name)), "contenu");
        write([&](db::Session& s) {
            services::settings::store_setting(s, QStringLiteral("centre.logo"),
                                              QStringLiteral("centre/logo.png"));
            s.exec(
                "INSERT INTO \"DEPENSES\" (date_depense, montant, categorie_id, justificatif, "
                "utilisateur_id, "
                "statut) VALUES ('2025-01-10', 100, (SELECT MIN(id) FROM \"CATEGORIES_DEPENSES\"), ?, ?, "
                "'ACTIVE')",
                QStringLiteral("depenses/2025/20250110_093000_facture.pdf"), actor_.id);
        });
    }
    QString data() const { return config_data_dir(); }
    static QString config_data_dir() { return QString::fromUtf8(qgetenv("DARSOVA_DATA_DIR")); }
    // The attachment entries of an archive, in its order.
    static std::vector<std::string> attachment_entries(const QString& archive) {
        std::vector<std::string> out;
        for (const auto& name : entry_names(archive))
            if (name.rfind("attachments/", 0) == 0) out.push_back(name);
        std::sort(out.begin(), out.end());
        return out;
    }
    void choose_folder(const QString& folder) {
        write([&](db::Session& s) { services::settings::save_backup_settings(s, actor_, folder, 1, 30); });
    }
    // "Backup now" as the backup tab runs it: planned, written off the window's thread, recorded.
    Sauvegarde backup_now() {
        const auto job = read([&](db::Session& s) { return bs::plan_backup(s, &actor_); });
        const auto built = bs::build_archive(job);
        return write([&](db::Session& s) { return bs::record_backup(s, &actor_, built); });
    }
    Sauvegarde automatic() {
        const auto made = write([](db::Session& s) { return bs::run_auto_backup(s); });
        EXPECT_TRUE(made.has_value());
        return made.value_or(Sauvegarde{});
    }
    QString home_;
    Actor actor_;
};

TEST_F(BackupAttachmentsTest, BackupFolderHoldingTheDataFolderArchivesEveryAttachment) {
    clock::FixedClock at(QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
    const QString folders[] = {data(), QDir(home_).filePath(QStringLiteral("centre")), home_};
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        choose_folder(folder);
        for (int round = 0; round < 2; ++round) {  // the second archives beside the first
            at.advance_secs(3600);
            const Sauvegarde now = backup_now();
            EXPECT_EQ(QFileInfo(now.chemin).absolutePath(), folder);
            EXPECT_TRUE(now.integrite_ok);
            EXPECT_EQ(attachment_entries(now.chemin), kEveryAttachment);
            const Sauvegarde autom = automatic();
            EXPECT_EQ(QFileInfo(autom.chemin).absolutePath(), folder);
            EXPECT_EQ(attachment_entries(autom.chemin), kEveryAttachment);
            const auto manifest = Json::parse(read_entry(autom.chemin, "manifest.json").toStdString());
            EXPECT_EQ(manifest.at("pieces_jointes"), kEveryAttachment.size());
        }
    }
}

// A folder stored by an earlier version, whatever it is, is used as it stands.
TEST_F(BackupAttachmentsTest, StoredFolderAboveTheDataFolderGivesEveryAttachmentNextTime) {
    write([&](db::Session& s) {
        services::settings::store_setting(s, QStringLiteral("sauvegarde.dossier"), home_);
    });
    clock::FixedClock at(QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
    EXPECT_EQ(attachment_entries(automatic().chemin), kEveryAttachment);
    at.advance_secs(3600);
    EXPECT_EQ(attachment_entries(backup_now().chemin), kEveryAttachment);
}

// Archives kept among the attachments by an earlier version are the one thing left out.
TEST_F(BackupAttachmentsTest, ArchivesStoredAmongTheAttachmentsAreLeftOutAndNothingElse) {
    const QString attachments = QDir(data()).filePath(QStringLiteral("attachments"));
    clock::FixedClock at(QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
    for (const QString& folder : {attachments, attachments + QStringLiteral("/sauvegardes")}) {
        SCOPED_TRACE(folder.toStdString());
        write([&](db::Session& s) {
            services::settings::store_setting(s, QStringLiteral("sauvegarde.dossier"), folder);
        });
        at.advance_secs(3600);
        backup_now();
        at.advance_secs(3600);
        EXPECT_EQ(attachment_entries(backup_now().chemin), kEveryAttachment);
    }
}

TEST_F(BackupAttachmentsTest, ArchiveLackingAnAttachmentOfItsDatabaseIsNotVerified) {
    const QString archive = backup_now().chemin;
    ASSERT_TRUE(bs::verify_backup(archive).ok);
    for (const auto& name : kEveryAttachment) {
        if (name == "attachments/personnel/contrat.jpg") continue;  // named by no row
        SCOPED_TRACE(name);
        const QString copy = QDir(home_).filePath(QStringLiteral("copie.zip"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(archive, copy));
        edit_archive(copy, {{name, std::nullopt}});
        const auto checked = bs::verify_backup(copy);
        EXPECT_FALSE(checked.ok);
        EXPECT_EQ(checked.key, QStringLiteral("backup.attachment_missing"));
        EXPECT_EQ(checked.manifest.at("application"), "Darsova");
    }
    // A file no row names may be missing: it is not one of the database's attachments.
    const QString copy = QDir(home_).filePath(QStringLiteral("sans_contrat.zip"));
    ASSERT_TRUE(QFile::copy(archive, copy));
    edit_archive(copy, {{"attachments/personnel/contrat.jpg", std::nullopt}});
    EXPECT_TRUE(bs::verify_backup(copy).ok);
}

// A row whose file was already gone from the data folder: the archive says so, and stays sound
// (every later backup would fail otherwise); an archive made without that list is not.
TEST_F(BackupAttachmentsTest, FileMissingFromTheDataFolderIsListedAndTheArchiveStaysSound) {
    ASSERT_TRUE(QFile::remove(QDir(data()).filePath(QStringLiteral("attachments/centre/logo.png"))));
    const Sauvegarde row = backup_now();
    EXPECT_TRUE(row.integrite_ok);
    auto manifest = Json::parse(read_entry(row.chemin, "manifest.json").toStdString());
    EXPECT_EQ(manifest.at("pieces_absentes"), Json::array({"centre/logo.png"}));
    manifest.erase("pieces_absentes");
    edit_archive(row.chemin, {{"manifest.json", QByteArray::fromStdString(manifest.dump(2))}});
    EXPECT_EQ(bs::verify_backup(row.chemin).key, QStringLiteral("backup.attachment_missing"));
}

}  // namespace
}  // namespace darsova
