// Teachers' absences of a day: recorded, changed and removed in one save, the permissions each
// change needs, the journal, and the list of a period.
#include <gtest/gtest.h>

#include <tuple>

#include "darsova/database/stored_codes.h"
#include "darsova/services/attendance/reads.h"
#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Builds the mark of an absent teacher. The fields go in the order absent, justified, reason, so
// absent(true) is a justified absence with no reason given.
att::TeacherMark absent(bool justified = false, std::optional<QString> reason = std::nullopt) {
    return {true, justified, std::move(reason)};
}
// Carries a justification and a reason on purpose: a present teacher must give no row whatever
// these two fields hold, so a save that looked at them would miscount.
att::TeacherMark present() {
    return {false, true, QStringLiteral("ignored")};
}

class TeacherAbsenceTest : public AttendanceTest {
  protected:
    void SetUp() override {
        AttendanceTest::SetUp();
        other = teacher("vorane");
        taker = actor_with({"presences.saisir"});
    }
    // Runs the save in a write of its own and returns the number of marks that changed something.
    // Without an actor it uses the fixture's full one, which also holds the permission to remove.
    int save_day(const QDate& day, const att::TeacherMarks& marks, const services::Actor* by = nullptr) {
        return write(
            [&](db::Session& s) { return att::save_teacher_absences(s, by ? *by : full, day, marks); });
    }
    // Returns a map by teacher. Its operator[] inserts an empty row for an unknown identifier, so
    // a test of presence has to use size() or count() first.
    std::map<Id, models::AbsenceEnseignant> on(const QDate& day) {
        return read([&](db::Session& s) { return att::teacher_absences_on(s, day); });
    }
    Id other = 0;
    services::Actor taker;
};

// Follows one day through five saves, four accepted and one refused. The steps share their rows,
// so each expected count depends on the state left by the step before.
TEST_F(TeacherAbsenceTest, SaveRecordsChangesAndRemoves) {
    // Two new rows give 2. The reasons are trimmed before they are stored: " grève " becomes
    // "grève", and two spaces become no reason.
    EXPECT_EQ(save_day(kMonday, {{prof, absent(false, "  ")}, {other, absent(true, " grève ")}}, &taker), 2);
    auto day = on(kMonday);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_FALSE(day[prof].motif.has_value());  // blank reason stored as none
    EXPECT_EQ(day[other].motif, "grève");
    EXPECT_TRUE(day[other].justifiee);

    // Same marks (a blank reason equals the stored none): nothing counted.
    EXPECT_EQ(save_day(kMonday, {{prof, absent(false, "")}, {other, absent(true, "grève")}}, &taker), 0);
    // Justifying needs no more than taking attendance.
    EXPECT_EQ(save_day(kMonday, {{prof, absent(true)}}, &taker), 1);
    EXPECT_TRUE(on(kMonday)[prof].justifiee);

    // Removing needs "presences.modifier"; the refused save changes nothing, not even the first entry.
    const auto e = business_error([&] {
        // The first mark alone would pass and clear the justification of the other teacher. That
        // it is still set afterwards shows that the refusal of the second mark undid the whole
        // save.
        save_day(kMonday, {{other, absent(false)}, {prof, present()}}, &taker);
    });
    EXPECT_EQ(param_texts(e), (Pairs{{"permission", "presences.modifier"}}));
    EXPECT_TRUE(on(kMonday)[other].justifiee);
    // The full actor now makes the same removal, which counts as one change and deletes the row.
    EXPECT_EQ(save_day(kMonday, {{prof, present()}}), 1);
    EXPECT_EQ(on(kMonday).count(prof), 0u);

    // One record for each accepted save: 2, 0, 1, 1. The save that changed nothing is still
    // recorded, with 0 lines; the refused one left no trace.
    const auto records = journal("ABSENCES_ENSEIGNANTS");
    std::vector<QString> details;
    for (const auto& r : records) {
        EXPECT_EQ(r.action, "ABSENCES_ENSEIGNANTS");
        // A record covers a whole day and not one row, so it names no entity; the date is in its
        // details.
        EXPECT_FALSE(r.entite_id.has_value());
        details.push_back(r.details.value_or(""));
    }
    EXPECT_EQ(details,
              (std::vector<QString>{
                  R"({"date": "2024-10-14", "lignes": 2})", R"({"date": "2024-10-14", "lignes": 0})",
                  R"({"date": "2024-10-14", "lignes": 1})", R"({"date": "2024-10-14", "lignes": 1})"}));
}

// Identifier 99999 matches no teacher, yet marking it present is accepted: teachers are looked up
// for absences to be recorded, not for marks that ask for nothing.
TEST_F(TeacherAbsenceTest, NoChangeCasesNeedNothingMore) {
    // Present with no row, and an unknown teacher marked present: nothing tested, nothing counted.
    EXPECT_EQ(save_day(kMonday, {{prof, present()}, {99999, present()}}, &taker), 0);
    EXPECT_EQ(save_day(kMonday, {}, &taker), 0);
    // Both saves, the empty one included, are in the journal although they counted nothing.
    EXPECT_EQ(journal("ABSENCES_ENSEIGNANTS").size(), 2u);
}

