/*
 * Gives the driver tests one base class that sets up an actor and then drives the services through
 * short builders. The usual path starts at driver(), whose id feeds status(), permit() and
 * contract(). data() and permit_data() only fill structures, so a test can alter a field before
 * saving. Files made by source() sit in their own temporary folder, apart from the attachments
 * that folder_entries() lists.
 */
#pragma once
// Drivers made through the driver services by an actor holding every driver permission, with
// short builders for licences, contracts, documents and source files. Shared by the driver tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <set>

#include "darsova/database/models.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/drivers/alerts.h"
#include "darsova/services/drivers/contracts.h"
#include "darsova/services/drivers/documents.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/drivers/permits.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing::drivers {

namespace ds = services::drivers;

inline const std::set<QString> kDriverPermissions = {"chauffeurs.voir", "chauffeurs.gerer",
                                                     "chauffeurs.donnees_sensibles", "paie_chauffeurs.voir",
                                                     "paie_chauffeurs.gerer"};

// First bytes of the accepted kinds, and of a Linux executable.
inline const QByteArray kPdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n";
// The length is given because the bytes hold NULs: 8 of signature, 4 of chunk length and 4 of
// "IHDR" make 16. Built from the bare literal, the array would stop at the first NUL, after 8
// bytes.
inline const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
inline const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10);
// "\x7f" stands in a literal of its own because E is a hexadecimal digit and would otherwise be
// read as part of the escape.
inline const QByteArray kElf = QByteArray(
    "\x7f"
    "ELF\x02\x01\x01\0\0\0",
    10);

class DriverTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        actor = actor_with(kDriverPermissions);
    }

    // Saves nothing. The phone number is the same for everyone, so only the arguments tell two
    // drivers apart.
    ds::DriverData data(const QString& nom, const QString& cin, const QString& prenom = "Omar") {
        ds::DriverData d;
        d.nom = nom;
        d.prenom = prenom;
        d.cin = cin;
        d.telephone = QStringLiteral("0611223344");
        return d;
    }
    // The counter is raised first, giving CIN1, then CIN2, so drivers made with the default name
    // still differ by cin.
    Id driver(const QString& nom = "Tazi", const QString& prenom = "Omar") {
        const QString cin = QStringLiteral("CIN%1").arg(++drivers_);
        return write([&](db::Session& s) { return ds::save_driver(s, actor, data(nom, cin, prenom)).id; });
    }
    void status(Id driver_id, const QString& code) {
        write([&](db::Session& s) { ds::set_driver_status(s, actor, driver_id, code); });
    }
    // The code must exist in the table, since the result is dereferenced directly.
    Id category(const char* code) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"CATEGORIES_PERMIS\" WHERE code = ?", QString(code));
        });
    }
    // An empty list means category B, so a permit without categories needs category_ids cleared on
    // the returned value.
    ds::PermitData permit_data(const QString& numero = "P-1", const std::vector<Id>& cats = {}) {
        ds::PermitData p;
        p.numero = numero;
        p.category_ids = cats.empty() ? std::vector<Id>{category("B")} : cats;
        return p;
    }
    Id permit(Id driver_id, ds::PermitData p, std::optional<Id> permit_id = std::nullopt) {
        return write([&](db::Session& s) { return ds::save_permit(s, actor, driver_id, p, permit_id).id; });
    }
    Id contract(Id driver_id, const QDate& start, std::optional<QDate> end, const QString& kind = "CDI",
                std::optional<Id> parent = std::nullopt, const QString& reference = {}) {
        ds::ContractData c;
        c.kind = kind;
        c.start = start;
        c.end = end;
        c.parent_id = parent;
        // With no reference given, the field keeps the default of ContractData instead of becoming
        // an empty string.
        if (!reference.isEmpty()) c.reference = reference;
        return write([&](db::Session& s) { return ds::save_contract(s, actor, driver_id, c).id; });
    }
    // A file outside the data folder holding `bytes`.
    QString source(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(sources_.path()).filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString driver_folder(Id driver_id) {
        return QDir(data_->path())
            .filePath(QStringLiteral("attachments/chauffeurs/") + QString::number(driver_id));
    }
    // Every entry of the driver's folder, hidden ones included.
    QStringList folder_entries(Id driver_id) {
        // Sorted by name so that lists can be compared directly; a folder that does not exist
        // gives an empty list.
        return QDir(driver_folder(driver_id))
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    long long count(const char* table) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
        });
    }
    // The error crosses write() before it is caught, as it would for a real caller. It is returned
    // whole, so parameters can be checked as well as the key.
    template <class Fn>
    darsova::BusinessError refusal(Fn&& fn) {
        return business_error([&] { write([&](db::Session& s) { fn(s); }); });
    }

    QTemporaryDir sources_;

  private:
    int drivers_ = 0;
};

}  // namespace darsova::testing::drivers
