// Transport groups: one per district, capacity against registrations and seats, the fee, the
// status, the label, and the driver and vehicle history whose periods never overlap.
#include "darsova/i18n/translation.h"
#include "test_transport_fixture.h"

namespace darsova::testing::transport {
namespace {

using TransportGroups = TransportTest;

TEST_F(TransportGroups, OneGroupPerDistrictThatIsNotArchived) {
    const Id g = transport_group(district_a);
    EXPECT_EQ(row<models::GroupeTransport>(g).code, "TR-01");
    // Closing does not release the district: a second group there is still refused while the first
    // is closed.
    write([&](db::Session& s) { ts::set_transport_group_status(s, actor, g, "FERME"); });
    EXPECT_EQ(refusal([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 10); }).key(),
              "errors.transport_district_has_group");
    // Saving the group itself again with its district passes.
    write([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 12, {}, {}, g); });
    // Archiving does release it. The next group gets TR-02, so the code of the archived group is
    // not handed out again.
    write([&](db::Session& s) { ts::set_transport_group_status(s, actor, g, "ARCHIVE"); });
    EXPECT_EQ(row<models::GroupeTransport>(transport_group(district_a)).code, "TR-02");
}

TEST_F(TransportGroups, CapacityHoldsTheRegistrationsAndTheVehicleSeats) {
    const Id g = transport_group(district_a, 20);
    registrations(g, 12);
    // Cancelled registrations do not take up places. If they counted, the limit would be 15 and
    // the capacity of 12 accepted below would be refused.
    registrations(g, 3, "ANNULEE");
    const auto e =
        refusal([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 11, {}, {}, g); });
    EXPECT_EQ(e.key(), "errors.capacity_below_enrolled");
    EXPECT_EQ(e.param("count").text(), "12");
    // Equal is enough: 12 places for 12 registrations pass, 11 do not.
    write([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 12, {}, {}, g); });

    const Id v = vehicle(18);
    // The vehicle is assigned without a driver. From here on its 18 seats are the upper bound for
    // the capacity, again with the bound included: 18 passes and 19 is refused.
    write(
        [&](db::Session& s) { ts::assign_driver_vehicle(s, actor, g, std::nullopt, v, QDate(2024, 9, 1)); });
    write([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 18, {}, {}, g); });
    const auto over =
        refusal([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 19, {}, {}, g); });
    EXPECT_EQ(over.key(), "errors.vehicle_capacity_exceeded");
    EXPECT_EQ(over.param("seats").text(), "18");
    // Zero is also below the 12 registrations, but the answer is that the capacity must be
    // positive, so that check comes before the count.
    EXPECT_EQ(
        refusal([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 0, {}, {}, g); }).key(),
        "errors.capacity_positive");
}

TEST_F(TransportGroups, AChangeWritesItsFieldsAndTheOthersKeepTheirStoredValues) {
    const Id g = transport_group(district_a, 20);
    // Fee and remarks are filled in first, so that a change which wrongly wrote its unset fields
    // would be seen to erase them.
    write([&](db::Session& s) {
        ts::save_transport_group(s, actor, district_a, 20, Money(275), QStringLiteral("Départ 7h30"), g);
    });
    using Change = ts::TransportGroupChange;
    struct Case {
        const char* what;
        // Sets the fields under test on an empty change. The remaining members describe the whole
        // row expected afterwards, not just the field that was set.
        std::function<void(Change&)> set;
        Id quartier;
        long long capacity;
        std::optional<QString> fee, remarks;
    };
    // Each case runs on what the one before left.
    const Case cases[] = {
        {"capacity alone", [](Change& c) { c.capacity = 25; }, district_a, 25, QString("275.00"),
         QString("Départ 7h30")},
        {"remarks alone", [](Change& c) { c.remarks = QString("Départ 8h"); }, district_a, 25,
         QString("275.00"), QString("Départ 8h")},
        {"district alone", [&](Change& c) { c.quartier_id = district_b; }, district_b, 25, QString("275.00"),
         QString("Départ 8h")},
        {"a fee of zero leaves the district's", [](Change& c) { c.tarif = Money(); }, district_b, 25,
         std::nullopt, QString("Départ 8h")},
        {"nothing", [](Change&) {}, district_b, 25, std::nullopt, QString("Départ 8h")},
    };
    for (const auto& c : cases) {
        // A new change for each case: what it leaves unset must keep its stored value. This is the
        // difference from save_transport_group, which is given the whole group.
        Change change;
        c.set(change);
        write([&](db::Session& s) { ts::update_transport_group(s, actor, g, change); });
        const auto stored = row<models::GroupeTransport>(g);
        EXPECT_EQ(stored.quartier_id, c.quartier) << c.what;
        EXPECT_EQ(stored.capacite_maximale, c.capacity) << c.what;
        // An absent fee is compared as an absent text, so "no fee stored" and "a fee of 0.00" stay
        // different results. Setting the fee to zero must lead to the first, which is why a zero
        // is not the same as leaving the field unset.
        const auto fee = stored.tarif_mensuel;
        EXPECT_EQ(fee ? std::optional<QString>(fee->to_qstring()) : std::nullopt, c.fee) << c.what;
        EXPECT_EQ(stored.remarques, c.remarks) << c.what;
    }
    EXPECT_EQ(refusal([&](db::Session& s) { ts::update_transport_group(s, actor, g + 99, {}); }).key(),
              "errors.not_found");
}

