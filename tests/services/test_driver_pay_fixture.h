/*
 * Builds driver pay situations step by step for the tests. A driver's id leads to a salary and a
 * month, and the month's id then carries elements, computation, payments, closing and reopening.
 * Advances belong to the driver and reach a month through impute(). Amounts pass through
 * money_of(), and the default dates and month all fall in early 2025 so that the builders fit
 * together without arguments.
 */
#pragma once
// Drivers written directly (the driver records are another module's), an actor holding every
// driver pay permission, and short builders over the driver pay services: salaries, months,
// elements, computations, advances and settlements. Shared by the driver pay tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <optional>
#include <set>

#include "darsova/database/models/driver_payroll.h"
#include "darsova/database/models/transport.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing::driver_pay {

namespace dps = services::driver_pay;

inline const std::set<QString> kDriverPayPermissions = {
    "paie_chauffeurs.voir", "paie_chauffeurs.gerer", "paie_chauffeurs.cloturer", "paie_chauffeurs.reouvrir",
    "paie_chauffeurs.exceptionnel"};

// Reads the amount from text, so expected values are exact and never pass through a floating-point
// number.
inline Decimal dec(const char* text) {
    return Decimal::from_string(text);
}

class DriverPayTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        actor = actor_with(kDriverPayPermissions);
    }

    // The row goes straight into the table, so any statut can be given and the actor needs no
    // permission over drivers.
    Id driver(const QString& nom = "Tazi", const QString& prenom = "Omar", const QString& statut = "ACTIF") {
        return write([&](db::Session& s) {
            models::Chauffeur c;
            ++drivers_;
            // Padded to six digits: the first driver gets CH-000001 and AB1, the second CH-000002
            // and AB2. The counter is raised once, before both uses, so code and cin share the
            // number.
            c.code = QStringLiteral("CH-%1").arg(drivers_, 6, 10, QLatin1Char('0'));
            c.nom = nom;
            c.prenom = prenom;
            c.cin = QStringLiteral("AB%1").arg(drivers_);
            c.telephone = QStringLiteral("0600000000");
            c.statut = statut;
            db::insert(s, c);
            return c.id;
        });
    }
    // Written by plain SQL, past any rule of the driver services. An id that matches no row
    // changes nothing and raises nothing.
    void set_status(Id driver_id, const QString& statut) {
        write([&](db::Session& s) {
            s.exec("UPDATE \"CHAUFFEURS\" SET statut = ? WHERE id = ?", statut, driver_id);
        });
    }
    Id salary(Id driver_id, const i18n::Value& amount, const QDate& start, const QString& nature = "BRUT") {
        return write([&](db::Session& s) {
            return dps::set_salary(s, actor, driver_id, money_of(amount), start, nature).id;
        });
    }
    // Goes through write() although it reads like a getter: computed_month() relies on it to yield
    // a month for a driver who so far has only a salary.
    Id period(Id driver_id, const QString& mois = "2025-03") {
        return write([&](db::Session& s) { return dps::ledger.get_period(s, actor, driver_id, mois).id; });
    }
    Id element(Id period_id, const QString& kind, const i18n::Value& amount, const QString& label = "Ligne") {
        return write([&](db::Session& s) {
            return dps::ledger.add_element(s, actor, period_id, kind, label, money_of(amount)).id;
        });
    }
    models::PeriodePaieChauffeur compute(Id period_id) {
        return write([&](db::Session& s) { return dps::ledger.compute_period(s, actor, period_id); });
    }
    // A driver with `base` from 1 January 2025 and the computed month "2025-03".
    Id computed_month(const char* base = "1000", Id driver_id = 0) {
        // Zero stands for "make a driver". With an id, the salary is added to that driver instead.
        if (driver_id == 0) driver_id = driver();
        salary(driver_id, base, QDate(2025, 1, 1));
        const Id p = period(driver_id);
        // The salary and the month have to exist before this step. The computed row is dropped
        // here; summary() reads the figures back from the returned id.
        compute(p);
        return p;
    }
    dps::DriverPaySummary summary(Id period_id) {
        return read([&](db::Session& s) { return dps::ledger.summary(s, period_id); });
    }
    void close(Id period_id) {
        write([&](db::Session& s) { dps::ledger.close_period(s, actor, period_id); });
    }
    void reopen(Id period_id, const QString& why = "correction") {
        write([&](db::Session& s) { dps::ledger.reopen_period(s, actor, period_id, why); });
    }
    // The code must be present in the table, as the result is dereferenced directly.
    Id mode(const char* code = "ESPECES") {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = ?", QString(code));
        });
    }
    // The default day, 5 March 2025, falls inside the default month "2025-03". mode() is called
    // within the lambda, so its read session opens while the write session is still active.
    Id advance(Id driver_id, const i18n::Value& amount, const QDate& when = QDate(2025, 3, 5)) {
        return write([&](db::Session& s) {
            return dps::ledger
                .record_advance(s, actor, driver_id, money_of(amount), mode(), when, QStringLiteral("avance"))
                .id;
        });
    }
    Id impute(Id advance_id, Id period_id, const i18n::Value& amount) {
        return write([&](db::Session& s) {
            return dps::ledger.impute_advance(s, actor, advance_id, period_id, money_of(amount)).id;
        });
    }
    // The date stays 31 March 2025 whatever the month, which suits the default "2025-03"; a test
    // on another month gets the same payment day.
    Id pay(Id period_id, const i18n::Value& amount) {
        return write([&](db::Session& s) {
            return dps::ledger
                .record_payment(s, actor, period_id, money_of(amount), mode(), QDate(2025, 3, 31))
                .id;
        });
    }
    long long count(const char* table) {
        return read([&](db::Session& s) {
            // A table name cannot be bound as a parameter, so it is joined into the text; pass
            // literals only.
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
        });
    }
    // The key of the business error fn raises inside a write session.
    template <class Fn>
    QString refusal(Fn&& fn) {
        // Only the key is kept; a test that needs the error's parameters has to call
        // business_error() itself.
        return business_error([&] { write([&](db::Session& s) { fn(s); }); }).key();
    }

  private:
    int drivers_ = 0;
};

}  // namespace darsova::testing::driver_pay
