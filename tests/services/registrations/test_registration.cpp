// Group enrolment (checks, capacity, all or nothing, billing in the same call), the readers, and
// the cancellation and transfer of an enrolment.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_billing_fixture.h"

namespace darsova::testing::billing {
namespace {

using models::InscriptionGroupe;
using Pairs = std::vector<std::pair<QString, QString>>;

// Adds to the money fixture the calls these tests repeat and the counters that show what a call
// left behind. The calls run inside write(), and the tests count on a refusal undoing everything
// done in that write.
class RegistrationTest : public MoneyTest {
  protected:
    // Returns the refusal that an enrolment is expected to raise. The reductions are converted
    // from text inside the guarded call, so an amount refused on conversion is caught in the same
    // way as a refusal by enroll. A null who means the fixture's own actor.
    darsova::BusinessError enrol_error(Id eleve_id, const std::vector<Id>& groups,
                                       const QDate& start = QDate(2024, 9, 20),
                                       const std::map<Id, QString>& reductions = {},
                                       const services::Actor* who = nullptr) {
        return business_error([&] {
            write([&](db::Session& s) {
                rs::EnrollOptions o;
                o.start = start;
                for (const auto& [group, reduction] : reductions)
                    o.reductions.emplace(group, money_of(reduction));
                rs::enroll(s, who ? *who : actor, eleve_id, annee, niveau, groups, o);
            });
        });
    }
    QString name(Id group_id) { return row<models::GroupeScolaire>(group_id).nom_affiche; }
    // The pair holds the number of dues cancelled, then the number of later dues kept because
    // something was paid on them. An empty end leaves the choice of the end date to
    // cancel_enrollment.
    std::pair<int, int> cancel(Id ig, const QString& reason, const std::optional<QDate>& end) {
        return write([&](db::Session& s) { return rs::cancel_enrollment(s, actor, ig, reason, end); });
    }
    InscriptionGroupe transfer(Id ig, Id target, const QDate& when, const services::Actor* who = nullptr) {
        return write([&](db::Session& s) {
            return rs::transfer_enrollment(s, who ? *who : actor, ig, target, "changement d'horaire", when);
        });
    }
    // The live "SCOLARITE" dues of a student for one subject, per month.
    std::map<QString, int> live_per_month(Id eleve_id, Id subject_id) {
        // Goes through the group to the subject, so dues of an old and a new enrolment in two
        // groups of one subject fall into the same count. A month without a live due has no entry
        // at all, which is why callers check the size of the map as well as its values.
        std::map<QString, int> out;
        read([&](db::Session& s) {
            s.each(
                "SELECT e.mois FROM \"ECHEANCES\" e JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = "
                "e.inscription_groupe_id JOIN \"GROUPES_SCOLAIRES\" g ON g.id = ig.groupe_id "
                "WHERE e.eleve_id = ? AND g.matiere_id = ? AND e.annulee = 0",
                [&](const db::Statement& st) { ++out[st.column_text(0)]; }, eleve_id, subject_id);
        });
        return out;
    }
    // The enrolment's dues that are not cancelled.
    long long count_live(Id ig) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(
                "SELECT COUNT(*) FROM \"ECHEANCES\" WHERE inscription_groupe_id = ? AND annulee = 0", ig);
        });
    }
    // Adds up the row counts of the five tables an enrolment may write to. An equal sum before and
    // after shows that no row was left over; a changed value in an existing row does not show here
    // and needs its own check.
    long long rows_of_call() {
        return count("INSCRIPTIONS_GROUPES") + count("INSCRIPTIONS_ANNUELLES") + count("ECHEANCES") +
               count("FACTURES") + count("JOURNAL_AUDIT");
    }
};