TEST_F(TransportGroups, FeeIsStoredOnlyAboveZero) {
    // The fee comes in as a form or a caller may give it, as nothing, text or a decimal, and goes
    // through optional_money_of before it is saved.
    struct Case {
        const char* what;
        i18n::Value fee;
        std::optional<QString> stored;
    };
    // Nothing, empty text and zero all end as no stored fee. The comma is read as the decimal sign
    // and the amount is rounded to two places, so "250,456" is stored as 250.46.
    const Case cases[] = {
        {"none", i18n::Value(), std::nullopt},
        {"empty text", QString(""), std::nullopt},
        {"zero", QString("0.00"), std::nullopt},
        {"comma decimal", QString("250,456"), QString("250.46")},
        {"decimal", Decimal::from_string("300"), QString("300.00")},
    };
    const Id g = transport_group(district_a);
    for (const auto& c : cases) {
        write([&](db::Session& s) {
            ts::save_transport_group(s, actor, district_a, 20, optional_money_of(c.fee), {}, g);
        });
        const auto fee = row<models::GroupeTransport>(g).tarif_mensuel;
        EXPECT_EQ(fee ? std::optional<QString>(fee->to_qstring()) : std::nullopt, c.stored) << c.what;
    }
    // The conversion runs inside the lambda because it may be what refuses the text; outside it,
    // the error would escape refusal and end the test.
    EXPECT_EQ(refusal([&](db::Session& s) {
                  ts::save_transport_group(s, actor, district_a, 20, optional_money_of(QString("abc")), {},
                                           g);
              }).key(),
              "errors.invalid_amount");
    // The fault: "-20" was stored as no fee, and the registrations then said the fee was missing.
    write([&](db::Session& s) {
        ts::save_transport_group(s, actor, district_a, 20, optional_money_of(QString("300")), {}, g);
    });
    // Both forms of input are tried, and -0.01 is the negative amount closest to zero at two
    // decimals. Rounding or a comparison with whole numbers must not let it pass as zero, which
    // would be stored as no fee.
    for (const i18n::Value& negative :
         {i18n::Value(QString("-20")), i18n::Value(Decimal::from_string("-0.01"))})
        EXPECT_EQ(refusal([&](db::Session& s) {
                      ts::save_transport_group(s, actor, district_a, 20, optional_money_of(negative), {}, g);
                  }).key(),
                  "errors.transport_fee_negative")
            << negative.repr().toStdString();
    // The fee of 300 saved before the refusals must still be there. An empty value here would mean
    // that a negative amount had erased it.
    EXPECT_EQ(row<models::GroupeTransport>(g).tarif_mensuel->to_qstring(), "300.00");
}

TEST_F(TransportGroups, ArchivingNeedsNoRunningRegistration) {
    const Id g = transport_group(district_a);
    registrations(g, 1);
    EXPECT_EQ(refusal([&](db::Session& s) { ts::set_transport_group_status(s, actor, g, "ARCHIVE"); }).key(),
              "errors.transport_group_has_students");
    // Closing is allowed with a running registration, where archiving is not, and the registration
    // goes on counting as active.
    write([&](db::Session& s) { ts::set_transport_group_status(s, actor, g, "FERME"); });
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, g); }), 1);
    // The statuses that pass in these tests are ACTIF, FERME and ARCHIVE. Another word is refused
    // and not stored as it is.
    EXPECT_EQ(refusal([&](db::Session& s) { ts::set_transport_group_status(s, actor, g, "OUVERT"); }).key(),
              "errors.invalid_status");
}

// The tab's close button flips on the stored status: a closed group opens again, any other closes.
TEST_F(TransportGroups, TheCloseButtonFlipsOnTheStoredStatus) {
    const Id g = transport_group(district_a);
    // The call is given no target status, and the result is read back from the row, so what is
    // compared is what was stored.
    const auto toggle = [&] {
        write([&](db::Session& s) { ts::toggle_transport_group_closed(s, actor, g); });
        return row<models::GroupeTransport>(g).statut;
    };
    EXPECT_EQ(toggle(), "FERME");
    EXPECT_EQ(toggle(), "ACTIF");
    // An archived group goes to closed and not to active, so it takes a second press to make it
    // active again.
    write([&](db::Session& s) { ts::set_transport_group_status(s, actor, g, "ARCHIVE"); });
    EXPECT_EQ(toggle(), "FERME");
}

