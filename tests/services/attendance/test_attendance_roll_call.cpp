// Dated occurrences of a weekly slot and the roll call: which day a slot is held, which students
// count on a day and in which order, and how a roll call is saved, refused and journalled.
#include <gtest/gtest.h>

#include <stdexcept>

#include "darsova/services/attendance/reads.h"
#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// The remark is optional so that a mark with no remark at all (nullopt) can be told from one given
// as blank text; the saving tests use both.
att::Mark m(const QString& status, std::optional<QString> remark = std::nullopt) {
    return {status, std::move(remark)};
}

// Seconds count towards the length but an unfinished minute is dropped: 09:00:00 to 09:59:59 is 59
// min 59 s and gives 59. A slot from midnight to 23:59:59 gives 1439, one short of a full day's
// 1440.
TEST(AttendanceMinutes, SlotLengthInWholeMinutes) {
    const struct {
        QTime start, end;
        int minutes;
    } cases[] = {
        {QTime(9, 0), QTime(10, 30), 90},
        {QTime(9, 0, 0), QTime(9, 59, 59), 59},
        {QTime(8, 15), QTime(8, 16), 1},
        {QTime(0, 0), QTime(23, 59, 59), 1439},
    };
    for (const auto& c : cases) {
        models::Seance se;
        se.heure_debut = c.start;
        se.heure_fin = c.end;
        EXPECT_EQ(att::session_minutes(se), c.minutes) << c.start.toString().toStdString();
    }
}

class RollCallTest : public AttendanceTest {};

// Both ends of the slot's period are included, and being inside it is not enough: the day must
// also fall on the slot's weekday. Today sets no upper limit here; that limit comes in when marks
// are saved.
TEST_F(RollCallTest, OccurrenceOnlyOnTheSlotsDaysInsideItsPeriod) {
    const struct {
        QDate day;
        bool accepted;
    } cases[] = {
        {kSlotFrom, true},               // first day of the period, a Monday
        {kSlotTo, true},                 // last day, a Monday
        {kSlotFrom.addDays(-7), false},  // the Monday before
        {kSlotTo.addDays(7), false},     // the Monday after
        {kMonday.addDays(1), false},     // a Tuesday
        {kNextMonday.addDays(7), true},  // after today: planned ahead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        if (c.accepted) {
            const auto occ = occurrence(c.day);
            EXPECT_EQ(occ.statut, "PREVUE");
            EXPECT_EQ(occ.date_seance, c.day);
            EXPECT_EQ(occ.enseignant_id, prof);
            EXPECT_EQ(occ.duree_minutes, 90);
            EXPECT_FALSE(occ.validee_paie);
        } else {
            EXPECT_EQ(business_error([&] { occurrence(c.day); }).key(), "errors.session_not_on_date");
        }
    }
}

TEST_F(RollCallTest, SecondRequestReturnsTheStoredOccurrenceUntouched) {
    const auto first = occurrence();
    const Id other = teacher("vorane");
    // The slot gets another teacher and a later end, which would make 120 minutes from 09:00. The
    // occurrence keeps the teacher and length it was created with, so later timetable edits do not
    // rewrite it.
    write([&](db::Session& s) {
        auto se = db::get<models::Seance>(s, slot);
        se.enseignant_id = other;
        se.heure_fin = QTime(11, 0);
        db::update(s, se);
    });
    const auto second = occurrence();
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.enseignant_id, prof);
    EXPECT_EQ(second.duree_minutes, 90);
    EXPECT_EQ(count_rows("SEANCES_REALISEES"), 1);
    EXPECT_TRUE(journal("SEANCES_REALISEES").empty());  // creation is not journalled
}