TEST_F(RegistrationTest, EnrolmentRecordsFrozenValuesAndAudits) {
    // The clock stands on the requested start day, 25 August. The annual registration keeps that
    // day, while the group enrolments are moved forward to 1 September.
    const clock::FixedClock at(QDateTime(QDate(2024, 8, 25), QTime(9, 0)));
    const Id eleve = pupil();
    // A start before the year's first day gives enrolments that start on that day.
    const auto made = enrol(eleve, {phys_a, math_a}, QDate(2024, 8, 25), {{math_a, "50"}, {phys_a, "0"}});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].groupe_id, phys_a);
    EXPECT_EQ(made[1].groupe_id, math_a);
    for (const auto& ig : made) {
        const auto stored = row<InscriptionGroupe>(ig.id);
        EXPECT_EQ(stored.date_debut, QDate(2024, 9, 1));
        EXPECT_EQ(stored.tarif_mensuel, dec("300"));
        EXPECT_EQ(stored.statut, "ACTIVE");
        EXPECT_EQ(stored.nom_groupe_inscription, name(ig.groupe_id));
        EXPECT_FALSE(stored.date_fin.has_value());
    }
    EXPECT_EQ(row<InscriptionGroupe>(made[1].id).reduction_mensuelle, dec("50"));
    const auto annual = read([&](db::Session& s) { return rs::annual_registrations(s, eleve); });
    ASSERT_EQ(annual.size(), 1u);
    EXPECT_EQ(annual[0].date_inscription, QDate(2024, 8, 25));

    // One record for the annual registration, then one per group. They are filed under the
    // student, so entite_id is the student's id and not the enrolment's.
    const auto records = journal("ELEVES");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].action, "INSCRIPTION_ANNUELLE");
    EXPECT_EQ(records[1].action, "INSCRIPTION_GROUPE");
    EXPECT_EQ(records[1].entite_id, QString::number(eleve));
    EXPECT_EQ(records[2].details,
              QStringLiteral("{\"groupe\": \"%1\", \"tarif\": \"300.00\", \"reduction\": \"50.00\"}")
                  .arg(name(math_a)));
    // A later enrolment of the same year reuses the annual registration and writes no record for it.
    const Id other = group(annee, niveau, math, prof, 20);
    // Frees the subject, since a student may hold one group per subject. Raw SQL writes no journal
    // record, so the count below goes from 3 to 4 through the new enrolment alone.
    write([&](db::Session& s) {
        s.exec("UPDATE \"INSCRIPTIONS_GROUPES\" SET statut = 'ANNULEE' WHERE id = ?", made[1].id);
    });
    enrol(eleve, {other});
    EXPECT_EQ(journal("ELEVES").size(), 4u);
    // The registration fee belongs to the year: the second enrolment adds no second due for it.
    EXPECT_EQ(dues_of(eleve, "AND categorie = 'INSCRIPTION'").size(), 1u);
}

TEST_F(RegistrationTest, RefusalsComeInTheOrderOfTheChecks) {
    const Id eleve = pupil();
    const Id level2 = level("2AC");
    // Maths is taught at both levels, so other_level differs from an acceptable group by its level
    // and not by its subject.
    pair(level2, {math}, "300");
    const Id other_level = group(annee, level2, math, prof, 20);
    const Id math_b = group(annee, niveau, math, prof, 20);
    const auto cashier_only = actor_with({"inscriptions.creer"});
    // Each row is refused for the reason in key, and params lists what the error carries, empty
    // when it carries nothing. The row without permission puts its reduction on phys_a, which is
    // not among the groups asked for: the permission is checked over the whole map. The negative
    // reduction comes from an actor without that permission and still ends in
    // errors.reduction_too_high, so an amount below zero does not count as a reduction that needs
    // it.
    const struct {
        const char* what;
        std::vector<Id> groups;
        std::map<Id, QString> reductions;
        QDate start;
        const services::Actor* who;
        const char* key;
        Pairs params;
    } cases[] = {
        {"empty list", {}, {}, QDate(2024, 9, 20), nullptr, "errors.no_group_selected", {}},
        {"twice", {math_a, math_a}, {}, QDate(2024, 9, 20), nullptr, "errors.duplicate_registration", {}},
        {"reduction without permission",
         {math_a},
         {{phys_a, "10"}},
         QDate(2024, 9, 20),
         &cashier_only,
         "errors.permission_denied",
         {{"permission", "finances.reductions"}}},
        {"reduction not a number",
         {math_a},
         {{math_a, "abc"}},
         QDate(2024, 9, 20),
         nullptr,
         "errors.invalid_amount",
         {{"value", "abc"}}},
        {"after the year", {math_a}, {}, QDate(2025, 7, 1), nullptr, "errors.date_outside_year", {}},
        {"no such group",
         {math_a, 9999},
         {},
         QDate(2024, 9, 20),
         nullptr,
         "errors.not_found",
         {{"entity", "GROUPES_SCOLAIRES"}, {"id", "9999"}}},
        {"other level",
         {other_level},
         {},
         QDate(2024, 9, 20),
         nullptr,
         "errors.group_wrong_level",
         {{"group", name(other_level)}}},
        {"one per subject",
         {math_a, math_b},
         {},
         QDate(2024, 9, 20),
         nullptr,
         "errors.one_group_per_subject",
         {}},
        {"reduction above the fee",
         {math_a},
         {{math_a, "300.01"}},
         QDate(2024, 9, 20),
         nullptr,
         "errors.reduction_too_high",
         {}},
        // Refused before the annual registration is written, whoever holds the permissions.
        {"negative reduction",
         {math_a},
         {{math_a, "-10"}},
         QDate(2024, 9, 20),
         &cashier_only,
         "errors.reduction_too_high",
         {}},
    };
    // Taken once before the loop, after the groups and levels are set up, so one comparison at the
    // end covers all the refused calls together.
    const long long before = rows_of_call();
    for (const auto& c : cases) {
        const auto e = enrol_error(eleve, c.groups, c.start, c.reductions, c.who);
        EXPECT_EQ(e.key(), c.key) << c.what;
        EXPECT_EQ(param_texts(e), c.params) << c.what;
    }
    // Whatever was written on the way (annual registration, first group) was rolled back.
    EXPECT_EQ(rows_of_call(), before);

    // Zero reductions need no further permission; a reduction equal to the fee is accepted.
    write([&](db::Session& s) {
        rs::EnrollOptions o;
        o.start = QDate(2024, 9, 20);
        // Zero is given in two forms, and once for a group that is not being enrolled in. Neither
        // may trigger the permission that cashier_only lacks.
        o.reductions = {{math_a, money_of("0")}, {phys_a, Money(0)}};
        rs::enroll(s, cashier_only, eleve, annee, niveau, {math_a}, o);
    });
    // The limit is inclusive: 300 off a fee of 300 passes, while 300.01 was refused above.
    const auto free = enrol(pupil(), {math_a}, QDate(2024, 9, 20), {{math_a, "300"}});
    EXPECT_EQ(free[0].reduction_mensuelle, dec("300"));
}

