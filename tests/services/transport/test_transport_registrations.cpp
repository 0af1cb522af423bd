// Transport registrations: the frozen fee, one due per month to the year's end, the checks in
// their order with nothing left behind by a refusal, the cancellation's (cancelled, kept), and a
// registration that belongs to its school year.
#include <functional>

#include "test_transport_fixture.h"

namespace darsova::testing::transport {
namespace {

// Drives transport enrolment, cancellation and bulk enrolment through the service functions, then
// compares what they return with what the tables hold. A test builds a group and pupils with the
// fixture, calls the service inside a write block, and reads the dues back through due_months,
// which leaves cancelled ones out. Refused calls are checked by error key and, where nothing may
// remain, against a snapshot of the tables taken beforehand. The later tests add the 2025-2026
// school year and fix the clock, because a registration, its seat in the group and its dues are
// counted per year.
class TransportRegistrations : public TransportTest {
  protected:
    // "mois categorie libelle montant date_limite" of the registration's dues not cancelled.
    std::vector<QString> due_months(Id inscription_id) {
        return read([&](db::Session& s) {
            std::vector<QString> out;
            // The columns are joined into one text so that a test can compare a due with a prefix
            // or a suffix. Months are stored as yyyy-MM, so text order is calendar order and
            // front() is the earliest due.
            s.each(
                "SELECT mois || ' ' || categorie || ' ' || libelle || ' ' || montant_net || ' ' || "
                "date_limite "
                "FROM \"ECHEANCES\" WHERE inscription_transport_id = ? AND annulee = 0 ORDER BY mois",
                [&](const db::Statement& st) { out.push_back(st.column_text(0)); }, inscription_id);
            return out;
        });
    }
};

// Starts are compared after the service has fitted them to the school year, so the stored date may
// differ from the one asked for.
TEST_F(TransportRegistrations, OneDuePerMonthToTheYearsEnd) {
    struct Case {
        const char* what;
        QDate start;
        QDate stored_start;
        std::size_t dues;
        QString first_month;
    };
    // The month of the start and the month of the year's end both count: 15 October 2024 gives
    // October to December (3) plus January to June (6), so 9 dues. A start in June 2024 is moved
    // up to 1 September and gives the full 10.
    const Case cases[] = {
        {"mid-month start pays the whole month", QDate(2024, 10, 15), QDate(2024, 10, 15), 9, "2024-10"},
        {"start before the year", QDate(2024, 6, 1), QDate(2024, 9, 1), 10, "2024-09"},
        {"start on the year's last day", QDate(2025, 6, 30), QDate(2025, 6, 30), 1, "2025-06"},
    };
    const Id g = transport_group(district_a, 20);
    for (const auto& c : cases) {
        ts::EnrollOptions o;
        o.start = c.start;
        // A new pupil per case, since a second ordinary registration in the same year would be
        // refused.
        const auto it = enroll(pupil(district_a), g, o);
        EXPECT_EQ(it.date_debut, c.stored_start) << c.what;
        EXPECT_EQ(it.tarif_mensuel.to_qstring(), "350.00") << c.what;
        const auto dues = due_months(it.id);
        // Fatal on purpose: front() and back() below are undefined on an empty vector.
        ASSERT_EQ(dues.size(), c.dues) << c.what;
        // The prefix ends at 350, so neither the due date nor the way the column prints decimals
        // is tested here.
        EXPECT_TRUE(dues.front().startsWith(c.first_month + " TRANSPORT Transport TR-01 350"))
            << dues.front().toStdString();
        EXPECT_TRUE(dues.back().startsWith("2025-06 ")) << c.what;
    }
    // Every month of the year, each on the year's due day.
    ts::EnrollOptions o;
    o.start = QDate(2024, 9, 1);
    const auto whole = due_months(enroll(pupil(district_a), g, o).id);
    std::vector<QString> months;
    // The first seven characters are the yyyy-MM month.
    for (const auto& d : whole) months.push_back(d.left(7));
    EXPECT_EQ(months, (std::vector<QString>{"2024-09", "2024-10", "2024-11", "2024-12", "2025-01", "2025-02",
                                            "2025-03", "2025-04", "2025-05", "2025-06"}));
    // Index 5 counted from September is February, which also shows that the due date falls in the
    // month billed, on the 5th.
    EXPECT_TRUE(whole[5].endsWith("2025-02-05")) << whole[5].toStdString();
    // The enrolment is journalled under the pupil's table, not under the registrations.
    EXPECT_EQ(actions("ELEVES").back(), "INSCRIPTION_TRANSPORT");
}

// The fee is settled when the pupil is enrolled, so each case reads it from the registration
// returned.
TEST_F(TransportRegistrations, FeeIsCustomElseTheGroupsElseTheDistricts) {
    const Id no_fee_district = district("Sans tarif");
    struct Case {
        const char* what;
        Id district;
        i18n::Value group_fee;
        i18n::Value custom;
        QString fee;  // empty: refused with `refused`
        // The default serves the rows that end with no usable fee; only the negative one has to
        // name another key.
        const char* refused = "errors.transport_fee_missing";
    };
    // "350,456" shows two rules at once: the comma is read as a decimal separator and the amount
    // is rounded to two places, 350.46. A custom zero does not fall back to the district's 350.00;
    // it is refused as a missing fee, whereas an empty text does fall back.
    const Case cases[] = {
        {"district's", district_a, {}, {}, "350.00"},
        {"group's before the district's", district_b, QString("420"), {}, "420.00"},
        {"custom with a comma", district_a, {}, QString("350,456"), "350.46"},
        {"custom empty text is none", district_a, {}, QString(""), "350.00"},
        {"nothing anywhere", no_fee_district, {}, {}, ""},
        {"custom zero", district_a, {}, QString("0"), ""},
        // A negative fee is a mistake to correct, not a missing fee.
        {"custom negative", district_a, {}, QString("-20"), "", "errors.transport_fee_negative"},
    };
    for (const auto& c : cases) {
        const Id g = write([&](db::Session& s) {
            // Several cases share district_a, so its earlier groups are archived first. This
            // leaves one active group in the district, which the lookup after the loop depends on.
            s.exec("UPDATE \"GROUPES_TRANSPORT\" SET statut = 'ARCHIVE' WHERE quartier_id = ?", c.district);
            return ts::save_transport_group(s, actor, c.district, 20, optional_money_of(c.group_fee)).id;
        });
        ts::EnrollOptions o;
        o.start = QDate(2024, 9, 1);
        o.custom_fee = optional_money_of(c.custom);
        // Created before the snapshot is taken; otherwise the pupil's own row would show up as a
        // difference.
        const Id e = pupil(c.district);
        if (c.fee.isEmpty()) {
            const auto before = tables();
            // The group was saved in its own write block, so the refusal undoes the enrolment
            // attempt but not the group.
            const auto err = refusal(
                [&](db::Session& s) { ts::enroll_transport(s, actor, e, year_id, g, "ALLER_RETOUR", o); });
            EXPECT_EQ(err.key(), c.refused) << c.what;
            // The beneficiary flag set on the way is rolled back with the rest.
            EXPECT_EQ(tables(), before) << c.what;
        } else {
            EXPECT_EQ(enroll(e, g, o).tarif_mensuel.to_qstring(), c.fee) << c.what;
        }
    }
    // The empty custom text needs no "finances.tarifs".
    const auto clerk = actor_with({"transport.gerer"});
    // Finds the group left by the last district_a case. The dereference relies on that row
    // existing.
    const Id g = *read([&](db::Session& s) {
        return s.scalar<long long>(
            "SELECT id FROM \"GROUPES_TRANSPORT\" WHERE quartier_id = ? AND statut = 'ACTIF'", district_a);
    });
    ts::EnrollOptions o;
    o.start = QDate(2024, 9, 1);
    o.custom_fee = optional_money_of(QString(""));
    const Id e = pupil(district_a);
    // There is no expectation to read: a refusal would be thrown out of the write and fail the
    // test.
    write([&](db::Session& s) { ts::enroll_transport(s, clerk, e, year_id, g, "ALLER", o); });
}

// Where a call has more than one fault, the key returned shows which check comes first, so
// reordering the checks in the service can break a row here.
TEST_F(TransportRegistrations, RefusalsComeInTheirOrderAndLeaveTheTablesAsTheyWere) {
    const Id g = transport_group(district_a, 3);
    // Closed and also in another district than the pupil used below, so the "closed group" row
    // proves that the group's status is checked before the district.
    const Id closed = transport_group(district_b, 5);
    write([&](db::Session& s) { ts::set_transport_group_status(s, actor, closed, "FERME"); });
    // A third district with an open group is needed because district_b's group is closed and would
    // be refused for that reason instead.
    const Id other_district = district("Autre", "300");
    const Id other = transport_group(other_district, 5);
    const Id c_other = circuit(other);
    const Id point_elsewhere = point(c_other, 1);
    const Id active = pupil(district_a);
    // Takes one of the group's three seats, which counts in the capacity check at the end.
    enroll(active, g);
    const Id archived = pupil(district_a);
    // The status is written straight to the table, so the test does not depend on the rules of an
    // archiving service.
    write([&](db::Session& s) { s.exec("UPDATE \"ELEVES\" SET statut = 'ARCHIVE' WHERE id = ?", archived); });
    const Id homeless = pupil(std::nullopt);
    const Id fresh = pupil(district_a);
    const Id closed_year = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    write([&](db::Session& s) {
        s.exec("UPDATE \"ANNEES_SCOLAIRES\" SET statut = 'CLOTUREE' WHERE id = ?", closed_year);
    });
    const auto clerk = actor_with({"transport.gerer"});
    const auto nobody = actor_with({"chauffeurs.voir"});

    struct Case {
        const char* what;
        const services::Actor* who;
        // Plain ids, so that a row can also name something that does not exist, such as 9999.
        Id eleve, annee, group;
        QString type;
        std::function<ts::EnrollOptions()> o;  // filled inside the write, where a typed fee is read
        QString key;
    };
    auto opts = [](std::optional<QDate> start, bool exception = false, QString reason = {},
                   i18n::Value fee = {}, std::optional<Id> point = std::nullopt) {
        // Captures by value because the closure outlives the call to opts: references to its
        // parameters would dangle by the time a case runs.
        return [=] {
            ts::EnrollOptions o;
            o.start = start;
            o.exception = exception;
            o.reason = reason;
            // Reading the text can itself be refused, as with "abc". That is why this runs when
            // the case is executed and not while the table is being built.
            o.custom_fee = optional_money_of(fee);
            o.pickup_point_id = point;
            return o;
        };
    };
    const QDate sep = QDate(2024, 9, 1);
    // Some rows settle finer points: the trip type is case-sensitive ("aller" is refused), a
    // reason made of spaces counts as none, and an exception cannot stand in for a missing
    // district.
    const Case cases[] = {
        {"no permission", &nobody, fresh, year_id, g, "ALLER_RETOUR", opts(sep), "errors.permission_denied"},
        {"trip type", &actor, fresh, year_id, g, "aller", opts(sep), "errors.invalid_status"},
        {"unknown year", &actor, fresh, 9999, g, "ALLER", opts(sep), "errors.not_found"},
        {"closed year", &actor, fresh, closed_year, g, "ALLER", opts(sep), "errors.year_closed"},
        {"after the year", &actor, fresh, year_id, g, "ALLER", opts(QDate(2025, 7, 1)),
         "errors.date_outside_year"},
        {"unknown student", &actor, 9999, year_id, g, "ALLER", opts(sep), "errors.not_found"},
        {"archived student", &actor, archived, year_id, g, "ALLER", opts(sep), "errors.student_not_active"},
        {"closed group", &actor, fresh, year_id, closed, "ALLER", opts(sep), "errors.transport_group_closed"},
        {"no district, even as exception", &actor, homeless, year_id, g, "ALLER", opts(sep, true, "x"),
         "errors.student_no_district"},
        {"other district", &actor, fresh, year_id, other, "ALLER", opts(sep), "errors.district_mismatch"},
        {"already active", &actor, active, year_id, g, "ALLER", opts(sep), "errors.transport_already_active"},
        {"exception without parametres.gerer", &clerk, fresh, year_id, other, "ALLER", opts(sep, true, "x"),
         "errors.permission_denied"},
        {"exception without reason", &actor, fresh, year_id, other, "ALLER", opts(sep, true, "  "),
         "errors.reason_required"},
        {"custom fee without finances.tarifs", &clerk, fresh, year_id, g, "ALLER",
         opts(sep, false, {}, QString("9")), "errors.permission_denied"},
        {"unknown point", &actor, fresh, year_id, g, "ALLER", opts(sep, false, {}, {}, 9999),
         "errors.not_found"},
        {"point of another group", &actor, fresh, year_id, g, "ALLER",
         opts(sep, false, {}, {}, point_elsewhere), "errors.point_wrong_group"},
        {"unreadable custom fee", &actor, fresh, year_id, g, "ALLER", opts(sep, false, {}, QString("abc")),
         "errors.invalid_amount"},
    };
    // Taken once for the whole table, after the setup. The comparison after the loop covers the
    // refusals together, so a difference there does not say which case left it.
    const auto before = tables();
    for (const auto& c : cases) {
        const auto e = refusal([&](db::Session& s) {
            // The options are built here, inside the refusal, so an error from reading the fee is
            // caught like one from the service.
            ts::enroll_transport(s, *c.who, c.eleve, c.annee, c.group, c.type, c.o());
        });
        EXPECT_EQ(e.key(), c.key) << c.what;
    }
    EXPECT_EQ(tables(), before);

    // Full, exception or not.
    registrations(g, 2);
    const auto full = refusal([&](db::Session& s) {
        // The pupil belongs to the group's district, so the exception and its reason have nothing
        // to excuse but the lack of a seat, and they do not excuse that.
        ts::enroll_transport(s, actor, fresh, year_id, g, "ALLER", opts(sep, true, "voisin")());
    });
    EXPECT_EQ(full.key(), "errors.transport_group_full");
    // The parameters are compared as an ordered list, so their order is part of what is tested.
    EXPECT_EQ(param_texts(full), (std::vector<std::pair<QString, QString>>{{"code", "TR-01"}, {"max", "3"}}));
}

// The same two steps without the exception would meet two refusals of the previous test: the other
// district and the registration already active.
TEST_F(TransportRegistrations, AnExceptionCrossesDistrictsAndDoublesARegistration) {
    const Id g = transport_group(district_a);
    const Id other = transport_group(district_b);
    const Id e = pupil(district_a);
    enroll(e, g);
    // The first registration is left running, so this one has to pass both the district check and
    // the check on a second registration.
    const auto second = enroll(e, other, as_exception("garde alternée"));
    EXPECT_TRUE(second.exception_autorisee);
    EXPECT_EQ(second.motif.value_or(""), "garde alternée");
    // The exception adds a registration; it does not replace or end the first.
    EXPECT_EQ(count_where("INSCRIPTIONS_TRANSPORT", "statut = 'ACTIVE'"), 2);
    EXPECT_TRUE(row<models::Eleve>(e).beneficie_transport);
}

TEST_F(TransportRegistrations, CancellationReturnsCancelledAndKeptAndRemovesThePassengers) {
    const Id g = transport_group(district_a);
    const Id e = pupil(district_a);
    const auto it = enroll(e, g);
    // Two trips carry the same registration, so that the removal is seen to reach beyond a single
    // trip.
    const Id t1 = trip(circuit(g), vehicle(), {it.id});
    trip(circuit(g), vehicle(), {it.id});
    // A later due partly paid is kept.
    write([&](db::Session& s) {
        // 100 out of 350 is a part payment, enough to protect the due. It is written directly so
        // that no payment service is involved.
        s.exec(
            "UPDATE \"ECHEANCES\" SET montant_paye = 100 WHERE inscription_transport_id = ? AND mois = "
            "'2025-01'",
            it.id);
    });
    // The dues after the month of the end date are the ones examined: seven, from December to
    // June. The returned pair gives those cancelled, then those kept because money was received.
    const auto counts = write([&](db::Session& s) {
        return ts::cancel_transport(s, actor, it.id, "  déménagement ", QDate(2024, 11, 10));
    });
    EXPECT_EQ(counts, (std::pair<int, int>{6, 1}));  // December, February to June cancelled; January kept
    EXPECT_EQ(due_months(it.id).size(), 4u);         // September to November, and January
    const auto stored = row<models::InscriptionTransport>(it.id);
    EXPECT_EQ(stored.statut, "ANNULEE");
    EXPECT_EQ(stored.date_fin, QDate(2024, 11, 10));
    // The registration stores the reason trimmed, while the journal entry checked below keeps it
    // as it was typed.
    EXPECT_EQ(stored.motif.value_or(""), "déménagement");
    // Counts the whole table, since the two trips held nobody else.
    EXPECT_EQ(count_where("PASSAGERS_TRAJETS", "1 = 1"), 0);
    EXPECT_EQ(read([&](db::Session& s) { return ts::passenger_count(s, t1); }), 0);
    // Ending the registration leaves the pupil's beneficiary flag set.
    EXPECT_TRUE(row<models::Eleve>(e).beneficie_transport);
    EXPECT_EQ(journal("ELEVES").back().details.value_or(""),
              R"({"groupe": "TR-01", "motif": "  déménagement ", "echeances_annulees": 6})");

    EXPECT_EQ(refusal([&](db::Session& s) { ts::cancel_transport(s, actor, it.id, "encore"); }).key(),
              "errors.already_cancelled");
    // Both the id and the reason are wrong, and the reason is reported: it is checked before the
    // registration is looked up.
    EXPECT_EQ(refusal([&](db::Session& s) { ts::cancel_transport(s, actor, 9999, "   "); }).key(),
              "errors.reason_required");
    // A registration with no later due gives (0, 0).
    ts::EnrollOptions o;
    // Starting in the last month gives a single due, June's. Cancelling on 20 June finds no later
    // month, and June's own due is in neither count.
    o.start = QDate(2025, 6, 2);
    const auto june = enroll(pupil(district_a), g, o);
    EXPECT_EQ(write([&](db::Session& s) {
                  return ts::cancel_transport(s, actor, june.id, "fin", QDate(2025, 6, 20));
              }),
              (std::pair<int, int>{0, 0}));
}

TEST_F(TransportRegistrations, ARegistrationBelongsToItsSchoolYear) {
    // Two seats, so that the past year can be completely full while the new one is still empty.
    const Id g = transport_group(district_a, 2);
    const Id e = pupil(district_a);
    const auto old = enroll(e, g);
    registrations(g, 1);  // the group is full in 2024-2025
    const Id t = trip(circuit(g), vehicle(), {old.id});
    const Id next = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    // Set between the two years: after 30 June 2025, so the old registration can be closed, and
    // before 1 September 2025.
    const clock::FixedClock summer(QDateTime(QDate(2025, 8, 25), QTime(9, 0)));  // 2024-2025 is over

    // The running registration of the past year neither blocks nor fills the new year.
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, g, next); }), 0);
    ts::EnrollOptions o;
    o.start = QDate(2025, 9, 1);
    const auto renewed = enroll(e, g, o, "ALLER_RETOUR", next);
    EXPECT_EQ(due_months(renewed.id).size(), 10u);
    EXPECT_EQ(due_months(renewed.id).front().left(7), "2025-09");
    // Renewing closed the old registration, dated to the last day of its own year and not to the
    // day of the renewal.
    const auto ended = row<models::InscriptionTransport>(old.id);
    EXPECT_EQ(ended.statut, "TERMINEE");
    EXPECT_EQ(ended.date_fin, QDate(2025, 6, 30));
    // Its place on the trip goes with it, although the trip itself was not touched.
    EXPECT_EQ(read([&](db::Session& s) { return ts::passenger_count(s, t); }), 0);
    EXPECT_EQ(due_months(old.id).size(), 10u);  // its own year's dues stay
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, g, next); }), 1);
    // The one left is the registration added to fill the group. It is still active, because only
    // the renewed pupil's was closed.
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, g, year_id); }), 1);
    // The past year's lists no longer hold it; the new year's do.
    const auto listed = read([&](db::Session& s) { return ts::group_passengers(s, g, next); });
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, renewed.id);

    // A beneficiary still running in the past year is taken by the new year's bulk enrolment.
    write([&](db::Session& s) { ts::save_transport_group(s, actor, district_a, 3, {}, {}, g); });
    const Id carried = pupil(district_a, "Zaki", true);
    const auto carried_old = enroll(carried, g);
    // The result is the number enrolled. The first pupil is not counted again, as he already holds
    // a registration for the new year.
    EXPECT_EQ(
        write([&](db::Session& s) { return ts::enroll_beneficiaries(s, actor, g, next, QDate(2025, 9, 1)); }),
        1);
    EXPECT_EQ(row<models::InscriptionTransport>(carried_old.id).statut, "TERMINEE");
    // The renewed pupil and the carried one.
    EXPECT_EQ(read([&](db::Session& s) { return ts::active_transport_count(s, g, next); }), 2);

    // Within one year a second ordinary registration is still refused.
    const auto again =
        refusal([&](db::Session& s) { ts::enroll_transport(s, actor, e, next, g, "ALLER", o); });
    EXPECT_EQ(again.key(), "errors.transport_already_active");
}