TEST_F(RollCallTest, OccurrenceRefusalsInOrder) {
    // This actor may take marks but not view them, and the slot id is unknown as well: the
    // permission error shows that rights are judged before the lookup.
    const auto no_view = actor_with({"presences.saisir"});
    auto e = business_error(
        [&] { write([&](db::Session& s) { att::get_occurrence(s, no_view, 99999, kMonday); }); });
    EXPECT_EQ(param_texts(e), (Pairs{{"permission", "presences.voir"}}));
    e = business_error([&] { occurrence(kMonday, 99999); });
    EXPECT_EQ(e.key(), "errors.not_found");
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "SEANCES"}, {"id", "99999"}}));

    occurrence();  // exists already: deactivating the slot still refuses it
    write([&](db::Session& s) { services::pedagogy::deactivate_session(s, actor, slot); });
    EXPECT_EQ(business_error([&] { occurrence(); }).key(), "errors.session_not_on_date");
}

// Opening on first view writes: a read session is refused at once, also for an occurrence that
// exists already, rather than only on the day one happens to be missing.
TEST_F(RollCallTest, OpeningAnOccurrenceNeedsAWriteSessionEvenWhenItExists) {
    occurrence(kMonday);
    for (const QDate& day : {kMonday, kMonday.addDays(-7)})
        EXPECT_THROW(read([&](db::Session& s) { return att::get_occurrence(s, full, slot, day); }),
                     std::logic_error)
            << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(count_rows("SEANCES_REALISEES"), 1);
}

// An enrolment's dates are inclusive at both ends. A cancelled one follows its end date: with an
// end three days later it still counts on this day, with none it does not.
TEST_F(RollCallTest, EnrolmentsThatCountOnTheDay) {
    const QDate day = kMonday;
    const struct {
        const char* name;
        QDate from;
        std::optional<QDate> to;
        const char* status;
        bool counts;
    } cases[] = {
        {"starts that day", day, std::nullopt, "ACTIVE", true},
        {"starts the day after", day.addDays(1), std::nullopt, "ACTIVE", false},
        {"ends that day", QDate(2024, 9, 10), day, "ACTIVE", true},
        {"ended the day before", QDate(2024, 9, 10), day.addDays(-1), "ACTIVE", false},
        {"cancelled without end", QDate(2024, 9, 10), std::nullopt, "ANNULEE", false},
        {"cancelled, ends later", QDate(2024, 9, 10), day.addDays(3), "ANNULEE", true},
    };
    std::map<Id, QString> counted;
    // Each case is enrolled, since the if initialiser runs before the condition; the id is
    // remembered just for those that should count.
    for (const auto& c : cases)
        if (const Id id = enrol_named(grp, c.name, "x", c.from, c.to, c.status); c.counts)
            counted[id] = c.name;
    const Id other_group = group(annee, niveau, math, prof);
    enrol_named(other_group, "other group", "x");

    const auto rows = read([&](db::Session& s) { return att::enrolled_on(s, grp, day); });
    std::map<Id, QString> got;
    // Ids outside the expected set get a label of their own, so the map comparison fails and
    // prints it. The count check comes first because operator[] would insert a missing id into
    // counted and spoil the comparison below.
    for (const auto& r : rows) got[r.id] = counted.count(r.id) ? counted[r.id] : "unexpected";
    EXPECT_EQ(got, counted);
}

TEST_F(RollCallTest, RollCallInCharacterOrderWithoutMarks) {
    enrol_named(grp, "Bennani", "Sara");
    enrol_named(grp, "alami", "Omar");
    enrol_named(grp, "Alami", "Zineb");
    enrol_named(grp, "Alami", "Adam");
    const auto lines = sheet(occurrence().id);
    std::vector<QString> names;
    for (const auto& l : lines) {
        names.push_back(l.nom);
        EXPECT_FALSE(l.statut.has_value());
        EXPECT_EQ(l.remarque, "");
    }
    // Comparison is by character code, so upper case sorts before lower case: 'B' (0x42) comes
    // before 'a' (0x61), which puts alami after Bennani. Equal family names are ordered by first
    // name.
    EXPECT_EQ(names, (std::vector<QString>{"Alami Adam", "Alami Zineb", "Bennani Sara", "alami Omar"}));
    // Adam was enrolled fourth but is listed first: the code follows creation, not the order of
    // the list.
    EXPECT_EQ(lines[0].code, "EL-000004");
}

