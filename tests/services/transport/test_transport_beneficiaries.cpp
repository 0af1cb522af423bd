// Beneficiaries and the student search: who a group serves, the search that filters before it
// limits and matches parents only for who may see them, the suggestions, and the bulk
// registration that is all or nothing.
#include "test_transport_fixture.h"

namespace darsova::testing::transport {
namespace {

using TransportBeneficiaries = TransportTest;

// "nom prenom:inscribed here|other group code" for each beneficiary, in the order given.
std::vector<QString> shown(const std::vector<ts::Beneficiary>& list) {
    // A running registration in the group wins over the code of another group, so a pupil shows
    // "ici" even if both were set. With neither, the marker is "-", which stands for a beneficiary
    // still waiting for a place.
    std::vector<QString> out;
    for (const auto& b : list)
        out.push_back(b.eleve.nom + " " + b.eleve.prenom + ":" +
                      (b.inscription ? QStringLiteral("ici") : b.other_group.value_or("-")));
    return out;
}

// The pupils cover the ways in and out of the list: flagged in the district, registered elsewhere,
// registered here, here from another district, archived, not flagged, and flagged in another
// district. The last two must stay out.
TEST_F(TransportBeneficiaries, GroupListsItsDistrictAndItsExceptions) {
    const Id g = transport_group(district_a);
    const Id elsewhere = transport_group(district_b);
    pupil(district_a, "Zeroual", true, "Ali");
    const Id moved = pupil(district_a, "Bennani", true, "Sara");
    // This pupil belongs to the group's district but rides with the other one. The list keeps her
    // and gives that group's code, TR-02, because elsewhere is the second group created.
    enroll(moved, elsewhere, as_exception("nounou"));
    const Id here = pupil(district_a, "Alaoui", true, "Omar");
    enroll(here, g);
    const Id visitor = pupil(district_b, "Chraibi", false, "Nada");
    enroll(visitor, g, as_exception("grand-mère"));
    const Id left = pupil(district_a, "Dahbi", true, "Yasmine");
    enroll(left, g);
    // The status is written straight to the table, so the registration stays as it was. The
    // archived pupil must still be listed, since her place in the group is still taken.
    write([&](db::Session& s) { s.exec("UPDATE \"ELEVES\" SET statut = 'ARCHIVE' WHERE id = ?", left); });
    pupil(district_a, "Idrissi", false, "Hind");  // not a beneficiary
    pupil(district_b, "Amrani", true, "Adam");    // another district's

    // The order is part of the check: the two pupils not registered here come first, by name, then
    // the three who are, by name again. One alphabetical list would have started with the pupil
    // stored in here.
    EXPECT_EQ(shown(read([&](db::Session& s) { return ts::group_beneficiaries(s, g); })),
              (std::vector<QString>{"Bennani Sara:TR-02", "Zeroual Ali:-", "Alaoui Omar:ici",
                                    "Chraibi Nada:ici", "Dahbi Yasmine:ici"}));
    // An unknown group is refused here, whereas group_passengers answers the same id with an empty
    // list.
    EXPECT_EQ(refusal([&](db::Session& s) { ts::group_beneficiaries(s, 9999); }).key(), "errors.not_found");
}

TEST_F(TransportBeneficiaries, BulkRegistrationTakesThePendingOnesOrNothing) {
    const Id g = transport_group(district_a, 4);
    const Id elsewhere = transport_group(district_b);
    const Id registered = pupil(district_a, "Alaoui", true);
    enroll(registered, g);
    const Id other = pupil(district_a, "Bennani", true);
    // Flagged and of the right district, but already registered in another group, so the batch
    // must pass over this pupil. That is why the count below is 4 and not 5.
    enroll(other, elsewhere, as_exception());
    for (const char* nom : {"Chraibi", "Dahbi", "Elfassi"}) pupil(district_a, nom, true);

    // Four places, one taken, three pending beneficiaries and one more: the fourth fills it.
    pupil(district_a, "Fassi", true);
    // Three of the four pending pupils would fit (1 + 3 = 4). Comparing the tables before and
    // after shows that not even those three are kept when the fourth does not fit.
    const auto before = tables();
    const auto full = refusal([&](db::Session& s) { ts::enroll_beneficiaries(s, actor, g, year_id); });
    EXPECT_EQ(full.key(), "errors.transport_group_full");
    EXPECT_EQ(tables(), before);

    // The trailing g makes this a change of the existing group instead of a new one. With a
    // capacity of 10, the four pending pupils fit beside the one already registered.
    write([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 10, {}, {}, g); });
    const int made = write([&](db::Session& s) { return ts::enroll_beneficiaries(s, actor, g, year_id); });
    EXPECT_EQ(made, 4);
    // One registered by hand plus four from the batch. The pupil of the other group is not
    // counted.
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, g); }), 5);
    // From today (October) for the batch, from September for the two registered before it.
    EXPECT_EQ(count_where("ECHEANCES", "categorie = 'TRANSPORT'"), 4 * 9 + 2 * 10);
    // Each registration has its own journal record, four from the batch and two from the calls to
    // enroll. The batch adds no record of that action for itself.
    EXPECT_EQ(count_where("JOURNAL_AUDIT", "action = 'INSCRIPTION_TRANSPORT'"), 6);
    // Nobody left: nothing written.
    const auto after = tables();
    EXPECT_EQ(write([&](db::Session& s) { return ts::enroll_beneficiaries(s, actor, g, year_id); }), 0);
    EXPECT_EQ(tables(), after);
    // The actor lacks the permission and the group does not exist. The answer is the permission
    // error, so the permission is checked before the group is looked up.
    const auto nobody = actor_with({"chauffeurs.voir"});
    EXPECT_EQ(refusal([&](db::Session& s) { ts::enroll_beneficiaries(s, nobody, 9999, year_id); }).key(),
              "errors.permission_denied");
}

