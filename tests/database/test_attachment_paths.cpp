// Stored attachment paths: relative to the attachments folder, found under the current one, the
// absolute paths of another data folder brought to that form by the migration, and the name of a
// file that must promise what its content is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "darsova/config.h"
#include "darsova/database/attachment_files.h"
#include "darsova/database/engine.h"
#include "darsova/database/migrate.h"
#include "darsova/foundation/errors.h"
#include "support/test_database.h"

namespace darsova {
namespace {

const QByteArray kPdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
// The length is given because the bytes include zeros, at which a QByteArray built from a plain C
// string would end.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10);

// The ASSERT macro returns from the enclosing function, so this helper has to return void, and a
// failed open ends put but not the test that called it.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The test creates none of the files named here, so the expected forms rest on the text of the
// paths.
TEST(AttachmentPaths, RelativeFormOfPathsWrittenOnAnyComputer) {
    const struct {
        const char* stored;
        const char* relative;  // nullptr: left as it is
    } cases[] = {
        {"/home/amal/.local/share/Darsova/attachments/depenses/2025/f.pdf", "depenses/2025/f.pdf"},
        {"C:\\Users\\Amal\\AppData\\Local\\Darsova\\attachments\\chauffeurs\\3\\permis.jpg",
         "chauffeurs/3/permis.jpg"},
        {"D:/Darsova/Attachments/centre/logo.png", "centre/logo.png"},
        {"\\\\serveur\\partage\\Darsova\\attachments\\personnel\\7\\cin.pdf", "personnel/7/cin.pdf"},
        // The last "attachments" part decides: a data folder may itself lie under such a name.
        {"/srv/attachments/Darsova/attachments/centre/logo.png", "centre/logo.png"},
        {"/home/amal/Attachments/x.pdf", nullptr},  // letter case counts outside Windows
        {"/home/amal/attachments", nullptr},
        {"/home/amal/attachments/../.ssh/id_rsa", nullptr},
        {"/tmp/elsewhere/x.pdf", nullptr},
        {"depenses/2025/f.pdf", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto got = db::relative_attachment_form(QString::fromUtf8(c.stored));
        // A path to be left alone must give no value at all, not an empty text. The message
        // dereferences got only when the check fails, and then it holds a value.
        if (c.relative)
            EXPECT_EQ(got, QString::fromUtf8(c.relative));
        else
            EXPECT_FALSE(got.has_value()) << got->toStdString();
    }
}

class AttachmentFilesTest : public testing::DatabaseTest {
  protected:
    QString root() const { return db::attachments_root(); }
    // The name may carry a folder of its own, such as "105/scan.exe", since put creates the
    // folders on the way.
    QString source(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(data_->path()).filePath(QStringLiteral("sources/") + name);
        put(path, bytes);
        return path;
    }
    // Stores src from within a write session and returns the path to keep in the database. The
    // callback turns a number into a file name: 1 with "scan.pdf" gives "1_scan.pdf". A refusal
    // comes out as the exception that the test below catches.
    QString stage(const QString& src) {
        const QString name = QFileInfo(src).fileName();
        return write([&](db::Session& s) {
            return db::stage_attachment(s, src, QDir(root()).filePath(QStringLiteral("depenses/2025")),
                                        [&](int n) { return QString::number(n) + u'_' + name; });
        });
    }
    // The mark "<null>" stands in when the query yields no value, so a lost path shows up in the
    // failed comparison and cannot pass for an empty text.
    QString sql_text(const char* sql) {
        return read(
            [&](db::Session& s) { return s.scalar<QString>(sql).value_or(QStringLiteral("<null>")); });
    }
};

// The desktop opens a file by its name: "scan.bat" that begins with "%PDF-" would run.
TEST_F(AttachmentFilesTest, OnlyADocumentNameWhoseContentMatchesIsStored) {
    // Both halves must agree: a PDF content does not save the name "scan.bat", and "photo.jpg"
    // holding PNG bytes is refused although each is an accepted kind. The last suffix decides for
    // "scan.pdf.bat", and letter case does not count, as "SCAN.PDF" shows.
    const struct {
        const char* name;
        QByteArray bytes;
        bool stored;
    } cases[] = {
        {"scan.pdf", kPdf, true},      {"SCAN.PDF", kPdf, true},    {"photo.png", kPng, true},
        {"photo.jpg", kJpeg, true},    {"photo.JPEG", kJpeg, true}, {"scan.bat", kPdf, false},
        {"scan.pdf.bat", kPdf, false}, {"scan.exe", kPng, false},   {"scan", kPdf, false},
        {"photo.jpg", kPng, false},    {"photo.png", kPdf, false},  {"scan.pdf", "MZ\x90", false},
    };
    int kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each stored case gets its own source folder, 0 to 4, so "scan.pdf" and "SCAN.PDF" stay
        // apart on a disk that ignores letter case. The refused cases come after five stored ones
        // and share folder 105, where their names all differ.
        const QString src = source(QStringLiteral("%1/").arg(kept + 100 * !c.stored) + c.name, c.bytes);
        if (c.stored) {
            const QString stored = stage(src);
            EXPECT_TRUE(QDir::isRelativePath(stored)) << stored.toStdString();
            EXPECT_TRUE(stored.startsWith(QStringLiteral("depenses/2025/")));
            // The path just returned must open again, which ties the rule for storing to the one
            // for opening.
            EXPECT_TRUE(db::openable_attachment(stored).ok());
            ++kept;
            continue;
        }
        try {
            stage(src);
            // Reached only when stage returns normally. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "stored";
        } catch (const BusinessError& e) {
            EXPECT_EQ(e.key(), QStringLiteral("errors.file_type"));
            EXPECT_EQ(e.param(QStringLiteral("path")).text(), src);
        }
    }
    // Hidden files are counted too, so a partial copy left under a dotted name would show. With
    // the cases above the folder must hold exactly five files.
    EXPECT_EQ(QDir(QDir(root()).filePath("depenses/2025")).entryList(QDir::Files | QDir::Hidden).size(), kept)
        << "nothing of a refused file is stored";
}

TEST_F(AttachmentFilesTest, StoredPathsAreFoundUnderTheCurrentFolderAndNeverOutside) {
    put(QDir(root()).filePath("depenses/2025/f.pdf"), kPdf);
    put(QDir(root()).filePath("chauffeurs/3/20250101_scan.bat"), kPdf);  // stored by an earlier version
    // The content is a valid PDF start under a PDF name, so only its place can be the reason for
    // refusing it.
    put(QDir(data_->path()).filePath("dehors.pdf"), kPdf);
    // Taken after the file is written, because canonicalFilePath gives an empty text for a file
    // that does not exist. It also resolves symbolic links, which a data folder under a temporary
    // path may contain.
    const QString resolved = QFileInfo(QDir(root()).filePath("depenses/2025/f.pdf")).canonicalFilePath();
    // The two accepted rows name the same file, once relative and once absolute, so a single
    // resolved path serves for both. The folder "depenses" lies inside the root but still gets the
    // outside key, while an absent file and an empty path count as missing.
    const struct {
        QString stored;
        const char* key;  // empty: opened
    } cases[] = {
        {"depenses/2025/f.pdf", ""},
        {QDir(root()).filePath("depenses/2025/f.pdf"), ""},  // absolute inside the folder
        {"chauffeurs/3/20250101_scan.bat", "errors.file_type"},
        {"../dehors.pdf", "errors.file_outside_attachments"},
        {QDir(data_->path()).filePath("dehors.pdf"), "errors.file_outside_attachments"},
        {"depenses", "errors.file_outside_attachments"},
        {"depenses/2025/absent.pdf", "errors.file_missing"},
        {"", "errors.file_missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const auto f = db::openable_attachment(c.stored);
        // QString treats null and empty as equal, so an error key that was never set matches the
        // "" of an accepted row.
        EXPECT_EQ(f.error_key, QString::fromUtf8(c.key));
        if (!*c.key) {
            EXPECT_EQ(f.path, resolved);
        }
    }
}

// A database of an earlier version, at the revision before the relative paths, holding the
// absolute paths of the data folder it was written in.
TEST_F(AttachmentFilesTest, MigrationBringsAbsolutePathsInsideAnAttachmentsFolderToTheRelativeForm) {
    const QString elsewhere = QStringLiteral("/home/ancien/.local/share/Darsova/attachments/");
    // The engine lets go of the database before a separate SQLite connection changes the same
    // file.
    db::get_engine().dispose();
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(data_->db_path()).constData(), &raw), SQLITE_OK);
        // One arg call fills all four %1 places with the same folder. The rows mix paths to
        // rewrite, with slashes or backslashes, with two to leave alone: one outside any
        // attachments folder and one already relative. The last statement sets back only the
        // recorded revision, which makes the upgrade run the later steps on these rows.
        const QString sql =
            QStringLiteral(
                "INSERT INTO PERMIS_CONDUIRE (chauffeur_id, numero, actif, scan_recto, scan_verso) "
                "VALUES (1, 'P1', 1, '%1chauffeurs/1/recto.jpg', '/tmp/ailleurs/verso.jpg');"
                "INSERT INTO CONTRATS_CHAUFFEURS (chauffeur_id, type_contrat, date_debut, scan) "
                "VALUES (1, 'CDI', '2025-01-01', 'C:\\Darsova\\attachments\\chauffeurs\\1\\contrat.pdf');"
                "INSERT INTO DOCUMENTS_CHAUFFEURS (chauffeur_id, type_document, chemin) "
                "VALUES (1, 'Carte', '%1chauffeurs/1/carte.pdf');"
                "INSERT INTO DOCUMENTS_PERSONNEL (personnel_id, type_document, chemin) "
                "VALUES (1, 'CIN', 'personnel/1/cin.pdf');"
                "INSERT INTO DEPENSES (date_depense, montant, categorie_id, utilisateur_id, statut, "
                "justificatif) "
                "VALUES ('2025-01-01', 10, 1, 1, 'VALIDE', '%1depenses/2025/f.pdf');"
                "UPDATE PARAMETRES SET valeur = '%1centre/logo.png' WHERE cle = 'centre.logo';"
                "UPDATE alembic_version SET version_num = '0010';")
                .arg(elsewhere);
        char* err = nullptr;
        // sqlite3_exec runs the statements in order and stops at the first that fails, so a single
        // result code covers them all.
        const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &err);
        // The message is copied before sqlite3_free releases it, and the result is asserted only
        // after the close, since a failed ASSERT leaves the test at once and would keep the
        // connection open.
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }
    db::upgrade_to_head(data_->url());
    // sql_text reads through the engine disposed of above, so it is set up again, once the upgrade
    // has finished with the file.
    db::init_engine(data_->url());
    EXPECT_EQ(sql_text("SELECT scan_recto FROM PERMIS_CONDUIRE"), "chauffeurs/1/recto.jpg");
    EXPECT_EQ(sql_text("SELECT scan_verso FROM PERMIS_CONDUIRE"), "/tmp/ailleurs/verso.jpg");
    EXPECT_EQ(sql_text("SELECT scan FROM CONTRATS_CHAUFFEURS"), "chauffeurs/1/contrat.pdf");
    EXPECT_EQ(sql_text("SELECT chemin FROM DOCUMENTS_CHAUFFEURS"), "chauffeurs/1/carte.pdf");
    EXPECT_EQ(sql_text("SELECT chemin FROM DOCUMENTS_PERSONNEL"), "personnel/1/cin.pdf");
    EXPECT_EQ(sql_text("SELECT justificatif FROM DEPENSES"), "depenses/2025/f.pdf");
    EXPECT_EQ(sql_text("SELECT valeur FROM PARAMETRES WHERE cle = 'centre.logo'"), "centre/logo.png");
    // The rewritten paths alone would not show that the upgrade ran through to its last step.
    EXPECT_EQ(db::current_revision(data_->url()), db::head_revision());
}

}  // namespace
}  // namespace darsova
