/*
 * Sets up a centre whose actor holds the billing, structure, attendance and teacher pay
 * permissions, then offers builders that run inside write() or read(). A test chains them by id: a
 * convention, a period, occurrences to validate, dues to bill, and finally compute(). computed()
 * takes a shorter path and stores a result by hand. The builders share the inherited actor, year
 * and group, while weekly slots and their room are cached in the fixture, so repeated sessions
 * reuse the same rows.
 */
#pragma once
// The billing fixture's centre (a year, a teacher "Bennani" holding two groups) with an actor that
// also holds every teacher pay permission, and builders for pay conventions, salaries, months,
// tuition dues and held sessions.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QTime>
#include <map>
#include <set>
#include <tuple>

#include "darsova/services/attendance/roll_call.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/hours.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "test_billing_fixture.h"

namespace darsova::testing::teacher_pay {

namespace tps = services::teacher_pay;
using billing::dec;

inline const std::set<QString> kPayPermissions = {"paie_enseignants.voir", "paie_enseignants.gerer",
                                                  "paie_enseignants.valider_heures",
                                                  "paie_enseignants.cloturer", "paie_enseignants.reouvrir"};

// GoogleTest constructs a new fixture object for every test, so the slot cache and the room id
// start empty each time and hold no ids from an earlier test.
class TeacherPayTest : public billing::MoneyTest {
  protected:
    // The base set-up runs first because actor_with needs its database; the wider actor is then
    // stored in the member that the builders pass to the services.
    void SetUp() override {
        MoneyTest::SetUp();
        // auto drops the const and copies the set, so the inserts below widen this copy and leave
        // the shared constant as it was.
        auto all = billing::kMoneyPermissions;
        all.insert(kPayPermissions.begin(), kPayPermissions.end());
        all.insert(kStructurePermissions.begin(), kStructurePermissions.end());
        all.insert({"presences.voir", "presences.saisir"});
        actor = actor_with(all);
    }

    Id period(Id teacher_id, const QString& mois) {
        return write([&](db::Session& s) { return tps::ledger.get_period(s, actor, teacher_id, mois).id; });
    }
    models::PeriodeRemunerationEnseignant period_row(Id period_id) {
        return row<models::PeriodeRemunerationEnseignant>(period_id);
    }
    Id convention(Id teacher_id, const QString& mode, const QDate& start,
                  const tps::ConventionOptions& o = {}) {
        return write(
            [&](db::Session& s) { return tps::save_convention(s, actor, teacher_id, mode, start, o).id; });
    }
    // The rate is decimal text turned into a Decimal by dec, whereas hourly sends its rate through
    // money_of because that option holds an amount.
    Id percent(Id teacher_id, const char* rate, const QDate& start = QDate(2024, 9, 1)) {
        tps::ConventionOptions o;
        o.rate = dec(rate);
        return convention(teacher_id, "POURCENTAGE", start, o);
    }
    Id hourly(Id teacher_id, const char* rate, const QDate& start = QDate(2024, 9, 1)) {
        tps::ConventionOptions o;
        o.hourly = money_of(rate);
        return convention(teacher_id, "HEURE", start, o);
    }
    // The convention carries no amount here: the salary is saved separately from the same start
    // date. The id returned is the salary's, not the convention's.
    Id monthly(Id teacher_id, const char* amount, const QDate& start = QDate(2024, 9, 1)) {
        convention(teacher_id, "MENSUEL", start);
        return salary(teacher_id, amount, start);
    }
    Id salary(Id teacher_id, const char* amount, const QDate& start) {
        return write([&](db::Session& s) {
            return tps::set_monthly_salary(s, actor, teacher_id, money_of(amount), start).id;
        });
    }
    // A current calculation written by hand, and the month marked computed.
    Id computed(Id period_id, const QString& mode, const char* amount) {
        // Both rows change in one write, so a failure cannot leave a calculation beside a month
        // that is not marked. The pay service is not called, and the id returned is the
        // calculation's.
        return write([&](db::Session& s) {
            auto p = db::get<models::PeriodeRemunerationEnseignant>(s, period_id);
            models::CalculRemunerationEnseignant c;
            c.periode_id = period_id;
            c.mode = mode;
            c.montant_calcule = Money::of(dec(amount));
            c.snapshot_json = QStringLiteral("{}");
            db::insert(s, c);
            // p is a copy in memory, so the new status reaches the database through the update
            // that follows.
            p.statut = QStringLiteral("CALCULEE");
            db::update(s, p);
            return c.id;
        });
    }
    std::optional<models::CalculRemunerationEnseignant> current(Id period_id) {
        return read([&](db::Session& s) { return tps::current_calc(s, period_id); });
    }
    void adjust(Id period_id, const i18n::Value& primes, const i18n::Value& indemnites = {},
                const i18n::Value& retenues = {}) {
        // All three amounts are sent on every call: adjust(p, "100") also passes money_of of an
        // empty value for indemnites and retenues.
        write([&](db::Session& s) {
            tps::set_adjustments(s, actor, period_id, money_of(primes), money_of(indemnites),
                                 money_of(retenues));
        });
    }

