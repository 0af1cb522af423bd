// Changes of a group's capacity, details and administrative status; group lists and members.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;
using Pairs = std::vector<std::pair<QString, QString>>;

// Each test starts from one open group of 20 places at a fee of 150.00, and works on it through
// the pedagogy functions, checking the stored row, the derived capacity figures and the journal.
class GroupChangesTest : public StructureTest {
  protected:
    // The order matters: each step needs the ids made before it. The fee of 150 is given to the
    // level and subject pair, and the group made from it starts with that fee.
    void SetUp() override {
        StructureTest::SetUp();
        annee = year();
        niveau = level("1AC");
        math = subject("Mathématiques", "Math");
        pair(niveau, {math}, "150");
        prof = teacher("kéltis");
        g = group(annee, niveau, math, prof, 20);
    }
    // Reads the group again in a new session at each call, so the figures and status come from
    // what was committed.
    ped::GroupCapacity info() {
        return read(
            [&](db::Session& s) { return ped::capacity_info(s, db::get<models::GroupeScolaire>(s, g)); });
    }
    // The fee is given as a raw form value (null, text or number) and parsed by optional_money_of
    // before the update. Room, fee and remarks are all rewritten: nullopt for the room or remarks
    // clears them and does not mean "unchanged".
    void details(const services::Actor& who, std::optional<Id> salle, const i18n::Value& tarif,
                 std::optional<QString> remarks) {
        write([&](db::Session& s) {
            ped::update_group_details(s, who, g, salle, optional_money_of(tarif), remarks);
        });
    }
    Id annee = 0, niveau = 0, math = 0, prof = 0, g = 0;
};

TEST_F(GroupChangesTest, CapacityNeverBelowActiveEnrolments) {
    for (int i = 0; i < 18; ++i) enrol(g);
    for (int i = 0; i < 3; ++i) enrol(g, "ANNULEE");
    EXPECT_EQ(info().enrolled, 18);
    // Takes a double because the function cuts decimals off: 0.7 becomes 0 and is refused as not
    // positive, and 18.9 becomes 18.
    const auto set = [&](double capacity) {
        write([&](db::Session& s) { ped::update_capacity(s, actor, g, capacity); });
    };
    const struct {
        double capacity;
        QString key;
        Pairs params;
    } refused[] = {
        {17, "errors.capacity_below_enrolled", {{"count", "18"}}},
        {0, "errors.capacity_positive", {}},  // tested before the enrolments
        {0.7, "errors.capacity_positive", {}},
    };
    for (const auto& c : refused) {
        const auto e = business_error([&] { set(c.capacity); });
        EXPECT_EQ(e.key(), c.key);
        EXPECT_EQ(param_texts(e), c.params);
    }
    set(18.9);
    // 18 equals the active enrolments, so it is allowed and leaves the group full: 18 places, 18
    // enrolled, COMPLET. The three cancelled enrolments do not count.
    EXPECT_EQ(info(), (ped::GroupCapacity{g, info().name, 18, 18, "COMPLET"}));
    const auto rows = journal("GROUPES_SCOLAIRES");
    EXPECT_EQ(rows.back().action, "CAPACITE");
    EXPECT_EQ(rows.back().details, QString(R"({"avant": 20, "apres": 18})"));

    // Closed and archived groups can change capacity too; "groupes.capacite" is the code demanded.
    write([&](db::Session& s) { ped::set_admin_status(s, actor, g, "ARCHIVE"); });
    set(30);
    // The managing right alone is not enough, and the error must name the missing one.
    EXPECT_EQ(
        business_error([&] {
            write([&](db::Session& s) { ped::update_capacity(s, actor_with({"groupes.gerer"}), g, 40); });
        })
            .param("permission")
            .text(),
        "groupes.capacite");
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { ped::update_capacity(s, actor, 999, 40); });
              }).key(),
              "errors.not_found");
}

TEST_F(GroupChangesTest, DetailsWithAndWithoutAFeeChange) {
    const Id salle = room();
    const auto clerk = actor_with({"groupes.gerer"});
    // Fee unchanged (150 equals 150.00): "groupes.gerer" alone suffices, one record.
    details(clerk, salle, QString("150"), QStringLiteral("  matin "));
    auto stored = row<models::GroupeScolaire>(g);
    EXPECT_EQ(stored.salle_id, salle);
    EXPECT_EQ(stored.remarques, QString("  matin "));  // stored as given
    EXPECT_EQ(actions("GROUPES_SCOLAIRES"), (std::vector<QString>{"CREATION", "MODIFICATION"}));
    // With no fee change the record carries no details; the before and after amounts appear only
    // in a CHANGEMENT_TARIF record.
    EXPECT_FALSE(journal("GROUPES_SCOLAIRES").back().details.has_value());

    // A fee change needs "finances.tarifs" too; without it nothing changes, room included.
    auto e = business_error([&] { details(clerk, std::nullopt, QString("180"), std::nullopt); });
    EXPECT_EQ(param_texts(e), (Pairs{{"permission", "finances.tarifs"}}));
    // The refused call also asked for the room to be cleared, so finding it in place shows that
    // nothing was written.
    EXPECT_EQ(row<models::GroupeScolaire>(g).salle_id, salle);

    // A decimal comma is accepted: "180,5" is stored as 180.50.
    details(actor, std::nullopt, QString("180,5"), std::nullopt);
    stored = row<models::GroupeScolaire>(g);
    EXPECT_EQ(stored.tarif_mensuel.to_qstring(), "180.50");
    EXPECT_FALSE(stored.salle_id.has_value());
    EXPECT_FALSE(stored.remarques.has_value());
    const auto rows = journal("GROUPES_SCOLAIRES");
    // Creation, the clerk's change, then two records for the last call: the fee first, the
    // modification after. The refused attempt left none.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].action, "CHANGEMENT_TARIF");
    EXPECT_EQ(rows[2].details, QString(R"({"avant": "150.00", "apres": "180.50"})"));
    EXPECT_EQ(rows[3].action, "MODIFICATION");
}