TEST_F(RegistrationTest, SecondGroupRefusedKeepsNothingOfTheFirst) {
    const Id eleve = pupil();
    // The closed group goes second in the request below, so the first group has passed its own
    // checks when the refusal comes.
    write([&](db::Session& s) { services::pedagogy::set_admin_status(s, actor, phys_a, "FERME"); });
    // Counted after the group is closed, so that anything the closing itself adds to the journal
    // is already in the figure.
    const long long before = rows_of_call();
    const auto e = enrol_error(eleve, {math_a, phys_a});
    EXPECT_EQ(e.key(), "errors.group_closed");
    // The count is 0 of 20, so it is the closed status that refuses the student and not a lack of
    // places.
    EXPECT_EQ(param_texts(e), (Pairs{{"group", name(phys_a)}, {"max", "20"}, {"count", "0"}}));
    EXPECT_EQ(rows_of_call(), before);
}

TEST_F(RegistrationTest, GroupFillsExactlyToItsCapacity) {
    // Two places: the first two pupils get in, and the third is refused with count 2 and max 2.
    const Id small = group(annee, niveau, math, prof, 2);
    const Id first = pupil();
    enrol(first, {small});
    enrol(pupil(), {small});
    const auto full = enrol_error(pupil(), {small});
    EXPECT_EQ(full.key(), "errors.group_full");
    EXPECT_EQ(param_texts(full), (Pairs{{"group", name(small)}, {"max", "2"}, {"count", "2"}}));
    // A full group reports full even to a student already in it.
    EXPECT_EQ(enrol_error(first, {small}).key(), "errors.group_full");
}

// Another writer's enrolment slipping in between the first check and this insert (simulated by a
// trigger) is caught by the recount, which reports the real number of active enrolments.
TEST_F(RegistrationTest, RecountAfterInsertReportsTheRealCount) {
    // Two places with one taken, so the first check finds room for the student below. Only the
    // recount after the insert can find the group overfilled.
    const Id small = group(annee, niveau, math, prof, 2);
    enrol(pupil(), {small});
    const Id intruder = pupil();
    // The row that the trigger inserts needs an annual registration to point to, so the intruder
    // gets one beforehand, without any group.
    const Id intruder_annual = write([&](db::Session& s) {
        return services::pedagogy::register_annual(s, actor, intruder, annee, niveau).id;
    });
    const Id eleve = pupil();
    const auto e = business_error([&] {
        write([&](db::Session& s) {
            // The WHEN clause limits the trigger to this student's row, so the intruder's own
            // insert does not set it off again. The trigger is created in the same write as the
            // enrolment; SQLite treats that as part of the transaction, so the refusal removes it
            // too.
            s.exec(
                "CREATE TRIGGER slip_in AFTER INSERT ON \"INSCRIPTIONS_GROUPES\" WHEN NEW.eleve_id = " +
                std::to_string(eleve) +
                " BEGIN INSERT INTO \"INSCRIPTIONS_GROUPES\" (inscription_annuelle_id, eleve_id, groupe_id, "
                "nom_groupe_inscription, date_debut, tarif_mensuel, reduction_mensuelle, statut, created_at, "
                "updated_at) VALUES (" +
                std::to_string(intruder_annual) + ", " + std::to_string(intruder) +
                ", NEW.groupe_id, 'x', "
                "'2024-09-01', 300, 0, 'ACTIVE', '2024-09-01 00:00:00', '2024-09-01 00:00:00'); END");
            rs::EnrollOptions o;
            o.start = QDate(2024, 9, 20);
            rs::enroll(s, actor, eleve, annee, niveau, {small}, o);
        });
    });
    EXPECT_EQ(e.key(), "errors.group_full");
    // One earlier pupil, the intruder and the student just inserted make 3 against a maximum of 2.
    // A count worked out from the first check would have said 2.
    EXPECT_EQ(param_texts(e), (Pairs{{"group", name(small)}, {"max", "2"}, {"count", "3"}}));
    EXPECT_EQ(dues_of(eleve).size(), 0u);
}