// A student whose registration of the year was cancelled has left, though his beneficiary flag
// stays set: the bulk registration of that year neither lists nor bills him again. A cancellation
// of another year does not count.
TEST_F(TransportBeneficiaries, BulkRegistrationLeavesOutWhoLeftThatYear) {
    const Id g = transport_group(district_a);
    const Id past = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    const Id gone = pupil(district_a, "Alaoui", true);
    const auto cancelled = enroll(gone, g);
    // Cancelling ends the registration but leaves the beneficiary flag set, which is the situation
    // this test is about.
    write([&](db::Session& s) { ts::cancel_transport(s, actor, cancelled.id, "déménagement"); });
    const Id back = pupil(district_a, "Bennani", true);
    // The start date has to be given because the registration belongs to the past year, which ran
    // from September 2023 to June 2024.
    ts::EnrollOptions o;
    o.start = QDate(2023, 9, 1);
    const auto last_year = enroll(back, g, o, "ALLER_RETOUR", past);
    // Its year is over: it ends with it.
    EXPECT_EQ(row<models::InscriptionTransport>(last_year.id).statut, "TERMINEE");
    pupil(district_a, "Chraibi", true);
    // A precondition of the test: had the cancellation cleared the flag, the pupil would be
    // missing from the pending list for that reason and the checks below would prove nothing.
    ASSERT_TRUE(row<models::Eleve>(gone).beneficie_transport);

    // The pending list and the bulk registration are checked one after the other on the same data,
    // because they must agree on who is still to be registered.
    const auto pending = read([&](db::Session& s) { return ts::pending_beneficiaries(s, g, year_id); });
    std::vector<QString> names;
    for (const auto& e : pending) names.push_back(e.nom);
    EXPECT_EQ(names, (std::vector<QString>{"Bennani", "Chraibi"}));
    // Dues still standing for the pupil who left, taken before the batch. The same count
    // afterwards shows that he was not billed again.
    const long long dues =
        count_where("ECHEANCES", "eleve_id = " + std::to_string(gone) + " AND annulee = 0");
    EXPECT_EQ(write([&](db::Session& s) { return ts::enroll_beneficiaries(s, actor, g, year_id); }), 2);
    // The one row is the cancelled registration; a second would mean that the batch had taken him
    // back.
    EXPECT_EQ(count_where("INSCRIPTIONS_TRANSPORT", "eleve_id = " + std::to_string(gone)), 1);
    EXPECT_EQ(count_where("ECHEANCES", "eleve_id = " + std::to_string(gone) + " AND annulee = 0"), dues);
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, g, year_id); }), 2);
    // He comes back through a registration of his own.
    EXPECT_EQ(enroll(gone, g).statut, "ACTIVE");
}

