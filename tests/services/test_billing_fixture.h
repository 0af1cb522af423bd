/*
 * Gives each test a priced school structure and keeps the ids of its rows in protected members,
 * which the helpers below use as defaults. A typical test writes a pupil, enrols it or makes a due
 * by hand, pays with options from by_student or by_parent, then reads the stored rows back.
 * Changes go through write and queries through read, so helpers hand ids from one call to the
 * next. SetUp has to finish first: enrol, due and pay rely on actor, annee or niveau.
 */
#pragma once
// A school year 2024-09-01..2025-06-30 (dues on the 5th, registration fee 200.00), one level with
// two subjects at 300.00 a month, a teacher and a group per subject, plus builders for students,
// parents, enrolments, hand-made dues and payments. Shared by the billing, registration, payment
// and finance tests. The actor holds every permission these services demand.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "darsova/database/models.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/finance/billing.h"
#include "darsova/services/finance/payments.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/services/registrations/enrolments.h"
#include "support/money_text.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing::billing {

namespace fin = services::finance;
namespace rs = services::registrations;

inline const std::set<QString> kMoneyPermissions = {
    "pedagogie.gerer",     "parametres.gerer",   "inscriptions.creer",       "inscriptions.annuler",
    "enseignants.gerer",   "groupes.gerer",      "groupes.capacite",         "finances.tarifs",
    "finances.reductions", "finances.encaisser", "finances.annuler_paiement"};

// Amounts written as the cashier types them.
inline Decimal dec(const char* text) {
    return Decimal::from_string(text);
}

class MoneyTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        // Replaced before the first service call, since save_school_year below is given this
        // actor.
        actor = actor_with(kMoneyPermissions);
        annee = write([&](db::Session& s) {
            return services::pedagogy::save_school_year(s, actor, "2024-2025", QDate(2024, 9, 1),
                                                        QDate(2025, 6, 30), 5, money_of("200"))
                .id;
        });
        // Level, subjects and teacher come before the groups, as group takes their ids; a member
        // not yet filled would pass 0.
        niveau = level("1AC");
        math = subject("Mathématiques", "Math");
        phys = subject("Physique", "Phys");
        pair(niveau, {math, phys}, "300");
        prof = teacher("Bennani");
        math_a = group(annee, niveau, math, prof, 20);
        phys_a = group(annee, niveau, phys, prof, 20);
    }

    // A student written directly (the student records are another module's).
    Id pupil(const QString& nom = "Alaoui", const QString& prenom = "Sara",
             const std::optional<QString>& telephone = std::nullopt) {
        return write([&](db::Session& s) {
            models::Eleve e;
            // Counted up before use and padded to six digits: the first pupil of a test is
            // EL-000001, the second EL-000002.
            e.code = QStringLiteral("EL-%1").arg(++pupils_, 6, 10, QLatin1Char('0'));
            e.nom = nom;
            e.prenom = prenom;
            e.sexe = QStringLiteral("F");
            e.telephone = telephone;
            db::insert(s, e);
            return e.id;
        });
    }
    Id guardian(const QString& nom, const QString& prenom = "Karim",
                const std::optional<QString>& telephone = std::nullopt) {
        return write([&](db::Session& s) {
            models::Parent p;
            // Numbered apart from the pupils, so the first guardian is PA-000001 however many
            // pupils exist.
            p.code = QStringLiteral("PA-%1").arg(++guardians_, 6, 10, QLatin1Char('0'));
            p.nom = nom;
            p.prenom = prenom;
            p.telephone = telephone;
            db::insert(s, p);
            return p.id;
        });
    }
    // Both flags are off unless asked for, so a test about the paying parent must pass financial =
    // true.
    void link(Id eleve_id, Id parent_id, bool financial = false, bool main_contact = false) {
        write([&](db::Session& s) {
            models::EleveParent l;
            l.eleve_id = eleve_id;
            l.parent_id = parent_id;
            l.type_relation = QStringLiteral("PERE");
            l.responsable_financier = financial;
            l.contact_principal = main_contact;
            db::insert(s, l);
        });
    }

    // The default start, 20 September, falls in the first month of the year but after its due day,
    // the 5th.
    std::vector<models::InscriptionGroupe> enrol(Id eleve_id, const std::vector<Id>& groups,
                                                 const QDate& start = QDate(2024, 9, 20),
                                                 const std::map<Id, QString>& reductions = {}) {
        return write([&](db::Session& s) {
            rs::EnrollOptions o;
            o.start = start;
            // Reductions are keyed by group id; a group left out of the map simply gets no entry
            // in the options.
            for (const auto& [group, reduction] : reductions)
                o.reductions.emplace(group, money_of(reduction));
            return rs::enroll(s, actor, eleve_id, annee, niveau, groups, o);
        });
    }

    // A due made by the billing's own due writer, under the student's invoice.
    Id due(Id eleve_id, const QString& mois, const char* amount, const QString& categorie = "EXCEPTIONNEL",
           const QString& libelle = "Frais") {
        return write([&](db::Session& s) {
            // add_due takes the year's row, not its id, so the row is loaded in the same session.
            const auto year = db::get<models::AnneeScolaire>(s, annee);
            return fin::add_due(s, year, eleve_id, mois, categorie, libelle, money_of(amount), Money())->id;
        });
    }

    // The code must already be in MODES_PAIEMENT: the result is dereferenced without a test for a
    // missing row.
    Id mode(const char* code = "ESPECES") {
        return read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = ?", QString(code));
        });
    }
    // An explicit allocation as the cashier types it: (due, amount).
    using TypedPlan = std::vector<std::pair<Id, QString>>;
    // Keeps the order of the plan and any due named twice, so a test can see how record_payment
    // treats both.
    static fin::Allocations plan_of(const TypedPlan& plan) {
        fin::Allocations out;
        for (const auto& [due_id, amount] : plan) out.emplace_back(due_id, money_of(amount));
        return out;
    }
    // The amounts are read inside the write, where a payment that cannot be made fails.
    models::Paiement pay(const QString& amount, const fin::PaymentOptions& options,
                         const std::optional<TypedPlan>& plan = std::nullopt) {
        return write([&](db::Session& s) {
            // Copied because the caller's options are const and may serve several payments;
            // without a plan, their own allocations stay in force.
            auto o = options;
            if (plan) o.allocations = plan_of(*plan);
            return fin::record_payment(s, actor, money_of(amount), mode(), o);
        });
    }
    // Sets the student and leaves parent_id alone, as by_parent does the other way round. By the
    // default day, 10 January 2025, the due days of September to January have passed.
    static fin::PaymentOptions by_student(Id eleve_id, const QDate& day = QDate(2025, 1, 10)) {
        fin::PaymentOptions o;
        o.eleve_id = eleve_id;
        o.pay_date = day;
        return o;
    }
    static fin::PaymentOptions by_parent(Id parent_id, const QDate& day = QDate(2025, 1, 10)) {
        fin::PaymentOptions o;
        o.parent_id = parent_id;
        o.pay_date = day;
        return o;
    }

    // Rows as stored.
    std::vector<models::Echeance> dues_of(Id eleve_id, const char* extra = "") {
        // The extra text is spliced in as it stands, so it must start with AND and hold no
        // placeholder: eleve_id is the one value bound. Sorting mois as text gives calendar order
        // because keys are year first ("2024-12" before "2025-01"); id settles ties within a
        // month.
        return read([&](db::Session& s) {
            return db::select<models::Echeance>(
                s, std::string("WHERE eleve_id = ? ") + extra + " ORDER BY mois, id", eleve_id);
        });
    }
    models::Echeance due_row(Id id) { return row<models::Echeance>(id); }
    long long count(const char* table) {
        // The name is put in quotes, so pass it exactly as the table is called. COUNT yields a row
        // even for an empty table, which is why the result can be dereferenced.
        return read([&](db::Session& s) {
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
        });
    }

    Id annee = 0, niveau = 0, math = 0, phys = 0, prof = 0, math_a = 0, phys_a = 0;

  private:
    // GoogleTest builds a new fixture object for each test, so both counters start again at 0.
    int pupils_ = 0;
    int guardians_ = 0;
};

}  // namespace darsova::testing::billing