TEST_F(TransportGroups, LabelFollowsTheDistrictAndTheLanguage) {
    struct Case {
        const char* lang;
        QString fr, ar, label;
    };
    // Spaces at the ends are dropped and a run of spaces inside becomes one underscore. In Arabic
    // the Arabic name is used if there is one; otherwise the French name follows the Arabic
    // prefix, as in the third case.
    const Case cases[] = {
        {"fr", "Hay Al Amal", "حي الأمل", "Groupe_transport_Hay_Al_Amal"},
        {"fr", "  Hay  Al Amal ", "", "Groupe_transport_Hay_Al_Amal"},
        {"ar", "Maarif", "", "فوج_النقل_Maarif"},
        {"ar", "Hay Al Amal", "حي  الأمل", "فوج_النقل_حي_الأمل"},
    };
    for (const auto& c : cases) {
        // group_label takes no language as a parameter and follows the current one, so it has to
        // be set before each call.
        i18n::set_language(c.lang);
        models::Quartier q;
        q.nom_fr = c.fr;
        q.nom_ar = c.ar;
        // An empty group is enough: the expected labels are made from the district's names and the
        // language.
        EXPECT_EQ(ts::group_label(models::GroupeTransport{}, q), c.label)
            << c.lang << " " << c.fr.toStdString();
    }
    // The language outlives the test, so it is put back for the tests that run after this one in
    // the same process.
    i18n::set_language("fr");
}

// Adds drivers whose licence is valid over a known time, and a reading of a group's history as
// text, so that a whole sequence of periods can be compared in one line.
class TransportAssignments : public TransportTest {
  protected:
    // A driver fit for category B vehicles until the expiry date.
    Id fit_driver(const QDate& expires = QDate(2030, 1, 1)) {
        const Id d = driver();
        // The permit starts from the fixture's usual data and only the three dates are replaced.
        // They are fixed so that the result depends on the assignment's date and not on the day
        // the tests run.
        auto p = permit_data();
        p.issued = QDate(2015, 1, 1);
        p.expires = expires;
        p.verified_on = QDate(2024, 1, 1);
        permit(d, p);
        return d;
    }
    models::GroupeTransport assign(Id g, std::optional<Id> d, std::optional<Id> v, const QDate& from) {
        // The group is returned as it stands after the assignment, which lets a test check the
        // current driver without another read.
        return write([&](db::Session& s) { return ts::assign_driver_vehicle(s, actor, g, d, v, from); });
    }
    // The group's periods, oldest first, as "driver|vehicle|start|end".
    std::vector<QString> periods(Id g) {
        // The history comes newest first. Inserting each period at the front turns it round, so
        // the expected lists read in the order of time. A missing driver, vehicle or end is
        // written "-".
        std::vector<QString> out;
        for (const auto& h : read([&](db::Session& s) { return ts::assignment_history(s, g); }))
            out.insert(out.begin(), QStringLiteral("%1|%2|%3|%4")
                                        .arg(h.chauffeur_id ? QString::number(*h.chauffeur_id) : "-")
                                        .arg(h.vehicule_id ? QString::number(*h.vehicule_id) : "-")
                                        .arg(h.date_debut.toString(Qt::ISODate))
                                        .arg(h.date_fin ? h.date_fin->toString(Qt::ISODate) : "-"));
        return out;
    }
};

TEST_F(TransportAssignments, ANewPeriodClosesTheOpenOneTheDayBefore) {
    // The vehicle has 20 seats for a capacity of 16, so the size check does not interfere with
    // what is tested here.
    const Id g = transport_group(district_a, 16);
    const Id d1 = fit_driver(), d2 = fit_driver();
    const Id v = vehicle(20);
    const QString sv = QString::number(v), s1 = QString::number(d1), s2 = QString::number(d2);
    assign(g, d1, v, QDate(2024, 9, 1));
    // The new period starts on 1 March 2025, so the open one is closed on 28 February, the day
    // before. The two touch without sharing a day and leave no day uncovered.
    const auto after = assign(g, d2, v, QDate(2025, 3, 1));
    EXPECT_EQ(after.chauffeur_id, d2);
    EXPECT_EQ(periods(g), (std::vector<QString>{s1 + "|" + sv + "|2024-09-01|2025-02-28",
                                                s2 + "|" + sv + "|2025-03-01|-"}));
    // The group's own row holds the current driver as well as the history, and the two must agree
    // after each change.
    EXPECT_EQ(row<models::GroupeTransport>(g).chauffeur_id, d2);
    // The record holds the ids before and after. The vehicle did not change, so %3 fills both of
    // its places.
    const auto records = journal("GROUPES_TRANSPORT");
    EXPECT_EQ(
        records.back().details.value_or(""),
        QStringLiteral(R"({"chauffeur_avant": %1, "chauffeur": %2, "vehicule_avant": %3, "vehicule": %3})")
            .arg(s1, s2, sv));

    // The same pair again: nothing written, but the driver is still checked on the date.
    const auto before = tables();
    // The date differs but driver and vehicle do not, so the open period simply goes on from 1
    // March and is not split in April.
    assign(g, d2, v, QDate(2025, 4, 1));
    EXPECT_EQ(tables(), before);
}

