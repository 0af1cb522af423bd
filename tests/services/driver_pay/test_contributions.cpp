// Contribution parameters: definitions, dated validated rates and the driver pay switch.
#include <gtest/gtest.h>

#include "darsova/services/driver_pay/contributions.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace dps = services::driver_pay;
using models::HistoriqueParametreCotisation;
using models::ParametreCotisation;

// Shared helpers for these tests. Each save or rate runs in its own write, so a later call sees
// what an earlier one stored.
class ContributionTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        // Set after the base SetUp so that this actor is the one in use. It is given a single
        // permission, which must therefore be enough for each accepted call in these tests.
        actor = actor_with({"parametres.cotisations"});
    }
    // Without an id this creates a parameter; with one it updates that row. The French label is
    // fixed, so tests can recognise it when it stands in for a blank Arabic label.
    ParametreCotisation save(const QString& code, const std::optional<QString>& ar = QStringLiteral("ض"),
                             const QString& nature = "COTISATION", std::optional<Id> id = std::nullopt,
                             bool active = true) {
        return write([&](db::Session& s) {
            return dps::save_contribution(s, actor, code, QStringLiteral("Sécurité sociale"), ar, nature, id,
                                          active);
        });
    }
    // The reference is padded with spaces on purpose: the history test expects it stored without
    // them.
    HistoriqueParametreCotisation rate(Id id, const i18n::Value& sal, const i18n::Value& pat,
                                       const QDate& start, const i18n::Value& ceiling = {}) {
        return write([&](db::Session& s) {
            return dps::add_rate(s, actor, id, sal, pat, start, QStringLiteral(" Décret 2.25.100 "),
                                 optional_money_of(ceiling));
        });
    }
    // Sorted by start date, so index 0 is the oldest rate whatever the order of insertion.
    std::vector<HistoriqueParametreCotisation> rates(Id id) {
        return read([&](db::Session& s) {
            return db::select<HistoriqueParametreCotisation>(s, "WHERE parametre_id = ? ORDER BY date_debut",
                                                             id);
        });
    }
    // Runs the call in a write and returns the key of the business error it must raise. The error
    // is caught outside the write, so the write itself sees the failure.
    template <class Fn>
    QString refusal(Fn&& fn) {
        return business_error([&] { write([&](db::Session& s) { fn(s); }); }).key();
    }
};

// Codes are trimmed and put in upper case before they are compared, so " cnss ", "Cnss" and "cnss"
// all mean CNSS. A blank Arabic label is replaced by the French one.
TEST_F(ContributionTest, CodeIsStoredUpperCaseAndUnique) {
    const auto c = save(" cnss ", QStringLiteral("  "));
    EXPECT_EQ(c.code, "CNSS");
    EXPECT_EQ(row<ParametreCotisation>(c.id).libelle_ar, "Sécurité sociale");
    EXPECT_EQ(journal("PARAMETRES_COTISATIONS").back().details, R"({"code": "CNSS", "actif": true})");
    const auto dup = business_error([&] { save("Cnss"); });
    EXPECT_EQ(dup.key(), "errors.duplicate");
    EXPECT_EQ(dup.param("value").text(), "CNSS");
    // Passing the row's own id turns the same code into an update, which replaces the nature and
    // the active flag and keeps the id.
    const auto updated = save("cnss", QStringLiteral("ضمان"), "IMPOT", c.id, false);
    EXPECT_EQ(updated.id, c.id);
    EXPECT_EQ(row<ParametreCotisation>(c.id).nature, "IMPOT");
    EXPECT_FALSE(row<ParametreCotisation>(c.id).actif);
    // Creation and update are journalled under the same action. There are two entries, not three,
    // because the refused duplicate leaves none.
    EXPECT_EQ(actions("PARAMETRES_COTISATIONS"), (std::vector<QString>{"COTISATION", "COTISATION"}));
}

