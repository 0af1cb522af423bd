// Driver contracts and amendments.
#include <gtest/gtest.h>

#include "test_driver_fixture.h"

namespace darsova::testing::drivers {
namespace {

using models::ContratChauffeur;

// Gives ds::save_contract accepted and refused data, then looks at the stored rows and the
// journal. Accepted cases run through write() and refused ones through refusal(), which returns
// the error; the row counts afterwards show that a refusal stored nothing. The amendment test
// builds a chain of contracts through the fixture's contract(), in which a parent id ties one
// contract to another of the same driver.
class DriverContractsTest : public DriverTest {
  protected:
    clock::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
};

TEST_F(DriverContractsTest, KindsAndDates) {
    const Id d = driver();
    const QDate start(2025, 9, 1);
    // A CDD needs an end strictly after its start: 1 September to 1 September is refused, to 2
    // September accepted. The other two kinds do without an end, and a kind is matched with its
    // case, so "cdi" is unknown.
    const struct {
        const char* kind;
        std::optional<QDate> end;
        const char* key;  // nullptr: accepted
    } cases[] = {
        {"CDD", std::nullopt, "errors.cdd_end_required"},
        {"CDD", start, "errors.dates_order"},
        {"CDD", start.addDays(1), nullptr},
        {"CDI", std::nullopt, nullptr},
        {"AUTRE", std::nullopt, nullptr},
        {"cdi", std::nullopt, "errors.invalid_status"},
    };
    for (const auto& c : cases) {
        ds::ContractData data;
        data.kind = c.kind;
        data.start = start;
        data.end = c.end;
        if (c.key)
            EXPECT_EQ(refusal([&](db::Session& s) { ds::save_contract(s, actor, d, data); }).key(), c.key)
                << c.kind;
        else
            write([&](db::Session& s) { ds::save_contract(s, actor, d, data); });
    }
    // Three of the six cases have no key, and only those three left a row.
    EXPECT_EQ(count("CONTRATS_CHAUFFEURS"), 3);
    ds::ContractData no_start;
    no_start.kind = "CDI";
    EXPECT_EQ(refusal([&](db::Session& s) { ds::save_contract(s, actor, d, no_start); }).key(),
              "errors.invalid_date");
}

TEST_F(DriverContractsTest, AmendmentsNameAContractOfTheSameDriver) {
    const Id d = driver("Tazi");
    const Id other = driver("Alami");
    const Id main = contract(d, QDate(2025, 9, 1), std::nullopt, "CDI", std::nullopt, "C-1");
    const Id amendment = contract(d, QDate(2026, 1, 1), std::nullopt, "AUTRE", main);
    contract(d, QDate(2026, 2, 1), std::nullopt, "AUTRE", amendment);  // an amendment of an amendment
    EXPECT_EQ(row<ContratChauffeur>(amendment).contrat_parent_id, main);

    const Id theirs = contract(other, QDate(2025, 1, 1), std::nullopt);
    // A contract of another driver and an id that does not exist get the same answer, so the error
    // does not reveal that the first one exists.
    for (const Id parent : {theirs, Id{999999}}) {
        ds::ContractData data;
        data.kind = "CDI";
        data.start = QDate(2026, 1, 1);
        data.parent_id = parent;
        const auto e = refusal([&](db::Session& s) { ds::save_contract(s, actor, d, data); });
        EXPECT_EQ(e.key(), "errors.not_found");
        EXPECT_EQ(e.param("entity").text(), "CONTRATS_CHAUFFEURS");
        EXPECT_EQ(e.param("id").text(), QString::number(parent));
    }
    // The main contract, its two amendments and the other driver's contract; the two refusals
    // added nothing.
    EXPECT_EQ(count("CONTRATS_CHAUFFEURS"), 4);

    const auto records = journal("CHAUFFEURS");
    std::vector<QString> contract_actions;
    // The journal holds entries of both drivers, so it is narrowed to this one and stripped of the
    // driver's own creation.
    for (const auto& r : records)
        if (r.entite_id == QString::number(d) && r.action != "CREATION") contract_actions.push_back(r.action);
    // Having a parent is what makes an entry an amendment, even when that parent is itself an
    // amendment.
    EXPECT_EQ(contract_actions, (std::vector<QString>{"CONTRAT", "AVENANT", "AVENANT"}));
    // Entries 0 and 1 are the creations of the two drivers; the first contract comes next.
    EXPECT_EQ(records[2].details,
              R"({"type": "CDI", "debut": "2025-09-01", "fin": null, "reference": "C-1"})");
    // The list starts with the latest start date, here the amendment of 1 February 2026.
    EXPECT_EQ(read([&](db::Session& s) { return ds::driver_contracts(s, d); }).front().date_debut,
              QDate(2026, 2, 1));
}

}  // namespace
}  // namespace darsova::testing::drivers