TEST_F(TransportAssignments, PeriodsNeverOverlap) {
    const Id g = transport_group(district_a, 16);
    const Id d1 = fit_driver(), d2 = fit_driver(), d3 = fit_driver();
    // Two assignments leave a closed period, 1 September 2024 to 28 February 2025, and an open one
    // from 1 March 2025. The refused dates below are placed around these.
    assign(g, d1, std::nullopt, QDate(2024, 9, 1));
    assign(g, d2, std::nullopt, QDate(2025, 3, 1));
    const auto before = tables();
    struct Case {
        const char* what;
        QDate from;
    };
    const Case cases[] = {{"before the open period", QDate(2025, 2, 1)},
                          {"within a closed period", QDate(2024, 10, 1)},
                          {"before every period", QDate(2024, 1, 1)}};
    for (const auto& c : cases) {
        const auto e = refusal(
            [&](db::Session& s) { ts::assign_driver_vehicle(s, actor, g, d3, std::nullopt, c.from); });
        EXPECT_EQ(e.key(), "errors.assignment_overlap") << c.what;
        // The date reported is the first day of the open period, even when the requested day falls
        // in the closed period or before both. It tells the user the earliest day that can be
        // accepted.
        EXPECT_EQ(e.param("date").text(), "01/03/2025") << c.what;
    }
    EXPECT_EQ(tables(), before);
    // A change on the open period's first day corrects that period.
    assign(g, d3, std::nullopt, QDate(2025, 3, 1));
    const QString s1 = QString::number(d1), s3 = QString::number(d3);
    // Two periods remain, not three: d3 has replaced d2 in the open period, and the closed one
    // still ends on 28 February. A period of no length for d2 must not be left behind.
    EXPECT_EQ(periods(g), (std::vector<QString>{s1 + "|-|2024-09-01|2025-02-28", s3 + "|-|2025-03-01|-"}));
}

TEST_F(TransportAssignments, VehicleAndDriverAreChecked) {
    const Id g = transport_group(district_a, 16);
    // One vehicle has a seat too few for the capacity of 16. The other is large enough, so that
    // only its maintenance can be the reason for refusing it; it is the second created, hence the
    // code V-02.
    const Id small = vehicle(15), kept = vehicle(20);
    write([&](db::Session& s) { ts::set_vehicle_status(s, actor, kept, "MAINTENANCE"); });
    // The licence ends on 31 January 2025 and the assignments below start on 1 February, so it
    // fails by a single day. The date of the assignment is what counts.
    const Id expired = fit_driver(QDate(2025, 1, 31));
    const std::pair<std::optional<Id>, const char*> none{std::nullopt, ""};
    struct Case {
        const char* what;
        std::optional<Id> driver, vehicle;
        QString key;
        std::pair<QString, QString> param;
    };
    // Each case has one thing wrong and names the detail the message must carry: the vehicle's
    // code, its number of seats, the table of the missing row or the day the licence ended.
    const Case cases[] = {
        {"vehicle in maintenance", std::nullopt, kept, "errors.vehicle_not_available", {"code", "V-02"}},
        {"vehicle too small", std::nullopt, small, "errors.vehicle_capacity_exceeded", {"seats", "15"}},
        {"unknown vehicle", std::nullopt, 9999, "errors.not_found", {"entity", "VEHICULES"}},
        {"licence expired by the date",
         expired,
         std::nullopt,
         "errors.permit_expired",
         {"date", "31/01/2025"}},
    };
    (void)none;
    const auto before = tables();
    for (const auto& c : cases) {
        const auto e = refusal([&](db::Session& s) {
            ts::assign_driver_vehicle(s, actor, g, c.driver, c.vehicle, QDate(2025, 2, 1));
        });
        EXPECT_EQ(e.key(), c.key) << c.what;
        EXPECT_EQ(e.param(c.param.first).text(), c.param.second) << c.what;
    }
    // Checked once after all the cases: a refused assignment must open no period, change no group
    // and write no journal record.
    EXPECT_EQ(tables(), before);
}

}  // namespace
}  // namespace darsova::testing::transport