// Each call also carries faults that are checked later, so the key shows which check runs first:
// permission, code, nature, duplicate, unknown id, then label.
TEST_F(ContributionTest, SaveRefusalsComeInOrder) {
    const auto c = save("AMO");
    const auto nobody = actor_with({});
    const auto with = [&](const services::Actor& who, const QString& code, const QString& fr,
                          const QString& nature, std::optional<Id> id) {
        return refusal(
            [&](db::Session& s) { dps::save_contribution(s, who, code, fr, std::nullopt, nature, id); });
    };
    EXPECT_EQ(with(nobody, "", "", "x", 9999), "errors.permission_denied");
    EXPECT_EQ(with(actor, "  ", "", "x", 9999), "errors.field_required");
    // The nature must match exactly: lower-case "impot" is refused, whereas a lower-case code is
    // accepted and converted.
    EXPECT_EQ(with(actor, "IR", "", "impot", 9999), "errors.invalid_status");
    EXPECT_EQ(with(actor, "amo", "", "IMPOT", std::nullopt), "errors.duplicate");
    EXPECT_EQ(with(actor, "IR", "", "IMPOT", 9999), "errors.not_found");
    EXPECT_EQ(with(actor, "IR", " ", "IMPOT", std::nullopt), "errors.field_required");
    // The duplicate check must leave out the row being updated, or no parameter could be saved
    // again under its own code.
    EXPECT_NO_THROW(write([&](db::Session& s) {  // its own code
        dps::save_contribution(s, actor, "amo", "AMO", std::nullopt, "IMPOT", c.id);
    }));
}

// Adding a rate ends the open one on the day before the new start: a rate from 2025-07-01 ends the
// previous one on 2025-06-30. The newest rate has no end.
TEST_F(ContributionTest, RatesFormADatedHistory) {
    const Id c = save("CNSS").id;
    rate(c, "4.48", "8.98", QDate(2024, 1, 1));
    rate(c, "4.48", "8.98", QDate(2025, 1, 1));
    // An earlier rate that has already ended keeps its end.
    write([&](db::Session& s) {
        // Gives the first rate an early end, leaving a gap before 2025. The next rate added must
        // close only the open one and not stretch this one to fill the gap.
        s.exec(
            "UPDATE \"HISTORIQUE_PARAMETRES_COTISATIONS\" SET date_fin = '2024-06-30' "
            "WHERE date_debut = '2024-01-01'");
    });
    // 0 and 100 are the two ends of the accepted range, and both are allowed.
    const auto added = rate(c, "0", "100", QDate(2025, 7, 1), 5000);
    const auto all = rates(c);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].date_fin, QDate(2024, 6, 30));
    EXPECT_EQ(all[1].date_fin, QDate(2025, 6, 30));
    EXPECT_FALSE(all[2].date_fin.has_value());
    EXPECT_EQ(all[2].plafond_mensuel, Decimal::from_string("5000.00"));
    EXPECT_EQ(all[2].reference, "Décret 2.25.100");
    EXPECT_EQ(all[2].valide_par, actor.id);
    EXPECT_EQ(all[2].taux_patronal, Decimal(100));
    EXPECT_EQ(added.id, all[2].id);
    const auto record = journal("PARAMETRES_COTISATIONS").back();
    EXPECT_EQ(record.action, "TAUX_COTISATION");
    // The entry points to the contribution parameter, not to the new rate row, so a parameter's
    // rate changes are found under its own id.
    EXPECT_EQ(record.entite_id, QString::number(c));
    EXPECT_EQ(record.details,
              R"({"salarial": "0", "patronal": "100", "plafond": "5000.00", "debut": "2025-07-01", )"
              R"("reference": "Décret 2.25.100"})");
}

// No value, an empty text and zero all mean "no ceiling", stored as null. A stored zero would
// instead read as a ceiling of nothing.
TEST_F(ContributionTest, CeilingLeftOutForNoneEmptyOrZero) {
    const Id c = save("AMO").id;
    const i18n::Value none[] = {i18n::Value(), i18n::Value(""), i18n::Value(0)};
    // Each rate must start after the previous one, so the day moves on from 1 to 3 with each pass.
    int day = 1;
    for (const auto& ceiling : none)
        EXPECT_FALSE(rate(c, "2.26", "4.11", QDate(2025, 1, day++), ceiling).plafond_mensuel.has_value());
}