TEST_F(TransportBeneficiaries, SuggestionsPutTheStudentsDistrictFirst) {
    // The groups are created in the order of their districts, so TR-01 serves D1 and so on. The
    // expected codes below depend on that order.
    std::vector<Id> districts;
    for (const char* nom : {"D1", "D2", "D3", "D4", "D5"}) districts.push_back(district(nom, "100"));
    for (int i = 0; i < 5; ++i) transport_group(districts[i]);  // TR-01 .. TR-05
    // The closed group must not be suggested, which is why TR-05 appears in neither expected list.
    write([&](db::Session& s) {
        s.exec("UPDATE \"GROUPES_TRANSPORT\" SET statut = 'FERME' WHERE code = 'TR-05'");
    });
    auto codes = [&](Id eleve) {
        std::vector<QString> out;
        for (const auto& g : read([&](db::Session& s) { return ts::suggest_groups(s, eleve); }))
            out.push_back(g.code);
        return out;
    };
    // The pupil lives in D3, so TR-03 moves to the front and the others follow by code. Without a
    // district nothing moves and the plain order by code remains.
    EXPECT_EQ(codes(pupil(districts[2])), (std::vector<QString>{"TR-03", "TR-01", "TR-02", "TR-04"}));
    EXPECT_EQ(codes(pupil(std::nullopt)), (std::vector<QString>{"TR-01", "TR-02", "TR-03", "TR-04"}));
    EXPECT_EQ(refusal([&](db::Session& s) { ts::suggest_groups(s, 9999); }).key(), "errors.not_found");
}

