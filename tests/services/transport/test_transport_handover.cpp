// A pupil registered in June for next year's transport rides this year's registration to its
// year's end, then next year's: the earlier one ends as "TERMINEE" once its year is over, with its
// trip passengers released, whether a registration, a cancellation, a passenger change or the
// start-up step comes first; meanwhile the counts of riders take the pupil once.
#include <functional>

#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/statistics/population.h"
#include "test_transport_fixture.h"

namespace darsova::testing::transport {
namespace {

class TransportHandover : public TransportTest {
  protected:
    void SetUp() override {
        TransportTest::SetUp();
        // Made after the fixture's own clock, so that it is the one read.
        now = std::make_unique<clock::FixedClock>(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
        group = transport_group(district_a, 10);
        next = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    }
    // A pupil riding this year on a trip of the group, registered in May for next year.
    struct Rider {
        Id eleve = 0;
        Id current = 0;
        Id renewed = 0;
        Id trip = 0;
    };
    Rider rider() {
        Rider r;
        now->set(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
        r.eleve = pupil(district_a, "Alaoui", true);
        r.current = enroll(r.eleve, group).id;
        r.trip = trip(circuit(group), vehicle(), {r.current});
        now->set(QDateTime(QDate(2025, 5, 15), QTime(9, 0)));
        r.renewed = renew(r.eleve);
        return r;
    }
    Id renew(Id eleve) {
        ts::EnrollOptions o;
        o.start = QDate(2025, 9, 1);
        return enroll(eleve, group, o, "ALLER_RETOUR", next).id;
    }
    void on(const QDate& day) { now->set(QDateTime(day, QTime(9, 0))); }
    QString status(Id inscription) { return row<models::InscriptionTransport>(inscription).statut; }
    int passengers(Id trip_id) {
        return read([&](db::Session& s) { return ts::passenger_count(s, trip_id); });
    }
    // The transport registrations counted in the district, as the statistics page shows them.
    long long counted() {
        return read([&](db::Session& s) {
            long long n = 0;
            for (const auto& d : services::statistics::enrolment_by_district(s)) n += d.count;
            return n;
        });
    }
    int start_up() {
        return write([&](db::Session& s) { return ts::end_past_registrations(s, nullptr); });
    }

    void TearDown() override {
        now.reset();
        TransportTest::TearDown();
    }

    std::unique_ptr<clock::FixedClock> now;
    Id group = 0;
    Id next = 0;
};

TEST_F(TransportHandover, ThisYearsRegistrationEndsOnceItsYearIsOver) {
    const Rider r = rider();

    // June: both registrations live, each year counting its own, the riders the pupil once.
    on(QDate(2025, 6, 30));
    EXPECT_EQ(start_up(), 0);
    EXPECT_EQ(status(r.current), "ACTIVE");
    EXPECT_EQ(passengers(r.trip), 1);
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, group, year_id); }), 1);
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, group, next); }), 1);
    EXPECT_EQ(counted(), 1);

    // The year is over (a backup of June restored in September comes to the same): counted once
    // before the start-up step has run, then ended by it.
    on(QDate(2025, 9, 2));
    EXPECT_EQ(counted(), 1);
    EXPECT_EQ(start_up(), 1);
    const auto ended = row<models::InscriptionTransport>(r.current);
    EXPECT_EQ(ended.statut, "TERMINEE");
    EXPECT_EQ(ended.date_fin, QDate(2025, 6, 30));
    EXPECT_EQ(passengers(r.trip), 0);
    EXPECT_EQ(status(r.renewed), "ACTIVE");
    EXPECT_EQ(counted(), 1);
    EXPECT_EQ(
        count_where("ECHEANCES", "annulee = 0 AND inscription_transport_id = " + std::to_string(r.current)),
        10);  // its own year's dues stay
    EXPECT_EQ(
        count_where("JOURNAL_AUDIT", "action = 'FIN_TRANSPORT' AND entite = 'ELEVES' AND entite_id = '" +
                                         std::to_string(r.eleve) + "' AND utilisateur_id IS NULL"),
        1);
    EXPECT_EQ(start_up(), 0);  // done once
}