    // A new student's registration in the group.
    Id enrolment(Id group_id) { return StructureTest::enrol(group_id); }
    // A tuition due of the month on a group registration, as billing writes it.
    Id tuition(Id enrolment_id, const QString& mois, const char* amount,
               const QString& categorie = "SCOLARITE", bool cancelled = false) {
        // The student is read from the group registration, so the due and the registration name
        // the same one. The initial and net amounts are equal, meaning no reduction: "300" gives
        // 300 in both.
        return write([&](db::Session& s) {
            const auto ig = db::get<models::InscriptionGroupe>(s, enrolment_id);
            models::Echeance e;
            e.eleve_id = ig.eleve_id;
            e.annee_id = annee;
            e.mois = mois;
            e.categorie = categorie;
            e.inscription_groupe_id = enrolment_id;
            e.libelle = QStringLiteral("Scolarité %1").arg(mois);
            e.montant_initial = Money::of(dec(amount));
            e.montant_net = Money::of(dec(amount));
            e.date_limite = common_due_date(mois);
            e.annulee = cancelled;
            db::insert(s, e);
            return e.id;
        });
    }
    // The month must be written yyyy-MM: "2024-10" becomes "2024-10-05", hence 5 October. Text
    // that does not fit the format gives an invalid QDate.
    static QDate common_due_date(const QString& mois) {
        return QDate::fromString(mois + "-05", QStringLiteral("yyyy-MM-dd"));
    }

    // A dated session of the teacher's weekly slot of that weekday and length (made on first use),
    // opened and marked through the attendance services; a replacement teacher gives it away.
    Id occurrence(Id teacher_id, const QDate& day, int minutes = 90, const QString& statut = "REALISEE",
                  std::optional<Id> replacement = std::nullopt) {
        // The slot is found before the write below because weekly opens writes of its own.
        // dayOfWeek counts from Monday as 1, so 7 October 2024 asks for weekday 1.
        const Id slot = weekly(teacher_id, day.dayOfWeek(), minutes);
        return write([&](db::Session& s) {
            namespace att = services::attendance;
            const auto o = att::get_occurrence(s, actor, slot, day);
            // A session asked for as PREVUE stays as get_occurrence returned it, and a replacement
            // passed with that status is not used.
            if (statut != QLatin1String("PREVUE"))
                att::set_occurrence_status(s, actor, o.id, statut, replacement);
            return o.id;
        });
    }
    int validate(const std::vector<Id>& ids) {
        return write([&](db::Session& s) { return tps::validate_hours(s, actor, ids); });
    }
    models::CalculRemunerationEnseignant compute(Id period_id) {
        return write([&](db::Session& s) { return tps::ledger.compute_period(s, actor, period_id); });
    }

  private:
    // The same teacher, weekday and length give back the same slot. Another length makes a second
    // slot, also starting at 8:00 in the same room, and the group is math_a whichever teacher is
    // given.
    Id weekly(Id teacher_id, int weekday, int minutes) {
        const auto key = std::make_tuple(teacher_id, weekday, minutes);
        if (const auto it = slots_.find(key); it != slots_.end()) return it->second;
        // Zero means that no room exists yet; the first slot creates it and later slots share it.
        if (!room_) room_ = room();
        // The right side is evaluated before slots_[key], so a write that throws leaves no zero id
        // in the cache.
        return slots_[key] = write([&](db::Session& s) {
                   models::Seance w;
                   w.groupe_id = math_a;
                   w.enseignant_id = teacher_id;
                   w.salle_id = room_;
                   w.jour = weekday;
                   w.heure_debut = QTime(8, 0);
                   // 90 minutes end at 9:30. QTime wraps at midnight, so a length of 960 minutes
                   // or more would end before it starts.
                   w.heure_fin = QTime(8, 0).addSecs(60 * minutes);
                   w.date_debut = QDate(2024, 9, 1);
                   w.date_fin = QDate(2025, 6, 30);
                   db::insert(s, w);
                   return w.id;
               });
    }
    std::map<std::tuple<Id, int, int>, Id> slots_;
    Id room_ = 0;
};

}  // namespace darsova::testing::teacher_pay
