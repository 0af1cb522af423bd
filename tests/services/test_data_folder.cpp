// A relative DARSOVA_DATA_DIR: the data folder is read against the working directory the program
// started in, once, so every path built from it (attachments in backups among them) is absolute.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "support/actors.h"
#include "test_backup_support.h"

namespace darsova {
namespace {

using namespace testing::backup;

// Sets DARSOVA_DATA_DIR for its lifetime and puts the previous value back.
class DataDirVariable {
  public:
    explicit DataDirVariable(const QString& value)
        : had_(qEnvironmentVariableIsSet("DARSOVA_DATA_DIR")), previous_(qgetenv("DARSOVA_DATA_DIR")) {
        qputenv("DARSOVA_DATA_DIR", QFile::encodeName(value));
    }
    ~DataDirVariable() {
        if (had_)
            qputenv("DARSOVA_DATA_DIR", previous_);
        else
            qunsetenv("DARSOVA_DATA_DIR");
    }

  private:
    bool had_;
    QByteArray previous_;
};

// Puts the working directory back at the end of a test that moves it.
class WorkingDirectory {
  public:
    WorkingDirectory() : previous_(QDir::currentPath()) {}
    ~WorkingDirectory() { QDir::setCurrent(previous_); }

  private:
    QString previous_;
};

TEST(DataFolder, RelativeVariableIsReadAgainstTheStartingDirectory) {
    const QString start = QDir::currentPath();
    QTemporaryDir here(QDir(start).filePath(QStringLiteral("rel_XXXXXX")));
    ASSERT_TRUE(here.isValid());
    const QString relative = QDir(start).relativeFilePath(here.path()) + QStringLiteral("/live");
    const DataDirVariable variable(relative);
    const QString expected = QDir(here.path()).filePath(QStringLiteral("live"));

    EXPECT_EQ(config::data_dir(), expected);
    EXPECT_EQ(config::database_path(), expected + QStringLiteral("/darsova.db"));
    for (const char* sub : config::SUBFOLDERS) EXPECT_TRUE(QDir(expected).exists(QString::fromUtf8(sub)));

    // A later change of working directory (a file dialog, a library) moves nothing.
    QTemporaryDir elsewhere;
    const WorkingDirectory restore;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    EXPECT_EQ(config::data_dir(), expected);
    EXPECT_FALSE(QDir(elsewhere.path()).exists(relative));
}

class RelativeDataFolderBackup : public testing::DatabaseTest {};

// The attachments of a data folder named relatively are archived under their own relative names.
TEST_F(RelativeDataFolderBackup, AttachmentEntriesAreRelativeToTheAttachmentsFolder) {
    const Actor actor =
        write([](db::Session& s) { return make_actor(s, {QStringLiteral("sauvegardes.creer")}); });
    const DataDirVariable variable(QDir::current().relativeFilePath(data_->path()));
    write_file(QDir(data_->path()).filePath(QStringLiteral("attachments/centre/logo.png")), "PNG-logo");

    const auto made = write([&](db::Session& s) { return bs::create_backup(s, actor); });
    const auto names = entry_names(made.chemin);
    EXPECT_EQ(names,
              (std::vector<std::string>{"darsova.db", "attachments/centre/logo.png", "manifest.json"}));
    EXPECT_EQ(read_entry(made.chemin, "attachments/centre/logo.png"), QByteArray("PNG-logo"));
    EXPECT_TRUE(QDir::isAbsolutePath(made.chemin));
}

}  // namespace
}  // namespace darsova