// A pupil nobody registered for next year: his registration ends with its year all the same, on
// the first start, write or new day after it, so that from September on he counts nowhere as
// riding (the transport statistics, the district counts, the group's passengers) and the bulk
// registration of the new year takes him as not registered.
TEST_F(TransportHandover, ARegistrationNotRenewedEndsWithItsYear) {
    on(QDate(2024, 10, 1));
    const Id alone = pupil(district_a, "Bennani", true);
    const Id reg = enroll(alone, group).id;
    const Id aboard = trip(circuit(group), vehicle(), {reg});
    const auto usage = [&] {
        return read([&](db::Session& s) { return services::statistics::transport_usage(s).transported; });
    };

    on(QDate(2025, 6, 30));  // the last day of its year: it runs
    EXPECT_EQ(start_up(), 0);
    EXPECT_EQ(status(reg), "ACTIVE");
    EXPECT_EQ(usage(), 1);

    on(QDate(2025, 7, 1));
    EXPECT_EQ(start_up(), 1);
    const auto ended = row<models::InscriptionTransport>(reg);
    EXPECT_EQ(ended.statut, "TERMINEE");
    EXPECT_EQ(ended.date_fin, QDate(2025, 6, 30));
    EXPECT_EQ(passengers(aboard), 0);
    EXPECT_EQ(usage(), 0);
    EXPECT_EQ(counted(), 0);
    EXPECT_TRUE(read([&](db::Session& s) { return ts::group_passengers(s, group, year_id); }).empty());
    EXPECT_EQ(count_where("ECHEANCES", "annulee = 0 AND inscription_transport_id = " + std::to_string(reg)),
              10);

    on(QDate(2025, 9, 3));
    write([&](db::Session& s) { services::pedagogy::set_active_year(s, actor, next); });
    const auto pending = read([&](db::Session& s) { return ts::pending_beneficiaries(s, group, next); });
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().id, alone);
    EXPECT_EQ(write([&](db::Session& s) { return ts::enroll_beneficiaries(s, actor, group, next); }), 1);
    EXPECT_EQ(usage(), 1);
}

// Whatever write comes first after the year's end hands over before it acts, so that what it
// does is done on the state of the new year.
TEST_F(TransportHandover, TheFirstWriteAfterTheYearsEndHandsOver) {
    struct Case {
        const char* name;
        std::function<void(const Rider&)> act;
        const char* renewed;  // its status afterwards
        int aboard;           // the trip's passengers afterwards
    };
    const std::vector<Case> cases{
        {"cancelling next year's in September",
         [&](const Rider& r) {
             write([&](db::Session& s) { ts::cancel_transport(s, actor, r.renewed, "départ"); });
         },
         "ANNULEE", 0},
        {"a passenger added for next year",
         [&](const Rider& r) {
             write([&](db::Session& s) { ts::add_passenger(s, actor, r.trip, r.renewed); });
         },
         "ACTIVE", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rider r = rider();
        on(QDate(2025, 9, 10));
        c.act(r);
        EXPECT_EQ(status(r.current), "TERMINEE");
        EXPECT_EQ(status(r.renewed), c.renewed);
        EXPECT_EQ(passengers(r.trip), c.aboard);
        EXPECT_EQ(count_where("PASSAGERS_TRAJETS", "inscription_transport_id = " + std::to_string(r.current)),
                  0);
    }
}

// Undone before its year: next year's cancelled in June leaves this year's as it was, to its end,
// where it ends with its year; registered again for next year, the new one takes over at the year's end, and
// cancelled after that, it leaves this year's ended.
TEST_F(TransportHandover, NextYearCancelledInJuneLeavesThisYearsRunning) {
    const Rider left = rider();
    const Rider back = rider();
    on(QDate(2025, 6, 10));
    for (const Rider& r : {left, back})
        write([&](db::Session& s) { ts::cancel_transport(s, actor, r.renewed, "déménagement"); });
    on(QDate(2025, 6, 20));
    const Id renewed = renew(back.eleve);
    EXPECT_EQ(status(left.current), "ACTIVE");
    EXPECT_EQ(status(back.current), "ACTIVE");
    EXPECT_EQ(counted(), 2);

    on(QDate(2025, 9, 2));
    EXPECT_EQ(counted(), 2);
    EXPECT_EQ(start_up(), 2);  // the one left alone ends with its year too
    EXPECT_EQ(status(left.current), "TERMINEE");
    EXPECT_EQ(passengers(left.trip), 0);
    EXPECT_EQ(status(back.current), "TERMINEE");
    EXPECT_EQ(passengers(back.trip), 0);
    EXPECT_EQ(status(renewed), "ACTIVE");
    EXPECT_EQ(counted(), 1);

    on(QDate(2025, 9, 20));
    write([&](db::Session& s) { ts::cancel_transport(s, actor, renewed, "départ"); });
    EXPECT_EQ(status(back.current), "TERMINEE");
    EXPECT_EQ(counted(), 0);
}

// While both run, the pupil rides one trip once: next year's registration is not a second
// passenger beside this year's, and is not offered as one.
TEST_F(TransportHandover, APupilRidesATripOnce) {
    const Rider r = rider();
    on(QDate(2025, 6, 1));
    write([&](db::Session& s) { services::pedagogy::set_active_year(s, actor, next); });
    EXPECT_TRUE(read([&](db::Session& s) { return ts::trip_candidates(s, r.trip); }).empty());
    const auto twice = refusal([&](db::Session& s) { ts::add_passenger(s, actor, r.trip, r.renewed); });
    EXPECT_EQ(twice.key(), "errors.passenger_duplicate");
    EXPECT_EQ(passengers(r.trip), 1);
}

}  // namespace
}  // namespace darsova::testing::transport