TEST_F(RegistrationTest, OneActiveEnrolmentPerGroupUntilCancelled) {
    const Id eleve = pupil();
    const Id ig = enrol(eleve, {math_a}).front().id;
    const auto dup = enrol_error(eleve, {math_a});
    EXPECT_EQ(dup.key(), "errors.duplicate_registration_group");
    EXPECT_EQ(param_texts(dup), (Pairs{{"group", name(math_a)}}));
    // The end on 30 September and the new start on 1 October do not overlap. The same request that
    // was a duplicate a moment ago is now accepted, because only an active enrolment blocks its
    // group.
    cancel(ig, "erreur", QDate(2024, 9, 30));
    const auto again = enrol(eleve, {math_a}, QDate(2024, 10, 1));
    const auto all = read([&](db::Session& s) { return rs::student_enrollments(s, eleve); });
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, again[0].id);  // latest start first
    // The last argument leaves out ended enrolments; without it the cancelled one is listed as
    // well, as the call above shows.
    const auto active = read([&](db::Session& s) { return rs::student_enrollments(s, eleve, true); });
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].id, again[0].id);
}

TEST_F(RegistrationTest, AvailableGroupsWithCapacityAndTimetable) {
    const Id small = group(annee, niveau, math, prof, 1);
    const Id salle = room();
    write([&](db::Session& s) {
        // Inserted out of order on purpose, as day 3 at 14:00, day 1 at 16:00 and day 1 at 9:00.
        // The schedule must come back sorted by day and then by hour, whatever the order of the
        // rows.
        for (const auto& [jour, heure] : {std::pair{3, 14}, std::pair{1, 16}, std::pair{1, 9}}) {
            models::Seance se;
            se.groupe_id = small;
            se.enseignant_id = prof;
            se.salle_id = salle;
            se.jour = jour;
            se.heure_debut = QTime(heure, 0);
            se.heure_fin = QTime(heure + 1, 0);
            se.date_debut = QDate(2024, 9, 1);
            se.date_fin = QDate(2025, 6, 30);
            db::insert(s, se);
        }
    });
    // Takes the single place of the small group, which makes it full while math_a still has room.
    enrol(pupil(), {small});
    const auto math_groups =
        read([&](db::Session& s) { return rs::available_groups(s, annee, niveau, math); });
    // A full group stays in the list with its status instead of being left out, so the caller can
    // show it. One open group is enough to make all_full() false.
    ASSERT_EQ(math_groups.groups.size(), 2u);
    EXPECT_FALSE(math_groups.all_full());
    const auto& b = math_groups.groups[1];
    EXPECT_EQ(b.group.id, small);
    EXPECT_EQ(b.capacity.status, "COMPLET");
    ASSERT_EQ(b.schedule.size(), 3u);
    EXPECT_EQ(b.schedule[0].heure_debut, QTime(9, 0));
    EXPECT_EQ(b.schedule[1].heure_debut, QTime(16, 0));
    EXPECT_EQ(b.schedule[2].jour, 3);

    // With one group full and the other closed nobody can be enrolled: a closed group counts
    // towards all_full() even though it has free places.
    write([&](db::Session& s) { services::pedagogy::set_admin_status(s, actor, math_a, "FERME"); });
    EXPECT_TRUE(
        read([&](db::Session& s) { return rs::available_groups(s, annee, niveau, math); }).all_full());
    // A subject without any group must not read as full, so an empty list gives false.
    const Id none = subject("Arabe", "Ar");
    EXPECT_FALSE(
        read([&](db::Session& s) { return rs::available_groups(s, annee, niveau, none); }).all_full());
}