// The checks run in the order permission, parameter, rate range, reference, start date; the early
// calls fail several of them at once to prove it.
TEST_F(ContributionTest, RateRefusalsComeInOrder) {
    const Id c = save("CNSS").id;
    rate(c, "1", "1", QDate(2025, 1, 1));
    const auto nobody = actor_with({});
    const auto add = [&](const services::Actor& who, Id id, const char* sal, const char* pat,
                         const QDate& start, const QString& ref, const i18n::Value& ceiling = {}) {
        return refusal([&](db::Session& s) {
            dps::add_rate(s, who, id, sal, pat, start, ref, optional_money_of(ceiling));
        });
    };
    EXPECT_EQ(add(nobody, 9999, "200", "1", QDate(2024, 1, 1), ""), "errors.permission_denied");
    EXPECT_EQ(add(actor, 9999, "200", "1", QDate(2024, 1, 1), ""), "errors.not_found");
    for (const auto& [sal, pat] : {std::pair{"100.01", "1"}, {"1", "-0.01"}})
        EXPECT_EQ(add(actor, c, sal, pat, QDate(2024, 1, 1), ""), "errors.rate_range");
    EXPECT_EQ(add(actor, c, "1", "1", QDate(2024, 1, 1), " "), "errors.field_required");
    // The start must be strictly later: the same day as the current rate is refused just like an
    // earlier one.
    EXPECT_EQ(add(actor, c, "1", "1", QDate(2025, 1, 1), "ref"), "errors.rate_not_after_previous");
    EXPECT_EQ(add(actor, c, "1", "1", QDate(2024, 12, 1), "ref"), "errors.rate_not_after_previous");
    EXPECT_EQ(add(actor, c, "1", "1", QDate(2025, 7, 1), "ref", "abc"), "errors.invalid_amount");
    // The refused ceiling undid the end date moved before it.
    EXPECT_FALSE(rates(c)[0].date_fin.has_value());
    // A rate with a decimal comma is not a business refusal: it raises DecimalError, so the
    // refusal helper cannot be used here.
    EXPECT_THROW(
        write([&](db::Session& s) { dps::add_rate(s, actor, c, "1,5", "1", QDate(2025, 7, 1), "ref"); }),
        DecimalError);
}

TEST_F(ContributionTest, DriverSwitchIsCreatedWhenMissingThenChangedAndAuditedEachTime) {
    const auto value = [&] {
        return read([&](db::Session& s) {
            return s.scalar<QString>(
                "SELECT valeur FROM \"PARAMETRES\" WHERE cle = 'paie.cotisations_chauffeurs'");
        });
    };
    // Removes the setting so that the first call has to insert it. The second call then finds the
    // row and takes the update path.
    write([&](db::Session& s) {
        s.exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'paie.cotisations_chauffeurs'");
    });
    write([&](db::Session& s) { dps::set_driver_contributions_enabled(s, actor, false); });
    EXPECT_EQ(value(), QString("0"));
    write([&](db::Session& s) { dps::set_driver_contributions_enabled(s, actor, true); });
    EXPECT_EQ(value(), QString("1"));
    const auto records = journal("PARAMETRES");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].action, "PARAMETRE");
    // The entry has no entity id; the setting is identified by its key inside the details.
    EXPECT_FALSE(records[1].entite_id.has_value());
    EXPECT_EQ(records[1].details, R"({"paie.cotisations_chauffeurs": "1"})");
    const auto nobody = actor_with({});
    EXPECT_EQ(refusal([&](db::Session& s) { dps::set_driver_contributions_enabled(s, nobody, true); }),
              "errors.permission_denied");
}

}  // namespace
}  // namespace darsova::testing
