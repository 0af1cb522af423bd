/*
 * Test base that drives the staff and pay services through one actor and hands back ids or models,
 * so calls chain. A person's id opens a month, and the month's id then takes elements, computing,
 * payments and closing. An advance starts from the person and is tied to a month by a separate
 * imputation. The database helpers use read or write sessions of their own, so a later call works
 * on what earlier ones stored. Files to attach come from a temporary directory kept apart from the
 * data folder.
 */
#pragma once
// Salaried staff made through the staff services by an actor holding every staff permission,
// with short builders over the pay services (months, lines, computations, advances, settlements)
// and source files to attach. Shared by the staff tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <set>

#include "darsova/database/models/staff.h"
#include "darsova/services/staff/documents.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/staff_pay/pay_months.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing::staff {

namespace stf = services::staff;
namespace sps = services::staff_pay;

inline const std::set<QString> kStaffPermissions = {"depenses.gerer",          "paie_personnel.voir",
                                                    "paie_personnel.gerer",    "paie_personnel.cloturer",
                                                    "paie_personnel.reouvrir", "paie_personnel.exceptionnel",
                                                    "documents.voir"};

inline Decimal dec(const char* text) {
    return Decimal::from_string(text);
}

class StaffTest : public StructureTest {
  protected:
    // The base set-up runs first, then the inherited actor is replaced. The helpers read actor
    // when called, so a test may assign another one midway.
    void SetUp() override {
        StructureTest::SetUp();
        actor = actor_with(kStaffPermissions);
    }

    // Builds unsaved input only, so a test can alter a field before save(). Fields not set here
    // keep the defaults of StaffData.
    static stf::StaffData data(const QString& nom = "Alami", const QString& prenom = "Sara",
                               const i18n::Value& salary = "3000",
                               const QString& categorie = "SAL_NETTOYAGE") {
        stf::StaffData d;
        d.categorie = categorie;
        d.salaire_mensuel = optional_money_of(salary);
        d.nom = nom;
        d.prenom = prenom;
        return d;
    }
    // person() relies on the form without an id to create the record and reads the new id from the
    // returned model.
    models::PersonnelSalarie save(const stf::StaffData& d, std::optional<Id> id = std::nullopt) {
        return write([&](db::Session& s) { return stf::save_staff(s, actor, d, id); });
    }
    Id person(const QString& nom = "Alami", const QString& prenom = "Sara", const char* salary = "3000",
              const QString& categorie = "SAL_NETTOYAGE") {
        return save(data(nom, prenom, salary, categorie)).id;
    }
    // Reads the row again by id, so it also shows changes made by direct SQL such as set_status().
    models::PersonnelSalarie stored(Id id) {
        return read([&](db::Session& s) { return db::get<models::PersonnelSalarie>(s, id); });
    }
    // Updates the column directly, without going through the staff services. An unknown id matches
    // no row and changes nothing.
    void set_status(Id staff_id, const QString& statut) {
        write([&](db::Session& s) {
            s.exec("UPDATE \"PERSONNEL_SALARIE\" SET statut = ? WHERE id = ?", statut, staff_id);
        });
    }
    // Runs in a write session because computed_month() calls it for a person just created, whose
    // month has to be opened first.
    Id period(Id staff_id, const QString& mois = "2025-03") {
        return write([&](db::Session& s) { return sps::ledger.get_period(s, actor, staff_id, mois).id; });
    }
    Id element(Id period_id, const QString& kind, const i18n::Value& amount, const QString& label = "Ligne") {
        return write([&](db::Session& s) {
            return sps::ledger.add_element(s, actor, period_id, kind, label, money_of(amount)).id;
        });
    }
    models::PeriodePaiePersonnel compute(Id period_id) {
        return write([&](db::Session& s) { return sps::ledger.compute_period(s, actor, period_id); });
    }
    // A person paid `salary` and the computed month "2025-03".
    Id computed_month(const char* salary = "3000", Id staff_id = 0) {
        // Zero means no person was given. The salary counts only then: computed_month("4500")
        // creates someone paid 4500, while computed_month("4500", id) leaves that person's salary
        // as it is.
        if (staff_id == 0) staff_id = person("Alami", "Sara", salary);
        const Id p = period(staff_id);
        compute(p);
        return p;
    }
    sps::StaffPaySummary summary(Id period_id) {
        return read([&](db::Session& s) { return sps::ledger.summary(s, period_id); });
    }
    void close(Id period_id) {
        write([&](db::Session& s) { sps::ledger.close_period(s, actor, period_id); });
    }
    // The code must exist in MODES_PAIEMENT, since the scalar is dereferenced directly.
    Id mode(const char* code = "ESPECES") {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = ?", QString(code));
        });
    }
    // The default day falls inside "2025-03", the default month of period(). The advance names no
    // month; impute() makes that link.
    Id advance(Id staff_id, const i18n::Value& amount, const QDate& when = QDate(2025, 3, 5)) {
        return write([&](db::Session& s) {
            return sps::ledger
                .record_advance(s, actor, staff_id, money_of(amount), mode(), when, QStringLiteral("avance"))
                .id;
        });
    }
    // The amount is given apart from the advance's own, so a test can ask for part of it, such as
    // 200 out of 500.
    Id impute(Id advance_id, Id period_id, const i18n::Value& amount) {
        return write([&](db::Session& s) {
            return sps::ledger.impute_advance(s, actor, advance_id, period_id, money_of(amount)).id;
        });
    }
    Id pay(Id period_id, const i18n::Value& amount, const QDate& when = QDate(2025, 3, 31)) {
        return write([&](db::Session& s) {
            return sps::ledger.record_payment(s, actor, period_id, money_of(amount), mode(), when).id;
        });
    }
    // A table name cannot be a bound parameter, so it is joined into the text. Pass it bare, as
    // the quotes are added here.
    long long count(const char* table) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
        });
    }
    // The business error fn raises inside a write session.
    template <class Fn>
    darsova::BusinessError refusal(Fn&& fn) {
        // business_error() wraps the whole write() call, so the error is caught after it has left
        // the session.
        return business_error([&] { write([&](db::Session& s) { fn(s); }); });
    }
    // A file outside the data folder holding `bytes`.
    QString source(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(sources_.path()).filePath(name);
        QFile f(path);
        // EXPECT rather than ASSERT, because ASSERT returns void and this function returns a path.
        // The file is closed, and its bytes flushed, when f goes out of scope.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Only builds the path, for example attachments/personnel/12 for id 12; it creates nothing.
    QString staff_folder(Id staff_id) {
        return QDir(data_->path())
            .filePath(QStringLiteral("attachments/personnel/") + QString::number(staff_id));
    }
    // Every entry of the person's folder, hidden ones included.
    QStringList folder_entries(Id staff_id) {
        // Sorted by name, so a test can compare the whole list. A folder that does not exist gives
        // an empty list, just like an empty one.
        return QDir(staff_folder(staff_id))
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir sources_;
};

}  // namespace darsova::testing::staff