TEST_F(RegistrationTest, CancellationEndsTheEnrolmentAndItsLaterUnpaidDues) {
    // An enrolment has ten monthly dues, September to June. Ending in November leaves seven later
    // ones, December to June; December has a payment on it and is kept, so 6 are cancelled. Ending
    // on 30 June leaves no later month, hence 0.
    const struct {
        QDate end;
        int cancelled;
        const char* last_live;
    } cases[] = {
        {QDate(2024, 11, 15), 6, "2024-11"},  // December paid in part: kept
        {QDate(2024, 11, 1), 6, "2024-11"},   // the month of the end is kept on its first day too
        {QDate(2025, 6, 30), 0, "2025-06"},
    };
    for (const auto& c : cases) {
        const Id eleve = pupil();
        const auto ig = enrol(eleve, {math_a}).front();
        const Id december = dues_of(eleve, "AND mois = '2024-12'").front().id;
        auto options = by_student(eleve);
        // 10 out of December's 300 is enough to protect that due: a part payment counts like a
        // full one.
        pay("10", options, TypedPlan{{december, "10"}});

        // The second figure of the result is December, the later due kept for its payment. In the
        // June case December lies before the end and is no longer a later due, so the figure is 0.
        const int later_than_end = c.end.month() == 6 ? 0 : 1;
        // The reason is passed with blanks around it: the enrolment stores it trimmed, while the
        // journal keeps it exactly as typed.
        EXPECT_EQ(cancel(ig.id, "  déménagement ", c.end), std::make_pair(c.cancelled, later_than_end));
        const auto stored = row<InscriptionGroupe>(ig.id);
        EXPECT_EQ(stored.statut, "ANNULEE");
        EXPECT_EQ(stored.date_fin, c.end);
        EXPECT_EQ(stored.motif_annulation, "déménagement");
        // December is filtered out because its payment keeps it alive; otherwise it would be the
        // last live month in the November cases and hide the one under test.
        const auto live = dues_of(eleve, "AND annulee = 0 AND categorie = 'SCOLARITE' AND mois <> '2024-12'");
        EXPECT_EQ(live.back().mois, c.last_live);
        EXPECT_EQ(
            journal("ELEVES").back().details,
            QStringLiteral("{\"groupe\": \"%1\", \"motif\": \"  déménagement \", \"echeances_annulees\": %2}")
                .arg(name(math_a))
                .arg(c.cancelled));
        // The place is free again.
        EXPECT_EQ(read([&](db::Session& s) { return services::pedagogy::active_count(s, math_a); }), 0);
    }
}

TEST_F(RegistrationTest, CancellationRefusals) {
    const Id ig = enrol(pupil(), {math_a}).front().id;
    // May enrol but not cancel: the two actions have separate permissions.
    const auto reader = actor_with({"inscriptions.creer"});
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { rs::cancel_enrollment(s, reader, ig, "x"); });
              }).key(),
              "errors.permission_denied");
    // The id does not exist either, yet the blank reason is what gets reported: the reason is
    // checked before the enrolment is looked up.
    EXPECT_EQ(business_error([&] { cancel(9999, "   ", std::nullopt); }).key(), "errors.reason_required");
    EXPECT_EQ(param_texts(business_error([&] { cancel(9999, "x", std::nullopt); })),
              (Pairs{{"entity", "INSCRIPTIONS_GROUPES"}, {"id", "9999"}}));
    // An end before the enrolment's start would cancel its first month: refused, nothing changes.
    const long long before = rows_of_call();
    // One day before the start of 20 September. The checks that follow cover the status, the rows
    // and the ten live dues, since a partial change could show in any one of them.
    EXPECT_EQ(business_error([&] { cancel(ig, "x", QDate(2024, 9, 19)); }).key(), "errors.dates_order");
    EXPECT_EQ(row<InscriptionGroupe>(ig).statut, "ACTIVE");
    EXPECT_EQ(rows_of_call(), before);
    EXPECT_EQ(count_live(ig), 10);
    // Ending on its first day is accepted.
    EXPECT_EQ(cancel(ig, "x", QDate(2024, 9, 20)), std::make_pair(9, 0));
    EXPECT_EQ(business_error([&] { cancel(ig, "x", std::nullopt); }).key(), "errors.already_cancelled");
}

