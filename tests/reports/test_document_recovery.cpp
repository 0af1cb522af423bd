// Documents written for a journal record after a crash: the data folder is put back in the state a
// kill would have left it in (after the commit or the rollback, before the file was moved into
// place), and the next start-up finishes or removes what was left.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/reports/excel.h"
#include "darsova/reports/finance_reports.h"
#include "report_support.h"
#include "services/test_billing_fixture.h"

namespace darsova {
namespace {

namespace fr = reports::finance_reports;
using testing::Id;

// Every file of the data folder but the database's own, by path relative to the folder.
using Files = std::map<QString, QByteArray>;

bool database_file(const QString& relative) {
    return relative.startsWith(QLatin1String("darsova.db"));
}

Files files_of(const QString& root) {
    Files out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (database_file(relative)) continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) out.emplace(relative, f.readAll());
    }
    return out;
}

// Makes the folder hold exactly `files` (the database untouched).
void restore(const QString& root, const Files& files) {
    for (const auto& [relative, bytes] : files_of(root)) {
        (void)bytes;
        if (!files.count(relative)) QFile::remove(QDir(root).filePath(relative));
    }
    for (const auto& [relative, bytes] : files) {
        const QString path = QDir(root).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
}

QStringList names(const Files& files) {
    QStringList out;
    for (const auto& [relative, bytes] : files) out << relative;
    return out;
}

class DocumentRecoveryTest : public testing::billing::MoneyTest {
  protected:
    void SetUp() override {
        testing::ensure_gui();
        MoneyTest::SetUp();
        printer = actor_with({"finances.voir", "documents.exporter"});
        const Id sara = pupil("Alaoui", "Sara");
        enrol(sara, {math_a});
        payment = pay("300.00", by_student(sara)).id;
        root = data_->path();
    }

    // Runs `write` in a write transaction that commits or not, and returns the data folder as a
    // kill right after the end of the transaction leaves it (before the file is moved into place).
    Files crash_after(bool commit, const std::function<void(db::Session&)>& write_document) {
        Files at_kill;
        const auto run = [&](db::Session& s) {
            write_document(s);
            s.on_end([&](bool) { at_kill = files_of(root); });  // runs before the document's own step
            if (!commit) throw std::runtime_error("rolled back");
        };
        if (commit)
            write(run);
        else
            EXPECT_THROW(write(run), std::runtime_error);
        return at_kill;
    }
    long long records(const QString& action) {
        return *read([&](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = ?", action);
        });
    }

    services::Actor printer;
    Id payment = 0;
    QString root;
};

// The temporary file of the document in a crash state, "" when there is none.
QString temporary_of(const Files& files, const QString& target) {
    const QString folder = QFileInfo(target).path();
    for (const auto& [relative, bytes] : files)
        if (QFileInfo(relative).path() == folder && relative.endsWith(QLatin1String(".part")))
            return relative;
    return {};
}

TEST_F(DocumentRecoveryTest, StartUpFinishesACommittedDocumentAndRemovesEveryOtherLeftover) {
    struct Document {
        const char* name;
        QString target;  // relative to the data folder
        std::function<void(db::Session&, const QString&)> write;
    };
    const std::vector<Document> documents = {
        {"receipt", "recus/recu.pdf",
         [&](db::Session& s, const QString& path) { fr::receipt_pdf(s, payment, path, printer); }},
        {"workbook", "exports/liste.xlsx",
         [&](db::Session& s, const QString& path) {
             reports::excel::export_table(s, printer, "ELEVES", path, "Liste", {"Nom"}, {{QString("Sara")}});
         }},
    };
    const struct {
        const char* state;
        bool commit;
        bool cut_short;  // the temporary file lost its end
        bool put_in_place;
    } states[] = {{"committed", true, false, true},
                  {"rolled back", false, false, false},
                  {"committed, temporary file cut short", true, true, false}};

    for (const auto& doc : documents) {
        for (const auto& st : states) {
            SCOPED_TRACE(std::string(doc.name) + ", " + st.state);
            const QString target = QDir(root).filePath(doc.target);
            QDir().mkpath(QFileInfo(target).absolutePath());
            restore(root, {{doc.target, "older version"}});

            Files crashed = crash_after(st.commit, [&](db::Session& s) { doc.write(s, target); });
            const QString part = temporary_of(crashed, doc.target);
            ASSERT_FALSE(part.isEmpty()) << names(crashed).join(", ").toStdString();
            const QByteArray written = crashed.at(part);
            ASSERT_GT(written.size(), 100);
            if (st.cut_short) crashed[part].truncate(written.size() / 2);
            crashed[doc.target] = "older version";
            restore(root, crashed);

            db::bootstrap({}, false);  // the next start-up

            const Files after = files_of(root);
            EXPECT_EQ(names(after).join(", ").toStdString(), doc.target.toStdString());
            if (after.count(doc.target)) {
                EXPECT_EQ(after.at(doc.target), st.put_in_place ? written : QByteArray("older version"));
            }
        }
    }
    EXPECT_EQ(records("IMPRESSION"), 2);  // the committed receipts
    EXPECT_EQ(records("EXPORT"), 2);
}

}  // namespace
}  // namespace darsova