// A blank fee field used to be read as 0.00, silently making the group free; it is now refused,
// while an explicit 0 still makes the group free.
TEST_F(GroupChangesTest, BlankFeeIsRefusedExplicitZeroIsAccepted) {
    const struct { i18n::Value tarif; } blanks[] = {{i18n::Value()}, {QString("")}, {QString("   ")}};
    for (const auto& c : blanks) {
        const auto e = business_error([&] { details(actor, std::nullopt, c.tarif, std::nullopt); });
        EXPECT_EQ(e.key(), "errors.field_required");
        EXPECT_EQ(param_texts(e), (Pairs{{"field", "tarif_mensuel"}}));
    }
    // The fee is still the starting one after the three refusals.
    EXPECT_EQ(row<models::GroupeScolaire>(g).tarif_mensuel.to_qstring(), "150.00");
    details(actor, std::nullopt, 0, std::nullopt);
    EXPECT_EQ(row<models::GroupeScolaire>(g).tarif_mensuel.to_qstring(), "0.00");
    // Text that is not a number has an error of its own, distinct from the one for a blank field.
    EXPECT_EQ(business_error([&] { details(actor, std::nullopt, QString("x"), std::nullopt); }).key(),
              "errors.invalid_amount");
}

// An enrolment keeps its own copy of the fee, taken from the group when it is made. The one made
// at 150 stays at 150.00, and only the next takes 200.
TEST_F(GroupChangesTest, FeeChangeLeavesExistingRegistrations) {
    const Id before = enrol(g);
    details(actor, std::nullopt, 200, std::nullopt);
    const Id after = enrol(g);
    EXPECT_EQ(row<models::InscriptionGroupe>(before).tarif_mensuel.to_qstring(), "150.00");
    EXPECT_EQ(row<models::InscriptionGroupe>(after).tarif_mensuel.to_qstring(), "200.00");
}

TEST_F(GroupChangesTest, AdministrativeStatus) {
    const Id ig = enrol(g);
    const auto set = [&](const QString& status, const QString& reason = {}) {
        write([&](db::Session& s) { ped::set_admin_status(s, actor, g, status, reason); });
    };
    // The status must match exactly: lower case and empty text are refused like an unknown word.
    for (const QString bad : {"SUSPENDU", "ferme", ""})
        EXPECT_EQ(business_error([&] { set(bad); }).key(), "errors.invalid_status");
    // The status is tested before the group is looked up.
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { ped::set_admin_status(s, actor, 999, "X"); });
              }).key(),
              "errors.invalid_status");

    set("FERME", "vacances");
    EXPECT_EQ(info().status, "FERME");
    set("FERME");
    set("ARCHIVE");
    EXPECT_EQ(info().status, "ARCHIVE");
    EXPECT_EQ(row<models::InscriptionGroupe>(ig).statut, "ACTIVE");  // enrolments stay
    set("ACTIF");
    // The stored value is ACTIF while the figures say OUVERT: the status shown is worked out from
    // the stored one and from the places left.
    EXPECT_EQ(info().status, "OUVERT");
    const auto rows = journal("GROUPES_SCOLAIRES");
    // Creation plus four changes: setting FERME on a closed group is not skipped but recorded
    // again, with FERME on both sides and an empty reason.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].details, QString(R"({"avant": "ACTIF", "apres": "FERME", "motif": "vacances"})"));
    EXPECT_EQ(rows[2].details, QString(R"({"avant": "FERME", "apres": "FERME", "motif": ""})"));

    // A closed year archives its groups; reopening gives them back their status.
    write([&](db::Session& s) { ped::set_year_status(s, actor, annee, true); });
    EXPECT_EQ(info().status, "ARCHIVE");
    write([&](db::Session& s) { ped::set_year_status(s, actor, annee, false); });
    // The group was ACTIF before the year closed, so it comes back open.
    EXPECT_EQ(info().status, "OUVERT");
}