// Cancelled without a date before it starts (enrolled in the summer for September): the enrolment
// never began, so it ends on the day it was cancelled and every unpaid month goes.
TEST_F(RegistrationTest, CancellationBeforeTheStartWithoutADateCancelsEveryUnpaidMonth) {
    // The clock supplies the end date when none is given, so it has to stand before the start of 1
    // September for this case to arise.
    const clock::FixedClock at(QDateTime(QDate(2024, 8, 20), QTime(9, 0)));
    const Id ig = enrol(pupil(), {math_a}, QDate(2024, 9, 1)).front().id;
    ASSERT_EQ(count_live(ig), 10);
    // All ten months go, September included: the end falls in August, so there is no month of the
    // end to keep. An explicit end before the start is refused, but here the end date is allowed
    // to lie before date_debut.
    EXPECT_EQ(cancel(ig, "x", std::nullopt), std::make_pair(10, 0));
    const auto stored = row<InscriptionGroupe>(ig);
    EXPECT_EQ(stored.statut, "ANNULEE");
    EXPECT_EQ(stored.date_fin, QDate(2024, 8, 20));  // the day it was cancelled, before its first
    EXPECT_EQ(count_live(ig), 0);
}

// A transfer within a month bills that month once: the old enrolment keeps its due of the month,
// and the new enrolment is billed from the next month.
TEST_F(RegistrationTest, TransferBillsTheMonthOfTheTransferOnce) {
    const Id math_b = group(annee, niveau, math, prof, 20);
    // The first month of the new enrolment depends on whether the old one still has a live due for
    // the month of the transfer. On 15 November that due is live, so billing starts in December.
    // If it was waived beforehand, nobody is billed for November yet and the new enrolment takes
    // it. A transfer on 1 September leaves September with the old enrolment, and the new one
    // starts in October.
    const struct {
        const char* what;
        QDate when;
        bool old_month_cancelled_before;
        const char* new_first_month;
    } cases[] = {
        {"mid-month", QDate(2024, 11, 15), false, "2024-12"},
        {"first of the month", QDate(2024, 11, 1), false, "2024-12"},
        {"month waived on the old enrolment", QDate(2024, 11, 15), true, "2024-11"},
        {"on the old enrolment's first day", QDate(2024, 9, 1), false, "2024-10"},
    };
    for (const auto& c : cases) {
        const Id eleve = pupil();
        const auto old = enrol(eleve, {math_a}, QDate(2024, 9, 1), {{math_a, "50"}}).front();
        // The waiver has to come before the transfer, which looks at the dues as they stand when
        // it runs.
        if (c.old_month_cancelled_before) {
            const Id november = dues_of(eleve, "AND mois = '2024-11'").front().id;
            write([&](db::Session& s) { fin::cancel_due(s, actor, november, "offert"); });
        }
        const auto moved = transfer(old.id, math_b, c.when);

        EXPECT_EQ(moved.groupe_id, math_b) << c.what;
        EXPECT_EQ(moved.date_debut, c.when) << c.what;
        // The reduction moves along with the student without being passed again: 300 less 50 gives
        // the net 250 checked below.
        EXPECT_EQ(moved.reduction_mensuelle, dec("50")) << c.what;
        const auto new_dues =
            dues_of(eleve, ("AND inscription_groupe_id = " + std::to_string(moved.id)).c_str());
        ASSERT_FALSE(new_dues.empty()) << c.what;
        EXPECT_EQ(new_dues.front().mois, c.new_first_month) << c.what;
        EXPECT_EQ(new_dues.front().montant_net, dec("250")) << c.what;

        // Ten months with one live due apiece: the size catches a month billed by neither
        // enrolment, and the values catch a month billed by both. The waived November is not
        // counted for the old enrolment, so the new one's due brings it to 1.
        const auto per_month = live_per_month(eleve, math);
        EXPECT_EQ(per_month.size(), 10u) << c.what;
        for (const auto& [mois, n] : per_month) EXPECT_EQ(n, 1) << c.what << " " << mois.toStdString();
    }
}