TEST_F(TransportBeneficiaries, SearchFiltersTransportStudentsBeforeTheLimit) {
    const Id g = transport_group(district_a);
    // Twelve pupils of the same name who do not use transport, more than the limit of 10. Their
    // first names, A00 to A11, sort before those of the three transport students, so a search that
    // limited first and filtered afterwards would find nobody.
    for (int i = 0; i < 12; ++i)
        pupil(district_a, "Alami", false, QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')));
    // Not flagged, and from a district without a group: the registration alone makes this pupil a
    // transport student.
    const Id rider = pupil(district_b, "Alami", false, "Zineb");
    enroll(rider, g, as_exception("x"));
    const Id flagged = pupil(district_a, "Alami", true, "Yassine");
    const Id no_group = pupil(district("Sans groupe"), "Alami", true, "Walid");

    const auto found =
        read([&](db::Session& s) { return ts::find_student_transport(s, actor, "alami", 10); });
    // The three share a family name, so their first names decide the order. The size is asserted
    // because the lines below index the result.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].eleve.id, no_group);
    // A flagged pupil whose district has no group is still found, with the group left empty.
    // Callers must test it before they read it.
    EXPECT_FALSE(found[0].group);
    EXPECT_EQ(found[1].eleve.id, flagged);
    // Without a registration the group comes from the pupil's district, so a group in the result
    // does not mean that the pupil has a place in it.
    EXPECT_EQ(found[1].group->id, g);
    EXPECT_FALSE(found[1].inscription);
    EXPECT_EQ(found[2].eleve.id, rider);
    EXPECT_EQ(found[2].group->id, g);  // his registration's group, not his district's
    EXPECT_TRUE(found[2].inscription);
    // The limit counts transport students: 2 of the 3 come back although twelve other pupils match
    // the text.
    EXPECT_EQ(read([&](db::Session& s) { return ts::find_student_transport(s, actor, "alami", 2); }).size(),
              2u);
}

TEST_F(TransportBeneficiaries, SearchMatchesParentsOnlyForWhoMaySeeThemAndTypedTextLiterally) {
    transport_group(district_a);
    // The pupil and the parent added below share a family name. The clerk's search for it must
    // succeed through the pupil's own name.
    const Id kid = pupil(district_a, "Tazi", true, "Rim");
    const Id pct = pupil(district_a, "Taux_100%", true, "Nour");
    write([&](db::Session& s) {
        models::Parent p;
        p.code = "PA-000001";
        p.nom = "Tazi";
        p.prenom = "Karim";
        p.cin = "BK12345";
        p.telephone = "0661998877";
        // The parent is inserted first because the link below takes its id from p.id.
        db::insert(s, p);
        models::EleveParent link;
        link.eleve_id = kid;
        link.parent_id = p.id;
        link.type_relation = "PERE";
        db::insert(s, link);
    });
    // The two actors differ by parents.voir alone, so a difference between their results comes
    // from that permission.
    const auto viewer = actor_with({"transport.gerer", "parents.voir"});
    const auto clerk = actor_with({"transport.gerer"});
    struct Case {
        const char* what;
        const services::Actor* who;
        QString text;
        std::vector<Id> found;
    };
    // Texts match inside a value and without regard to case: "bk123" finds BK12345. As wildcards,
    // "%" would also return kid and "T_zi" would match his name; taken literally, the first finds
    // pct and the second nobody. Blank text filters nothing, and the result is in name order.
    const Case cases[] = {
        {"parent CIN with parents.voir", &viewer, "bk123", {kid}},
        {"parent telephone with parents.voir", &viewer, "998877", {kid}},
        {"parent CIN without", &clerk, "bk123", {}},
        {"parent telephone without", &clerk, "998877", {}},
        {"the student's own name for both", &clerk, "tazi", {kid}},
        {"percent is literal", &clerk, "%", {pct}},
        {"underscore is literal", &clerk, "x_1", {pct}},
        {"underscore matches no other letter", &clerk, "T_zi", {}},
        {"empty text: every transport student", &clerk, "  ", {pct, kid}},
    };
    for (const auto& c : cases) {
        std::vector<Id> ids;
        for (const auto& st :
             read([&](db::Session& s) { return ts::find_student_transport(s, *c.who, c.text); }))
            ids.push_back(st.eleve.id);
        EXPECT_EQ(ids, c.found) << c.what;
    }
}

// The pupils are registered out of alphabetical order, so a result sorted by id would put ib
// before ia and fail. The cancelled registration must drop out of both readers.
TEST_F(TransportBeneficiaries, PassengersAreTheRunningRegistrationsByName) {
    const Id g = transport_group(district_a);
    const Id b = pupil(district_a, "Bennani", true);
    const Id a = pupil(district_a, "Alaoui", true);
    const Id c = pupil(district_a, "Chraibi", true);
    const auto ib = enroll(b, g);
    const auto ia = enroll(a, g);
    const auto ic = enroll(c, g);
    write([&](db::Session& s) { ts::cancel_transport(s, actor, ic.id, "départ", QDate(2024, 10, 1)); });
    std::vector<Id> ids;
    for (const auto& it : read([&](db::Session& s) { return ts::group_passengers(s, g); }))
        ids.push_back(it.id);
    // group_passengers returns registrations, so these are registration ids and not pupil ids.
    // group_passenger_rows gives the same passengers together with the pupil.
    EXPECT_EQ(ids, (std::vector<Id>{ia.id, ib.id}));
    const auto rows = read([&](db::Session& s) { return ts::group_passenger_rows(s, g); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].eleve.nom, "Alaoui");
    EXPECT_TRUE(read([&](db::Session& s) { return ts::group_passengers(s, 9999); }).empty());
}

}  // namespace
}  // namespace darsova::testing::transport