// Permission is tested first, then the date, then the teachers.
TEST_F(TeacherAbsenceTest, RefusalsInOrder) {
    const auto viewer = actor_with({"presences.voir"});
    // Even with no mark to save, the viewer is refused for want of the permission.
    EXPECT_EQ(param_texts(business_error([&] { save_day(kNextMonday, {}, &viewer); })),
              (Pairs{{"permission", "presences.saisir"}}));
    // An empty save is refused as well, so the date is tested before the marks are looked at.
    EXPECT_EQ(business_error([&] { save_day(kToday.addDays(1), {}); }).key(), "errors.attendance_future");
    // An empty or impossible date never reaches the table (its date column is required).
    for (const QDate& bad : {QDate(), QDate(2024, 2, 30)})
        EXPECT_EQ(business_error([&] { save_day(bad, {{prof, absent()}}); }).key(), "errors.invalid_date");
    EXPECT_EQ(save_day(kToday, {{prof, absent()}}), 1);  // today is accepted
    // The first mark is valid, but the unknown teacher after it refuses the save as a whole: the
    // day stays empty, and the journal holds only the save of today.
    const auto e = business_error([&] { save_day(kMonday, {{prof, absent()}, {99999, absent()}}); });
    EXPECT_EQ(param_texts(e), (Pairs{{"entity", "ENSEIGNANTS"}, {"id", "99999"}}));
    EXPECT_TRUE(on(kMonday).empty());
    EXPECT_EQ(journal("ABSENCES_ENSEIGNANTS").size(), 1u);
}

TEST_F(TeacherAbsenceTest, SearchIsInclusiveNewestFirstWithTheTeacher) {
    save_day(kMonday.addDays(-7), {{prof, absent()}});
    save_day(kMonday, {{other, absent()}});
    save_day(kToday, {{prof, absent()}});
    // Keeps the date and the teacher's name of each result, in the order received, so that the
    // comparisons also test the sorting. Without a teacher the search covers them all.
    const auto search = [&](QDate from, QDate to, std::optional<Id> who = std::nullopt) {
        return read([&](db::Session& s) {
            std::vector<std::pair<QDate, QString>> out;
            for (const auto& r : att::search_teacher_absences(s, from, to, who))
                out.emplace_back(r.absence.date_absence, r.enseignant.nom);
            return out;
        });
    };
    using Rows = std::vector<std::pair<QDate, QString>>;
    EXPECT_EQ(search(kMonday.addDays(-7), kToday),
              (Rows{{kToday, "kéltis"}, {kMonday, "vorane"}, {kMonday.addDays(-7), "kéltis"}}));
    // The same day as both bounds still finds its absence, so neither bound is exclusive.
    EXPECT_EQ(search(kMonday, kMonday), (Rows{{kMonday, "vorane"}}));
    EXPECT_EQ(search(kMonday.addDays(-7), kToday, prof),
              (Rows{{kToday, "kéltis"}, {kMonday.addDays(-7), "kéltis"}}));
    // A period whose end comes before its start gives an empty list, not an error.
    EXPECT_EQ(search(kToday, kMonday), Rows{});
}

// The tab's grid is read whole: every teacher not archived with the day's absence, and whether the
// actor may record that day (the rule the save applies).
TEST_F(TeacherAbsenceTest, TheDayGridJoinsTheTeachersWithTheirAbsenceAndSaysWhetherItMayBeRecorded) {
    // Archived below, this teacher must be missing from the grid, which then has two lines and not
    // three.
    const Id gone = teacher("archivé");
    write([&](db::Session& s) {
        auto t = db::get<models::Enseignant>(s, gone);
        t.statut = status::ARCHIVE;
        db::update(s, t);
    });
    save_day(kMonday, {{other, absent(true, "grève")}});
    const auto grid = [&](const services::Actor& who, const QDate& day) {
        return read(
            [&](db::Session& s) { return services::attendance::reads::teacher_absence_day(s, who, day); });
    };
    using Line = std::tuple<Id, QString, bool, bool, QString>;
    std::vector<Line> lines;
    for (const auto& l : grid(taker, kMonday).lines)
        lines.emplace_back(l.id, l.name, l.absent, l.justified, l.reason);
    ASSERT_EQ(lines.size(), 2u);
    // The name is compared with itself, which leaves it out of this test; only its beginning is
    // tested, on the next line. A teacher without an absence has both flags false and an empty
    // reason.
    EXPECT_EQ(lines[0], (Line{prof, std::get<1>(lines[0]), false, false, QString()}));
    EXPECT_TRUE(std::get<1>(lines[0]).startsWith(u"kéltis"));
    EXPECT_EQ(lines[1], (Line{other, std::get<1>(lines[1]), true, true, QStringLiteral("grève")}));

    const auto viewer = actor_with({"presences.voir"});
    struct Case {
        const services::Actor* who;
        QDate day;
        bool editable;
    };
    // Today may be recorded; tomorrow and an empty date may not, nor may any day by an actor
    // without the permission. In these cases the grid is still returned, only marked as not
    // editable.
    const Case cases[] = {{&taker, kMonday, true},
                          {&taker, kToday, true},
                          {&taker, kToday.addDays(1), false},
                          {&taker, QDate(), false},
                          {&viewer, kMonday, false}};
    for (const auto& c : cases)
        EXPECT_EQ(grid(*c.who, c.day).editable, c.editable) << c.day.toString(Qt::ISODate).toStdString();
}

}  // namespace
}  // namespace darsova::testing