// Cancelling and enrolling again in the same subject within one month bills that month once too;
// enrolling again in a later month bills the new month.
TEST_F(RegistrationTest, EnrollingAgainInTheSameSubjectBillsEachMonthOnce) {
    const Id math_b = group(annee, niveau, math, prof, 20);
    // In the first row November is still due on the cancelled enrolment, so the new one starts in
    // December. In the second the student is away through December and comes back on 8 January;
    // nothing is live for January, so that month is billed from the start.
    const struct {
        const char* what;
        QDate cancelled, again;
        const char* new_first_month;
    } cases[] = {
        {"same group, same month", QDate(2024, 11, 10), QDate(2024, 11, 20), "2024-12"},
        {"other group, later month", QDate(2024, 11, 10), QDate(2025, 1, 8), "2025-01"},
    };
    for (const auto& c : cases) {
        const Id eleve = pupil();
        // The group is picked by the start of the label: a row whose text begins with "other" goes
        // to math_b. Rewording a label can therefore change what the row tests.
        const Id target = std::string(c.what).find("other") == 0 ? math_b : math_a;
        const auto first = enrol(eleve, {math_a}, QDate(2024, 9, 1)).front();
        cancel(first.id, "absence prolongée", c.cancelled);
        const auto again = enrol(eleve, {target}, c.again).front();
        const auto new_dues =
            dues_of(eleve, ("AND inscription_groupe_id = " + std::to_string(again.id)).c_str());
        ASSERT_FALSE(new_dues.empty()) << c.what;
        EXPECT_EQ(new_dues.front().mois, c.new_first_month) << c.what;
        // The number of months is left unchecked here, unlike in the transfer test: in the second
        // row December belongs to neither enrolment, so the map holds fewer than ten months.
        for (const auto& [mois, n] : live_per_month(eleve, math))
            EXPECT_EQ(n, 1) << c.what << " " << mois.toStdString();
    }
}

// Months that the ended enrolment keeps because something was paid on them stay billed by it
// alone: the new enrolment of the same subject skips every one of them, not only its first month.
TEST_F(RegistrationTest, MonthsKeptByThePaidEndedEnrolmentAreNotBilledAgain) {
    const Id math_b = group(annee, niveau, math, prof, 20);
    using Months = std::vector<QString>;
    // What the old enrolment leaves to the new one after ending on 17 October. Paid oldest first,
    // it keeps September, October and November, so seven months remain from December on. With the
    // gap it keeps September, October, November and January, so six remain and December is billed
    // although January is not.
    const Months december_on = {"2024-12", "2025-01", "2025-02", "2025-03", "2025-04", "2025-05", "2025-06"};
    const Months around_january = {"2024-12", "2025-02", "2025-03", "2025-04", "2025-05", "2025-06"};
    const struct {
        const char* what;
        bool by_transfer;
        bool gap;  // November paid in full and January in part, December unpaid
        Months new_months;
    } cases[] = {
        // 900.00 oldest first: September, the registration fee, October, 100.00 of November.
        {"transfer, paid oldest first", true, false, december_on},
        {"transfer, paid months with a gap", true, true, around_january},
        {"enrolled again after a cancellation", false, true, around_january},
    };
    for (const auto& c : cases) {
        const Id eleve = pupil();
        const auto old = enrol(eleve, {math_a}, QDate(2024, 9, 1)).front();
        auto options = by_student(eleve, QDate(2024, 10, 10));
        // The typed plan puts 300 on November and 10 on January and leaves the older dues unpaid,
        // which the oldest-first order could not produce. The other branch lets the payment spread
        // itself: 300, 200, 300, then the last 100.
        if (c.gap) {
            const Id november = dues_of(eleve, "AND mois = '2024-11'").front().id;
            const Id january = dues_of(eleve, "AND mois = '2025-01'").front().id;
            pay("310", options, TypedPlan{{november, "300"}, {january, "10"}});
        } else {
            pay("900", options);
        }
        InscriptionGroupe now;
        // Both ways end the old enrolment on the same day. The new one starts at once or three
        // days later, still in October, so the months to skip are the same and one expected list
        // serves both rows.
        if (c.by_transfer) {
            now = transfer(old.id, math_b, QDate(2024, 10, 17));
        } else {
            cancel(old.id, "absence prolongée", QDate(2024, 10, 17));
            now = enrol(eleve, {math_b}, QDate(2024, 10, 20)).front();
        }
        Months billed;
        for (const auto& d :
             dues_of(eleve, ("AND inscription_groupe_id = " + std::to_string(now.id)).c_str()))
            billed.push_back(d.mois);
        // Compares the whole list and not only its first month, since a month kept in the middle,
        // such as January, would otherwise be billed twice without notice.
        EXPECT_EQ(billed, c.new_months) << c.what;
        const auto per_month = live_per_month(eleve, math);
        EXPECT_EQ(per_month.size(), 10u) << c.what;
        for (const auto& [mois, n] : per_month) EXPECT_EQ(n, 1) << c.what << " " << mois.toStdString();
    }
}