TEST_F(RollCallTest, SavingAnEmptyRollCallMarksTheOccurrenceHeld) {
    const auto occ = occurrence();
    // The return value counts created or changed marks, so an empty save gives 0, yet it still
    // moves the occurrence from PREVUE to REALISEE and journals one roll call with 0 lines.
    EXPECT_EQ(save(occ.id, {}), 0);
    EXPECT_EQ(row<models::SeanceRealisee>(occ.id).statut, "REALISEE");
    const auto records = journal("SEANCES_REALISEES");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, "APPEL");
    EXPECT_EQ(records[0].entite_id, QString::number(occ.id));
    EXPECT_EQ(records[0].details, R"({"date": "2024-10-14", "lignes": 0})");
}

TEST_F(RollCallTest, SaveCreatesThenOnlyChangesWhatDiffers) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id b = enrol_named(grp, "Bennani", "Sara");
    const Id occ = occurrence().id;
    // This actor lacks presences.modifier, which is needed to change a saved mark but not to
    // create one or to send the same one again.
    const auto taker = actor_with({"presences.saisir"});

    // Remarks are trimmed before they are stored: " bus " becomes "bus" and two spaces become no
    // remark.
    EXPECT_EQ(save(occ, {{a, m("ABSENT", "  ")}, {b, m("RETARD", " bus ")}}, &taker), 2);
    auto lines = sheet(occ);
    EXPECT_EQ(lines[0].statut, "ABSENT");
    EXPECT_EQ(lines[0].remarque, "");
    EXPECT_EQ(lines[1].remarque, "bus");
    // The row holds null for a blank remark, while the sheet above turns that null into an empty
    // string.
    EXPECT_FALSE(read([&](db::Session& s) {
                     return db::select_one<models::Presence>(s, "WHERE inscription_groupe_id = ?", a);
                 })->remarque.has_value());

    // Same marks again (a blank remark equals none): nothing counted, no extra permission.
    EXPECT_EQ(save(occ, {{a, m("ABSENT", "")}, {b, m("RETARD", "bus")}}, &taker), 0);
    // Neither creating marks nor repeating them is journalled per mark; changes are, as checked
    // further down.
    EXPECT_EQ(actions("PRESENCES"), std::vector<QString>{});

    // A changed remark alone is a change of a saved mark.
    EXPECT_EQ(param_texts(business_error([&] {
                  save(occ, {{b, m("RETARD", "train")}}, &taker);
              })),
              (Pairs{{"permission", "presences.modifier"}}));
    // Marks are handled in the order given, so the journal has b first. Its record reads RETARD to
    // RETARD because just the remark changed, and the remark itself is not part of the details.
    EXPECT_EQ(save(occ, {{b, m("RETARD", "train")}, {a, m("JUSTIFIE")}}), 2);
    const auto records = journal("PRESENCES");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].action, "MODIFICATION_PRESENCE");
    EXPECT_EQ(records[0].details, R"({"avant": "RETARD", "apres": "RETARD"})");
    EXPECT_EQ(records[1].details, R"({"avant": "ABSENT", "apres": "JUSTIFIE"})");
    // Three accepted saves give three roll call records, the unchanged one included; the refused
    // save left none.
    EXPECT_EQ(actions("SEANCES_REALISEES"), (std::vector<QString>{"APPEL", "APPEL", "APPEL"}));
    EXPECT_EQ(count_rows("PRESENCES"), 2);
}

