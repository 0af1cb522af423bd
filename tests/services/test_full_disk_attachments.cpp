// Every file copied in through the attachment writer (an expense receipt, a driver's document and
// licence scan, a salaried person's document) on a disk that is full, or that has room for part of
// the copy only: the user is told "errors.disk_full" with the folder to free, nothing is stored,
// no copy is left behind, and with room again the same copy goes through. Each runs on a small
// real file system (a tmpfs) and is skipped where the test may not mount one.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <string>

#include "darsova/foundation/clock.h"
#include "darsova/services/drivers/documents.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/permits.h"
#include "darsova/services/expenses/expenses.h"
#include "support/full_disk.h"
#include "test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

namespace ds = services::drivers;

struct Writer {
    const char* name;
    // Beneath the attachments folder; "<id>" stands for the person's identifier, "<year>" for the
    // year of the day it is copied.
    const char* folder;
    std::function<void(db::Session&, const services::Actor&, Id person, const QString& source)> write;
};

const Writer kWriters[] = {
    {"expense_receipt", "depenses/<year>",
     [](db::Session& s, const services::Actor& actor, Id, const QString& source) {
         services::expenses::ExpenseData d;
         d.categorie_id = *s.scalar<long long>("SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = 'LOYER'");
         d.montant = money_of(QString("100"));
         d.date_depense = QDate(2025, 3, 14);
         d.justificatif = source;
         services::expenses::save_expense(s, actor, d);
     }},
    {"driver_document", "chauffeurs/<id>",
     [](db::Session& s, const services::Actor& actor, Id driver, const QString& source) {
         ds::add_document(s, actor, driver, QStringLiteral("Assurance"), source);
     }},
    {"licence_scan", "chauffeurs/<id>",
     [](db::Session& s, const services::Actor& actor, Id driver, const QString& source) {
         ds::PermitData p;
         p.numero = QStringLiteral("P-1");
         p.category_ids = {*s.scalar<long long>("SELECT id FROM \"CATEGORIES_PERMIS\" WHERE code = 'B'")};
         p.scan_recto = source;
         ds::save_permit(s, actor, driver, p);
     }},
    {"staff_document", "personnel/<id>",
     [](db::Session& s, const services::Actor& actor, Id person, const QString& source) {
         services::staff::add_document(s, actor, person, QStringLiteral("Contrat"), source);
     }},
};

struct Case {
    Writer writer;
    qint64 room;  // bytes left on the disk: none, or part of the copy
};

class FullDiskAttachmentTest : public StaffTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        StaffTest::SetUp();
        auto all = kStaffPermissions;
        all.insert({"depenses.voir", "chauffeurs.voir", "chauffeurs.gerer", "chauffeurs.donnees_sensibles"});
        actor = actor_with(all);
    }
    Id owner(const Writer& w) {
        if (std::string(w.folder).rfind("chauffeurs", 0) != 0) return person();
        return write([&](db::Session& s) {
            ds::DriverData d;
            d.nom = QStringLiteral("Tazi");
            d.prenom = QStringLiteral("Omar");
            d.cin = QStringLiteral("CIN1");
            d.telephone = QStringLiteral("0611223344");
            return ds::save_driver(s, actor, d).id;
        });
    }
    long long rows() {
        return read([](db::Session& s) {
            return *s.scalar<long long>(
                "SELECT (SELECT COUNT(*) FROM \"DEPENSES\") + (SELECT COUNT(*) FROM "
                "\"DOCUMENTS_CHAUFFEURS\") + "
                "(SELECT COUNT(*) FROM \"PERMIS_CONDUIRE\") + (SELECT COUNT(*) FROM \"DOCUMENTS_PERSONNEL\") "
                "+ "
                "(SELECT COUNT(*) FROM \"JOURNAL_AUDIT\")");
        });
    }
};

#define REQUIRE_MOUNTED(disk) \
    if (!(disk).mounted()) GTEST_SKIP() << "no right to mount a small file system here"

TEST_P(FullDiskAttachmentTest, SaysWhichFolderIsFullAndKeepsNothing) {
    const Writer& w = GetParam().writer;
    const Id id = owner(w);
    const QString folder =
        QDir(data_->path())
            .filePath(QStringLiteral("attachments/") +
                      QString::fromLatin1(w.folder)
                          .replace(QStringLiteral("<id>"), QString::number(id))
                          .replace(QStringLiteral("<year>"), QString::number(clock::today().year())));
    testing::SmallDisk disk(folder, 1024);
    REQUIRE_MOUNTED(disk);
    disk.fill(GetParam().room);
    // Larger than what is left, so that the copy is cut short part of the way.
    const QString pdf =
        source(QStringLiteral("piece.pdf"), QByteArray("%PDF-1.4 ") + QByteArray(512 * 1024, 'x'));
    const long long before = rows();

    const auto refused = business_error([&] { write([&](db::Session& s) { w.write(s, actor, id, pdf); }); });
    EXPECT_EQ(refused.key(), "errors.disk_full");
    EXPECT_EQ(refused.param("path").text(), folder);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{".plein"});

    QFile::remove(QDir(folder).filePath(QStringLiteral(".plein")));  // room again
    write([&](db::Session& s) { w.write(s, actor, id, pdf); });
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Writer& w : kWriters)
        for (const qint64 room : {qint64(0), qint64(192 * 1024)}) out.push_back({w, room});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryCopy, FullDiskAttachmentTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             return std::string(info.param.writer.name) +
                                    (info.param.room ? "_part_room" : "_no_room");
                         });

}  // namespace
}  // namespace darsova::testing::staff