TEST_F(RegistrationTest, TransferRules) {
    // A single place, taken further down by another pupil so that the transfer is refused after
    // the old enrolment has been cancelled.
    const Id math_b = group(annee, niveau, math, prof, 1);
    const Id eleve = pupil();
    // The reduction of 50 matters here: it is what makes the transfer by the clerk below need a
    // further permission.
    const auto old = enrol(eleve, {math_a}, QDate(2024, 9, 1), {{math_a, "50"}}).front();

    // Another subject is refused before anything, even for a user who may not cancel.
    const auto nobody = actor_with({});
    // This actor holds no permission at all, so a permission check made first would have given
    // errors.permission_denied.
    EXPECT_EQ(business_error([&] { transfer(old.id, phys_a, QDate(2024, 10, 10), &nobody); }).key(),
              "errors.transfer_same_subject");
    // Carrying a reduction demands the reduction permission.
    const auto clerk = actor_with({"inscriptions.creer", "inscriptions.annuler"});
    EXPECT_EQ(param_texts(business_error([&] { transfer(old.id, math_b, QDate(2024, 10, 10), &clerk); })),
              (Pairs{{"permission", "finances.reductions"}}));
    // A refused enrolment undoes the cancellation too.
    enrol(pupil(), {math_b});
    // Cancelling the old enrolment and creating the new one share one write. The student is
    // therefore still enrolled in math_a after the refusal, with no due cancelled, instead of
    // being left without a group.
    EXPECT_EQ(business_error([&] { transfer(old.id, math_b, QDate(2024, 10, 10)); }).key(),
              "errors.group_full");
    EXPECT_EQ(row<InscriptionGroupe>(old.id).statut, "ACTIVE");
    EXPECT_EQ(dues_of(eleve, "AND annulee = 1").size(), 0u);

    // The same group passes the subject rule: a new enrolment in it starts on the transfer date.
    const auto same = transfer(old.id, math_a, QDate(2024, 10, 10));
    EXPECT_NE(same.id, old.id);
    EXPECT_EQ(same.groupe_id, math_a);
    EXPECT_EQ(same.date_debut, QDate(2024, 10, 10));
    // The journal has no record type of its own for a transfer: it shows as a cancellation
    // followed directly by an enrolment, in that order.
    const auto trail = journal("ELEVES");
    EXPECT_EQ(trail[trail.size() - 2].action, "ANNULATION_INSCRIPTION");
    EXPECT_EQ(trail.back().action, "INSCRIPTION_GROUPE");

    // Without a reduction to carry, the clerk may transfer.
    const Id plain = pupil();
    const auto plain_old = enrol(plain, {phys_a}).front();
    const Id phys_b = group(annee, niveau, phys, prof, 20);
    // The same clerk who was refused above succeeds, because a carried reduction of 0 does not
    // call for the permission.
    EXPECT_EQ(transfer(plain_old.id, phys_b, QDate(2024, 10, 10), &clerk).reduction_mensuelle, dec("0"));
}

}  // namespace
}  // namespace darsova::testing::billing

namespace darsova::testing::billing {
namespace {

// Sara has two active enrolments, and Omar's single one is cancelled. Omar still has an annual
// registration, but it must be missing from the result rather than appear with an empty list,
// hence the size of 1.
TEST_F(MoneyTest, YearActiveEnrollmentsGroupsOnlyActiveEnrolmentsByRegistration) {
    const Id sara = pupil(), omar = pupil("Bennis", "Omar");
    const auto both = enrol(sara, {math_a, phys_a});
    const auto one = enrol(omar, {math_a});
    write(
        [&](db::Session& s) { rs::cancel_enrollment(s, actor, one.at(0).id, "départ", QDate(2024, 9, 20)); });
    const auto got = read([&](db::Session& s) { return rs::year_active_enrollments(s, annee); });
    ASSERT_EQ(got.size(), 1u);
    // The map is keyed by the annual registration's id, not the student's. Both of Sara's
    // enrolments hang on the same registration, so either of them gives the key.
    const auto& listed = got.at(both.at(0).inscription_annuelle_id);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].groupe_id, math_a);
    EXPECT_EQ(listed[1].groupe_id, phys_a);
    // A year without enrolments gives an empty map, and those of the fixture's year must not leak
    // into it.
    const Id other_year = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, actor, "2025-2026", QDate(2025, 9, 1),
                                                    QDate(2026, 6, 30))
            .id;
    });
    EXPECT_TRUE(read([&](db::Session& s) { return rs::year_active_enrollments(s, other_year); }).empty());
}

}  // namespace
}  // namespace darsova::testing::billing