TEST_F(RollCallTest, SaveRefusalsInOrderLeaveNothing) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id gone = enrol_named(grp, "Zerhouni", "Ali", QDate(2024, 9, 10), kMonday.addDays(-1));
    const Id occ = occurrence().id;
    const Id future = occurrence(kNextMonday).id;
    const auto viewer = actor_with({"presences.voir"});

    const struct {
        const char* name;
        std::function<void()> call;
        const char* key;
    } cases[] = {
        {"permission before lookup", [&] { save(99999, {}, &viewer); }, "errors.permission_denied"},
        {"missing occurrence", [&] { save(99999, {}); }, "errors.not_found"},
        {"future day", [&] { save(future, {}); }, "errors.attendance_future"},
        {"status before enrolment",
         [&] {
             // The refusal is for gone, the first mark, not for the lower-case status behind it:
             // marks are judged one after another, not all statuses first.
             save(occ, {{gone, m("ABSENT")}, {a, m("absent")}});
         },
         "errors.student_not_in_group"},
        {"invalid status judged first",
         [&] {
             // Here the second mark breaks two rules, and within a mark the status is checked
             // before the enrolment.
             save(occ, {{a, m("PRESENT")}, {gone, m("LATE")}});
         },
         "errors.invalid_status"},
        {"ended enrolment",
         [&] {
             // A valid mark comes before the refused one, so the zero row count below also proves
             // that a failing save keeps nothing of what preceded it.
             save(occ, {{a, m("PRESENT")}, {gone, m("ABSENT")}});
         },
         "errors.student_not_in_group"},
    };
    for (const auto& c : cases) EXPECT_EQ(business_error(c.call).key(), c.key) << c.name;
    EXPECT_EQ(count_rows("PRESENCES"), 0);
    EXPECT_EQ(row<models::SeanceRealisee>(occ).statut, "PREVUE");
    EXPECT_TRUE(journal("SEANCES_REALISEES").empty());

    // Cancelled is judged before the date: a cancelled future occurrence says cancelled.
    write([&](db::Session& s) { att::set_occurrence_status(s, full, future, "ANNULEE"); });
    EXPECT_EQ(business_error([&] { save(future, {}); }).key(), "errors.session_cancelled");
}

// The screens ask the same rule the saves apply: the roll call and the teacher absences take marks
// up to today, never after, and only from who may record them.
TEST_F(RollCallTest, MarksAreOpenUpToTodayForTheRollCallAndTheTeacherAbsencesAlike) {
    const auto viewer = actor_with({"presences.voir"});
    // The empty day needs its own rule: a null QDate sorts before valid dates in Qt, so a plain
    // comparison with today would accept it.
    const struct {
        const char* name;
        const services::Actor* actor;
        const char* status;
        QDate day;
        bool open;
    } cases[] = {
        {"today", &full, "PREVUE", kToday, true},
        {"a past day", &full, "REALISEE", kMonday, true},
        {"tomorrow", &full, "PREVUE", kToday.addDays(1), false},
        {"no day", &full, "PREVUE", QDate(), false},
        {"cancelled", &full, "ANNULEE", kMonday, false},
        {"without presences.saisir", &viewer, "PREVUE", kMonday, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(att::may_take_roll_call(*c.actor, c.status, c.day), c.open) << c.name;
        // The teacher absence rule takes no occurrence status, so the cancelled case has no
        // counterpart there; with presences.saisir and that past day it would be open.
        if (QString(c.status) != "ANNULEE") {
            EXPECT_EQ(att::may_record_teacher_absences(*c.actor, c.day), c.open) << c.name;
        }
    }
}

TEST_F(RollCallTest, TodayAcceptedAndReplacedStaysReplaced) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    write([&](db::Session& s) {
        auto se = db::get<models::Seance>(s, slot);
        // The slot normally falls on Monday, so without this move the occurrence for today would
        // be refused with errors.session_not_on_date.
        se.jour = 3;  // Wednesday: today
        db::update(s, se);
    });
    const Id occ = occurrence(kToday).id;
    const Id other = teacher("vorane");
    write([&](db::Session& s) { att::set_occurrence_status(s, full, occ, "REMPLACEE", other); });
    // Saving turns PREVUE into REALISEE, but here it must leave REMPLACEE alone, or the record
    // that a substitute held the session would be lost.
    EXPECT_EQ(save(occ, {{a, m("PRESENT")}}), 1);
    EXPECT_EQ(row<models::SeanceRealisee>(occ).statut, "REMPLACEE");
}

