// The installed self-test, run as the installed program is: the built executable with
// "--autotest <report>", on a copy of the installation with one part left out where a check
// must catch it. The report's exact layout, the exit code, and that no real data folder is used.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <map>

#include "darsova/config.h"
#include "darsova/ui/display_guard.h"

namespace darsova::testing {
namespace {

const QStringList kSteps = {"base_et_migrations", "traductions", "pdf_arabe", "excel",
                            "interface_17_modules"};

// A copy of the installation (the executable and its resource folder beside it) without the
// resource files whose path relative to the resource folder starts with `left_out`.
class Installation {
  public:
    explicit Installation(const QString& left_out = {})
        : dir_(QDir(QDir::tempPath()).filePath("darsova_inst_XXXXXX")) {
        const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("darsova");
        QDir(dir_.path()).mkpath("bin");
        exe_ = QDir(dir_.path()).filePath("bin/darsova");
        std::error_code ec;
        std::filesystem::create_hard_link(built.toStdString(), exe_.toStdString(), ec);
        if (ec) QFile::copy(built, exe_);
        const QDir from(config::resource_dir());
        QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString rel = from.relativeFilePath(file);
            if (!left_out.isEmpty() && rel.startsWith(left_out)) continue;
            const QString to = QDir(dir_.path()).filePath("darsova/" + rel);
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(file, to);
        }
    }
    QString path() const { return dir_.path(); }

    // Runs the self-test with a data folder of its own set beforehand; the exit code. The system's
    // data folders are an empty one, so that the copy's own fonts are the only ones it can find.
    // The throw-away folder that the self-test keeps for whoever looks into it is made in this
    // copy's temporary folder, removed with it. `variables` are set over the process's own (an
    // empty value removes the variable).
    int run(const QString& report, const QString& data_dir, const QStringList& more = {},
            const std::map<QString, QString>& variables = {}) const {
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : variables) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        env.insert("DARSOVA_DATA_DIR", data_dir);
        env.insert("XDG_DATA_DIRS", QDir(dir_.path()).filePath("no_share"));
        const QString tmp = QDir(dir_.path()).filePath("tmp");
        QDir().mkpath(tmp);
        env.insert("TMPDIR", tmp);
        p.setProcessEnvironment(env);
        p.start(exe_, QStringList{"--autotest", report} + more);
        p.waitForFinished(-1);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

  private:
    QTemporaryDir dir_;
    QString exe_;
};

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SelfTest, InstalledCopyPassesAndWritesTheReportAsLaidOut) {
    const Installation inst;
    const QTemporaryDir real;  // a user's data folder: the run must not touch it
    const QString report = QDir(inst.path()).filePath("r.json");
    QFile::remove(report);
    {
        QFile old(report);  // an existing report is replaced
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report, much longer than the new one will ever be ..........................");
    }
    ASSERT_EQ(inst.run(report, real.path(), {"ignored", "too"}), 0);
    EXPECT_TRUE(QDir(real.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    QString expected =
        QString("{\n  \"version\": \"1.1.0\",\n  \"date\": \"%1\",\n  \"ok\": true,\n  \"etapes\": {\n")
            .arg(QDate::currentDate().toString(Qt::ISODate));
    for (int i = 0; i < kSteps.size(); ++i)
        expected += QString("    \"%1\": \"OK\"%2\n").arg(kSteps[i], i + 1 < kSteps.size() ? "," : "");
    expected += "  }\n}";
    EXPECT_EQ(QString::fromUtf8(read_all(report)), expected);
}

TEST(SelfTest, AMissingPartFailsItsOwnStepAndTheRun) {
    const struct {
        const char* left_out;  // relative to the resource folder
        const char* step;
        const char* starts;  // the failure text's beginning: "ECHEC : ", the message, a line break
    } cases[] = {
        {"resources/fonts", "pdf_arabe", "ECHEC : police arabe introuvable\n"},
        {"i18n/ar.json", "traductions", "ECHEC : \n"},
        {"resources/icons", "interface_17_modules", "ECHEC : icône introuvable\n"},
    };
    for (const auto& c : cases) {
        const Installation inst(c.left_out);
        const QTemporaryDir data;
        const QString report = QDir(inst.path()).filePath("r.json");
        EXPECT_EQ(inst.run(report, data.path()), 1) << c.left_out;
        const QByteArray text = read_all(report);
        const QJsonObject doc = QJsonDocument::fromJson(text).object();
        EXPECT_FALSE(doc.value("ok").toBool(true)) << c.left_out;
        const QJsonObject steps = doc.value("etapes").toObject();
        EXPECT_EQ(steps.keys().size(), kSteps.size()) << c.left_out;
        for (const QString& step : kSteps) {
            const QString result = steps.value(step).toString();
            if (step == c.step) {
                EXPECT_TRUE(result.startsWith(QString::fromUtf8(c.starts)))
                    << c.left_out << ": " << qPrintable(result);
                EXPECT_TRUE(result.endsWith('\n')) << qPrintable(result);
                EXPECT_GT(result.count('\n'), 1) << "a trace follows the message";
            } else {
                EXPECT_EQ(result, "OK")
                    << c.left_out << " " << qPrintable(step) << ": " << qPrintable(result);
            }
        }
        EXPECT_TRUE(text.contains("\\n")) << "line breaks inside a result are escaped";
        EXPECT_FALSE(text.contains("\\u00")) << "non-ASCII letters are written as themselves";
    }
}

// A platform that cannot start (xcb with no display named, or one that refuses the connection):
// Qt would end the process before any report; the window's step fails saying so, the documents'
// steps run on the off-screen platform, and the report is written.
TEST(SelfTest, APlatformThatCannotStartFailsTheWindowStepAndTheReportIsWritten) {
    const QString refused = ":" + QString::number(60000 + QCoreApplication::applicationPid() % 5000);
    for (const QString& display : {QString(), refused}) {
        const Installation inst;
        const QTemporaryDir data;
        const QString report = QDir(inst.path()).filePath("r.json");
        EXPECT_EQ(inst.run(report, data.path(), {},
                           {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}}),
                  1)
            << display.toStdString();
        const QJsonObject doc = QJsonDocument::fromJson(read_all(report)).object();
        EXPECT_FALSE(doc.value("ok").toBool(true)) << display.toStdString();
        const QJsonObject steps = doc.value("etapes").toObject();
        EXPECT_EQ(steps.keys().size(), kSteps.size()) << display.toStdString();
        for (const QString& step : kSteps) {
            const QString result = steps.value(step).toString();
            if (step == "interface_17_modules")
                EXPECT_TRUE(result.startsWith("ECHEC : " + ui::no_display_message("fr") + "\n"))
                    << qPrintable(result);
            else
                EXPECT_EQ(result, "OK")
                    << display.toStdString() << " " << qPrintable(step) << ": " << qPrintable(result);
        }
    }
}

TEST(SelfTest, AReportThatCannotBeWrittenFailsTheRun) {
    const Installation inst;
    const QTemporaryDir data;
    const QString report = QDir(inst.path()).filePath("no_such_folder/r.json");
    EXPECT_EQ(inst.run(report, data.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(report));
}

}  // namespace
}  // namespace darsova::testing