// The page's close button flips on the stored status: a closed group opens again, any other closes.
TEST_F(GroupChangesTest, TheCloseButtonFlipsOnTheStoredStatus) {
    // Reads the column itself, since info() gives a derived status in which ACTIF would appear as
    // OUVERT or COMPLET.
    const auto stored = [&] { return row<models::GroupeScolaire>(g).statut_admin; };
    const auto toggle = [&](const QString& reason) {
        write([&](db::Session& s) { ped::toggle_closed(s, actor, g, reason); });
        return stored();
    };
    EXPECT_EQ(toggle("vacances"), "FERME");
    EXPECT_EQ(toggle(""), "ACTIF");
    write([&](db::Session& s) { ped::set_admin_status(s, actor, g, "ARCHIVE"); });
    // An archived group is not closed, so the button closes it; it does not go straight back to
    // ACTIF.
    EXPECT_EQ(toggle(""), "FERME");
    const auto rows = journal("GROUPES_SCOLAIRES");
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[1].details, QString(R"({"avant": "ACTIF", "apres": "FERME", "motif": "vacances"})"));
    const auto viewer = actor_with({"groupes.voir"});
    EXPECT_EQ(
        business_error([&] { write([&](db::Session& s) { ped::toggle_closed(s, viewer, g, ""); }); }).key(),
        "errors.permission_denied");
    // The refused call must not have flipped the status.
    EXPECT_EQ(stored(), "FERME");
}

// With one place, a cancelled enrolment leaves 0 of 1 taken and the group open. One active
// enrolment then fills it, and a full group can no longer be selected.
TEST_F(GroupChangesTest, CancelledEnrolmentsDoNotCount) {
    write([&](db::Session& s) { ped::update_capacity(s, actor, g, 1); });
    enrol(g, "ANNULEE");
    EXPECT_EQ(info(), (ped::GroupCapacity{g, info().name, 1, 0, "OUVERT"}));
    enrol(g);
    EXPECT_EQ(info().status, "COMPLET");
    EXPECT_FALSE(info().selectable());
}

TEST_F(GroupChangesTest, ListsAndMembers) {
    const Id phys = subject("Physique", "Phys");
    const Id l2 = level("2AC");
    pair(niveau, {math, phys});
    pair(l2, {math});
    // The fixture's group is A, so index 1 is B and index 2 is C. Going past Z is needed to test
    // two-letter names.
    std::vector<Id> math_groups{g};
    for (int i = 0; i < 27; ++i) math_groups.push_back(group(annee, niveau, math, prof));  // B .. Z, AA, AB
    const Id p1 = group(annee, niveau, phys, prof);
    const Id other_year =
        group(year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30)), l2, math, teacher("b"));
    write([&](db::Session& s) {
        ped::set_admin_status(s, actor, math_groups[1], "ARCHIVE");  // B
        ped::set_admin_status(s, actor, math_groups[2], "FERME");    // C
    });
    const auto letters = [&](const ped::GroupFilter& f) {
        std::vector<QString> out;
        for (const auto& row : read([&](db::Session& s) { return ped::list_groups(s, f); }))
            out.push_back(row.lettre);
        return out;
    };
    ped::GroupFilter f;
    f.annee_id = annee;
    f.niveau_id = niveau;
    f.matiere_id = math;
    auto got = letters(f);
    // 28 mathematics groups less the archived B. The closed C stays in the list, and letters sort
    // as text, so AA and AB come before C.
    ASSERT_EQ(got.size(), 27u);  // without B
    EXPECT_EQ((std::vector<QString>(got.begin(), got.begin() + 4)),
              (std::vector<QString>{"A", "AA", "AB", "C"}));
    f.include_archived = true;
    got = letters(f);
    EXPECT_EQ((std::vector<QString>(got.begin(), got.begin() + 5)),
              (std::vector<QString>{"A", "AA", "AB", "B", "C"}));

    // No filter (or filters of 0): every non-archived group of every year.
    ped::GroupFilter zero;
    zero.annee_id = 0;
    zero.enseignant_id = 0;
    // For the first year, 28 mathematics groups less B plus the physics one make 28; the other
    // year adds one.
    EXPECT_EQ(read([&](db::Session& s) { return ped::list_groups(s, zero); }).size(), 28u + 1u);
    ped::GroupFilter by_teacher;
    by_teacher.enseignant_id = row<models::GroupeScolaire>(other_year).enseignant_id;
    const auto theirs = read([&](db::Session& s) { return ped::list_groups(s, by_teacher); });
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0].id, other_year);
    (void)p1;

    const Id active = enrol(g);
    const Id cancelled = enrol(g, "ANNULEE");
    const auto ids = [&](bool active_only) {
        std::vector<Id> out;
        for (const auto& r : read([&](db::Session& s) { return ped::group_members(s, g, active_only); }))
            out.push_back(r.id);
        // Sorted here so that the comparison does not depend on the order in which members are
        // listed.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(ids(true), (std::vector<Id>{active}));
    EXPECT_EQ(ids(false), (std::vector<Id>{active, cancelled}));
    // An unknown group gives an empty list, not the not-found error that update_capacity raises.
    EXPECT_TRUE(read([](db::Session& s) { return ped::group_members(s, 999); }).empty());
}

}  // namespace
}  // namespace darsova::testing