TEST_F(RollCallTest, MarkOfAnEnrolmentNoLongerCountingIsHiddenAndRefused) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id occ = occurrence().id;
    save(occ, {{a, m("ABSENT")}});
    write([&](db::Session& s) {
        auto ig = db::get<models::InscriptionGroupe>(s, a);
        ig.statut = QStringLiteral("ANNULEE");  // cancelled without an end date: counts on no day
        db::update(s, ig);
    });
    EXPECT_TRUE(sheet(occ).empty());
    EXPECT_EQ(business_error([&] { save(occ, {{a, m("ABSENT")}}); }).key(), "errors.student_not_in_group");
    // Hidden, not deleted: the stored mark survives.
    EXPECT_EQ(count_rows("PRESENCES"), 1);
}

TEST_F(RollCallTest, RollCallReadTakesTheSameQueriesWhateverTheGroupSize) {
    // The two groups have 12 students and 1 student, each with a saved mark. Equal statement
    // counts mean that nothing is queried per student; one query per line would make the counts
    // differ by 11.
    const Id small_group = group(annee, niveau, math, prof);
    const Id small_slot =
        write([&](db::Session& s) {
            return services::pedagogy::save_session(s, actor, small_group, room("Salle 2"), 1, QTime(14, 0),
                                                    QTime(15, 0), kSlotFrom, kSlotTo);
        }).id;
    std::vector<Id> big;
    for (int i = 0; i < 12; ++i) big.push_back(enrol_named(grp, "Nom", QString::number(i)));
    const Id lone = enrol_named(small_group, "Seul", "Un");
    const Id big_occ = occurrence().id;
    const Id small_occ = occurrence(kMonday, small_slot).id;
    att::Marks marks;
    for (const Id id : big) marks.push_back({id, m("ABSENT")});
    save(big_occ, marks);
    save(small_occ, {{lone, m("ABSENT")}});

    const auto statements = [&](Id occ) {
        return statements_run([&] { read([&](db::Session& s) { att::attendance_sheet(s, occ); }); });
    };
    EXPECT_EQ(statements(big_occ), statements(small_occ));
    // The page's roll call and the printed sheet read it with their heading's names.
    const auto with_heading = [&](Id occ) {
        return statements_run([&] { read([&](db::Session& s) { att::reads::roll_call(s, occ); }); });
    };
    EXPECT_EQ(with_heading(big_occ), with_heading(small_occ));
}

TEST_F(RollCallTest, OnlyOpeningAnOccurrenceWrites) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    // Runs the call in a write session, where a write would be allowed, and returns how many
    // writing statements it issued rather than letting a read session refuse them.
    const auto writes = [&](auto&& fn) {
        return statements_counted([&] { write([&](db::Session& s) { fn(s); }); }).written;
    };
    // The first view creates the occurrence (so screens open it in a write session)...
    EXPECT_EQ(writes([&](db::Session& s) { att::get_occurrence(s, full, slot, kMonday); }), 1);
    const Id occ = occurrence().id;
    save(occ, {{a, {"ABSENT", std::nullopt}}});
    // ...while the reads write nothing, so they are safe in a read session.
    EXPECT_EQ(writes([&](db::Session& s) { att::get_occurrence(s, full, slot, kMonday); }), 0);
    EXPECT_EQ(writes([&](db::Session& s) { att::attendance_sheet(s, occ); }), 0);
    EXPECT_EQ(writes([&](db::Session& s) { att::enrolled_on(s, grp, kMonday); }), 0);
    EXPECT_EQ(writes([&](db::Session& s) { att::unresolved_past_sessions(s, std::nullopt, kToday); }), 0);
    EXPECT_EQ(writes([&](db::Session& s) { att::teacher_absences_on(s, kMonday); }), 0);
    EXPECT_EQ(writes([&](db::Session& s) { att::search_teacher_absences(s, kMonday, kToday); }), 0);
}

}  // namespace
}  // namespace darsova::testing