// A centre prepares September in June: next year's registration is taken while this year's runs
// and keeps the student riding to its year's end; each year bills its own months only, and each
// year's bulk enrolment takes its own pupils.
TEST_F(TransportRegistrations, NextYearIsRegisteredWhileThisYearRuns) {
    const Id g = transport_group(district_a, 10);
    const Id next = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    // Returns how many pupils were enrolled, so the calls below can be compared with a plain
    // number.
    const auto bulk = [&](Id annee, std::optional<QDate> start = std::nullopt) {
        return write([&](db::Session& s) { return ts::enroll_beneficiaries(s, actor, g, annee, start); });
    };
    // Counts active registrations of one pupil in one year. By the one-per-year rule the expected
    // values are 0 or 1.
    const auto held_in = [&](Id annee, Id student) {
        return count_where("INSCRIPTIONS_TRANSPORT",
                           "statut = 'ACTIVE' AND annee_id = " + std::to_string(annee) +
                               " AND eleve_id = " + std::to_string(student));
    };
    clock::FixedClock now(QDateTime(QDate(2025, 5, 15), QTime(17, 0)));

    struct Case {
        QDate today;
        std::optional<QDate> start;  // none: today
    };
    // The second case sits on the last day of the running year with no start given: today, 30
    // June, lies before the new year, so the start is moved up to 1 September. It also shows that
    // the year still counts as running on that day.
    for (const Case c :
         {Case{QDate(2025, 5, 15), QDate(2025, 9, 1)}, Case{QDate(2025, 6, 30), std::nullopt}}) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Goes back to October in each round, because the previous one left the clock in May.
        now.set(QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
        const Id e = pupil(district_a, "Alaoui", true);
        const auto current = enroll(e, g);
        const Id t = trip(circuit(g), vehicle(), {current.id});
        now.set(QDateTime(c.today, QTime(17, 0)));
        ts::EnrollOptions o;
        o.start = c.start;
        const auto renewed = write(
            [&](db::Session& s) { return ts::enroll_transport(s, actor, e, next, g, "ALLER_RETOUR", o); });
        EXPECT_EQ(renewed.date_debut, QDate(2025, 9, 1));
        const auto months = due_months(renewed.id);
        ASSERT_EQ(months.size(), 10u);
        EXPECT_EQ(months.front().left(7), "2025-09");
        EXPECT_EQ(months.back().left(7), "2026-06");
        // This year's registration runs on untouched, with its passengers and its dues.
        const auto stored = row<models::InscriptionTransport>(current.id);
        // The opposite of the previous test, where the past year was over and the renewal closed
        // the old registration. The clock makes the difference.
        EXPECT_EQ(stored.statut, "ACTIVE");
        EXPECT_FALSE(stored.date_fin.has_value());
        EXPECT_EQ(read([&](db::Session& s) { return ts::passenger_count(s, t); }), 1);
        EXPECT_EQ(due_months(current.id).size(), 10u);
        EXPECT_EQ(held_in(year_id, e), 1);
        EXPECT_EQ(held_in(next, e), 1);

        // Two live registrations for one year stay refused.
        const auto before = tables();
        const auto again =
            refusal([&](db::Session& s) { ts::enroll_transport(s, actor, e, next, g, "ALLER", o); });
        EXPECT_EQ(again.key(), "errors.transport_already_active");
        // The refusal names the group in which the pupil is already registered.
        EXPECT_EQ(again.param("code").text(), "TR-01");
        EXPECT_EQ(tables(), before);
    }
    // One rider from each round, listed in both years.
    const auto riders = read([&](db::Session& s) { return ts::group_passengers(s, g, year_id); });
    EXPECT_EQ(riders.size(), 2u);
    EXPECT_EQ(read([&](db::Session& s) { return ts::group_passengers(s, g, next); }).size(), 2u);

    // This year's bulk enrolment takes the newcomer; next year's takes the continuing pupils that
    // are not registered for it yet (the newcomer) and the one registered nowhere; this year's
    // then leaves out the one prepared for September only.
    now.set(QDateTime(QDate(2025, 5, 20), QTime(9, 0)));
    // Created after the loop, so this pupil is registered nowhere when this year's bulk enrolment
    // runs.
    const Id newcomer = pupil(district_a, "Bennani", true);
    // Takes the newcomer alone: the two pupils of the loop already hold this year's registration.
    EXPECT_EQ(bulk(year_id), 1);
    // Added after this year's bulk enrolment on purpose, to remain without a registration for the
    // running year.
    const Id late = pupil(district_a, "Chraibi", true);
    const auto pending = read([&](db::Session& s) { return ts::pending_beneficiaries(s, g, next); });
    std::vector<Id> listed;
    for (const auto& e : pending) listed.push_back(e.id);
    EXPECT_EQ(listed, (std::vector<Id>{newcomer, late}));
    EXPECT_EQ(bulk(next, QDate(2025, 9, 1)), 2);
    EXPECT_EQ(held_in(year_id, newcomer), 1);
    EXPECT_EQ(held_in(next, newcomer), 1);
    EXPECT_EQ(held_in(next, late), 1);
    EXPECT_EQ(held_in(year_id, late), 0);
    // The late pupil is a beneficiary with nothing this year, yet is not taken: his registration
    // for September is enough to leave him out. Without that rule the call would return 1 and bill
    // him for May and June.
    EXPECT_EQ(bulk(year_id), 0);
    EXPECT_EQ(bulk(next), 0);
    // The two pupils of the loop hold two each (4), the newcomer two and the late one one: 7.
    EXPECT_EQ(count_where("INSCRIPTIONS_TRANSPORT", "statut = 'ACTIVE'"), 7);
    // Next year's dues are all in next year's months, this year's in this year's.
    EXPECT_EQ(count_where("ECHEANCES", "categorie = 'TRANSPORT' AND annulee = 0 AND annee_id = " +
                                           std::to_string(next) + " AND mois < '2025-09'"),
              0);
    // Four pupils are registered for next year, with ten months each.
    EXPECT_EQ(count_where("ECHEANCES",
                          "categorie = 'TRANSPORT' AND annulee = 0 AND annee_id = " + std::to_string(next)),
              4 * 10);

    // Either year's registration ends alone: the newcomer leaves this year at the end of May and
    // keeps September; the late one's September is called off before it starts.
    const auto registration_of = [&](Id annee, Id student) {
        return read([&](db::Session& s) {
            // The dereference needs an active registration to exist; the held_in checks above have
            // established that for the pupils used here.
            return *db::select_one<models::InscriptionTransport>(
                s, "WHERE annee_id = ? AND eleve_id = ? AND statut = 'ACTIVE'", annee, student);
        });
    };
    const auto leaving = registration_of(year_id, newcomer);
    const auto kept = registration_of(next, newcomer);
    // Enrolled on 20 May, the newcomer had dues for May and June. Ending on 31 May cancels June
    // and leaves May.
    write([&](db::Session& s) { ts::cancel_transport(s, actor, leaving.id, "fin", QDate(2025, 5, 31)); });
    EXPECT_EQ(due_months(leaving.id).size(), 1u);  // May
    EXPECT_EQ(due_months(kept.id).size(), 10u);
    EXPECT_EQ(row<models::InscriptionTransport>(kept.id).statut, "ACTIVE");
    const auto called_off = registration_of(next, late);
    // No end date is given and the clock stands in May, before the registration starts, so its ten
    // months all lie ahead and are cancelled.
    write([&](db::Session& s) { ts::cancel_transport(s, actor, called_off.id, "annulé"); });
    EXPECT_TRUE(due_months(called_off.id).empty());
    EXPECT_EQ(held_in(year_id, late), 0);
    EXPECT_EQ(due_months(kept.id).size(), 10u);
}

}  // namespace
}  // namespace darsova::testing::transport
