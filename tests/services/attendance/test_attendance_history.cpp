// Attendance history over a period: the listed marks and their filters, the counts with the
// attendance rate, each student's absences and the parents to warn.
#include <gtest/gtest.h>

#include "test_attendance_fixture.h"

namespace darsova::testing {
namespace {

// The reads below run over one fixed period, from kSlotFrom to kToday. Marks are saved by
// enrolment, while absences and alerts are counted by student, hence the conversion in student_of.
class AttendanceHistoryTest : public AttendanceTest {
  protected:
    // Saves one roll call on the Monday `day` giving each enrolment its status.
    void take(const QDate& day, const std::vector<std::pair<Id, QString>>& marks) {
        att::Marks m;
        // The second field of a mark is left empty, since these tests look only at the status.
        for (const auto& [id, status] : marks) m.push_back({id, {status, std::nullopt}});
        // Taking a roll call opens the day's occurrence, so the order of the calls to take, not
        // the order of the dates, decides the order of the identifiers. The tests of the counts
        // depend on this.
        save(occurrence(day).id, m);
    }
    Id student_of(Id enrolment) { return row<models::InscriptionGroupe>(enrolment).eleve_id; }
    // Adds a new parent and links it to the student. The parent goes in first because the link
    // stores its id. The value returned is the id of the link, not of the parent.
    Id link_parent(Id eleve_id, const QString& nom, std::optional<QString> phone, bool main_contact,
                   bool guardian) {
        return write([&](db::Session& s) {
            models::Parent p;
            // The counter gives each parent of a test a different code: PA-1, PA-2 and so on.
            p.code = QStringLiteral("PA-%1").arg(++parents_);
            p.nom = nom;
            p.prenom = QStringLiteral("P");
            p.telephone = phone;
            db::insert(s, p);
            models::EleveParent l;
            l.eleve_id = eleve_id;
            l.parent_id = p.id;
            l.type_relation = QStringLiteral("PERE");
            l.contact_principal = main_contact;
            l.responsable_financier = guardian;
            db::insert(s, l);
            return l.id;
        });
    }
    std::vector<std::pair<QString, int>> stats(std::optional<Id> group = std::nullopt,
                                               std::optional<Id> eleve = std::nullopt) {
        return read(
            [&](db::Session& s) { return att::attendance_stats(s, kSlotFrom, kToday, group, eleve); });
    }
    std::vector<att::ParentAlert> alerts(int threshold) {
        return read([&](db::Session& s) { return att::parent_alerts(s, threshold, kSlotFrom, kToday); });
    }
    // GoogleTest builds a new fixture object for each test, so the numbering starts again at 1
    // every time.
    int parents_ = 0;
};

using Stats = std::vector<std::pair<QString, int>>;

TEST(AttendanceRate, WholePercentHalfToEven) {
    const struct {
        int attended, total, rate;
    } cases[] = {{1, 8, 12}, {3, 8, 38}, {1, 200, 0}, {8, 8, 100},
                 {0, 8, 0},  {0, 0, 0},  {5, 8, 62},  {2, 3, 67}};
    for (const auto& c : cases)
        EXPECT_EQ(att::attendance_rate(c.attended, c.total), c.rate) << c.attended << "/" << c.total;
}

TEST_F(AttendanceHistoryTest, EmptyPeriodGivesZerosAndEmptyLists) {
    // The six counts are present, in this order, even when there is nothing to count, so a caller
    // can rely on finding each of them.
    EXPECT_EQ(
        stats(),
        (Stats{{"PRESENT", 0}, {"ABSENT", 0}, {"RETARD", 0}, {"JUSTIFIE", 0}, {"TOTAL", 0}, {"TAUX", 0}}));
    read([&](db::Session& s) {
        EXPECT_TRUE(att::search_attendance(s, kSlotFrom, kToday).empty());
        EXPECT_TRUE(att::absence_counts(s, kSlotFrom, kToday).empty());
        EXPECT_TRUE(att::parent_alerts(s, 1, kSlotFrom, kToday).empty());
    });
}

TEST_F(AttendanceHistoryTest, StatsCountEveryMarkWithTheRate) {
    std::vector<Id> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(enrol_named(grp, "Eleve", QString::number(i), kSlotFrom));
    std::vector<std::pair<Id, QString>> marks;
    // Two present, one late, three absent and two justified. Late counts as attended and justified
    // does not, so the rate is (2 + 1) / 8 = 37.5, rounded to the even 38.
    for (int i = 0; i < 8; ++i)
        marks.push_back({ids[i], i < 2 ? "PRESENT" : i == 2 ? "RETARD" : i < 6 ? "ABSENT" : "JUSTIFIE"});
    take(kMonday, marks);
    EXPECT_EQ(
        stats(),
        (Stats{{"PRESENT", 2}, {"ABSENT", 3}, {"RETARD", 1}, {"JUSTIFIE", 2}, {"TOTAL", 8}, {"TAUX", 38}}));
    EXPECT_EQ(
        stats(std::nullopt, student_of(ids[2])),
        (Stats{{"PRESENT", 0}, {"ABSENT", 0}, {"RETARD", 1}, {"JUSTIFIE", 0}, {"TOTAL", 1}, {"TAUX", 100}}));
    // A group without any roll call: the rate, last of the counts, must be 0.
    const Id other = group(annee, niveau, math, prof);
    EXPECT_EQ(stats(other).back(), (std::pair<QString, int>{"TAUX", 0}));
}

// The counts over every group take the period's occurrences as a range of identifiers: an
// occurrence of another day opened between two of the period's (a roll call taken late) is not
// counted with them, nor are they with it.
TEST_F(AttendanceHistoryTest, StatsLeaveOutAnOccurrenceOfAnotherDayOpenedAmongThePeriods) {
    const Id a = enrol_named(grp, "Alami", "Adam", kSlotFrom);
    const Id b = enrol_named(grp, "Bennani", "Sara", kSlotFrom);
    const Id c = enrol_named(grp, "Chraibi", "Omar", kSlotFrom);
    // `late` is the earlier date of the two but its roll call is taken second, which puts its
    // identifier between those of `first` and kMonday.
    const QDate first = kMonday.addDays(-14), late = kMonday.addDays(-21);
    take(first, {{a, "ABSENT"}, {b, "PRESENT"}, {c, "RETARD"}});
    take(late, {{a, "ABSENT"}, {b, "JUSTIFIE"}, {c, "RETARD"}});  // opened after `first`
    take(kMonday, {{a, "PRESENT"}, {b, "JUSTIFIE"}, {c, "PRESENT"}});
    // From `first` to kMonday there are 6 marks, 3 present and 1 late, so 4/6 = 67. Taking every
    // identifier between the two would bring in the 3 marks of `late`, giving 9 marks and 5/9 =
    // 56, which is right only for the third case.
    const struct {
        QDate from, to;
        Stats counts;
    } cases[] = {
        {first,
         kMonday,
         {{"PRESENT", 3}, {"ABSENT", 1}, {"RETARD", 1}, {"JUSTIFIE", 1}, {"TOTAL", 6}, {"TAUX", 67}}},
        {late,
         late,
         {{"PRESENT", 0}, {"ABSENT", 1}, {"RETARD", 1}, {"JUSTIFIE", 1}, {"TOTAL", 3}, {"TAUX", 33}}},
        {late,
         kMonday,
         {{"PRESENT", 3}, {"ABSENT", 2}, {"RETARD", 2}, {"JUSTIFIE", 2}, {"TOTAL", 9}, {"TAUX", 56}}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(read([&](db::Session& s) { return att::attendance_stats(s, k.from, k.to); }), k.counts)
            << k.from.toString(Qt::ISODate).toStdString() << " " << k.to.toString(Qt::ISODate).toStdString();
}

// A period holding most of the occurrences is counted from the whole table, less the marks on
// either side of its range and those of another day's occurrence opened inside it: each of those
// must still be left out, whichever way the period is counted.
TEST_F(AttendanceHistoryTest, StatsOfAPeriodHoldingMostOccurrencesLeaveOutTheMarksAroundIt) {
    const Id a = enrol_named(grp, "Alami", "Adam", kSlotFrom);
    const Id b = enrol_named(grp, "Bennani", "Sara", kSlotFrom);
    // The occurrences are opened in the order d1, d2, d3, earlier, d4, d5. The oldest date thus
    // sits in the middle of the identifiers, inside the range of any period running from d3 or
    // before to d4 or after.
    const QDate d1 = kMonday.addDays(-35), d2 = kMonday.addDays(-28), d3 = kMonday.addDays(-21),
                d4 = kMonday.addDays(-14), d5 = kMonday.addDays(-7), earlier = kMonday.addDays(-42);
    take(d1, {{a, "ABSENT"}, {b, "ABSENT"}});
    take(d2, {{a, "PRESENT"}, {b, "RETARD"}});
    take(d3, {{a, "JUSTIFIE"}, {b, "PRESENT"}});
    take(earlier, {{a, "RETARD"}, {b, "JUSTIFIE"}});  // opened after d3, dated before d1
    take(d4, {{a, "PRESENT"}, {b, "PRESENT"}});
    take(d5, {{a, "ABSENT"}, {b, "RETARD"}});
    // Traced for d2 to d4: 12 marks in all, less 2 for d1 before the range, 2 for d5 after it and
    // 2 for `earlier` inside it, leaves 6. Of these 4 are present and 1 is late, so 5/6 gives 83.
    // Forgetting any one of the three subtractions would show in the total.
    const struct {
        QDate from, to;
        Stats counts;
    } cases[] = {
        // most of the occurrences, with marks on both sides of the range and one inside it
        {d2, d4, {{"PRESENT", 4}, {"ABSENT", 0}, {"RETARD", 1}, {"JUSTIFIE", 1}, {"TOTAL", 6}, {"TAUX", 83}}},
        {d3, d5, {{"PRESENT", 3}, {"ABSENT", 1}, {"RETARD", 1}, {"JUSTIFIE", 1}, {"TOTAL", 6}, {"TAUX", 67}}},
        // every occurrence
        {earlier,
         d5,
         {{"PRESENT", 4}, {"ABSENT", 3}, {"RETARD", 3}, {"JUSTIFIE", 2}, {"TOTAL", 12}, {"TAUX", 58}}},
        // a few of them, counted along their range
        {d1, d1, {{"PRESENT", 0}, {"ABSENT", 2}, {"RETARD", 0}, {"JUSTIFIE", 0}, {"TOTAL", 2}, {"TAUX", 0}}},
        {d4, d5, {{"PRESENT", 2}, {"ABSENT", 1}, {"RETARD", 1}, {"JUSTIFIE", 0}, {"TOTAL", 4}, {"TAUX", 75}}},
    };
    // The dates are printed on failure because the cases have no name to tell them apart.
    for (const auto& k : cases)
        EXPECT_EQ(read([&](db::Session& s) { return att::attendance_stats(s, k.from, k.to); }), k.counts)
            << k.from.toString(Qt::ISODate).toStdString() << " " << k.to.toString(Qt::ISODate).toStdString();
}

TEST_F(AttendanceHistoryTest, HistoryFiltersAndOrder) {
    const Id a = enrol_named(grp, "Alami", "Adam", kSlotFrom);
    const Id b = enrol_named(grp, "Bennani", "Sara", kSlotFrom);
    take(kMonday.addDays(-7), {{a, "ABSENT"}, {b, "PRESENT"}});
    take(kMonday, {{a, "RETARD"}, {b, "JUSTIFIE"}});
    // The group was renamed since: the history shows the name recorded at enrolment.
    const QString recorded = row<models::InscriptionGroupe>(a).nom_groupe_inscription;
    write([&](db::Session& s) {
        auto g = db::get<models::GroupeScolaire>(s, grp);
        g.nom_affiche = QStringLiteral("Nouveau nom");
        db::update(s, g);
    });

    // Runs one search, checks on each row that the group has its recorded name, and reduces the
    // rows to a date and a "name status" text that is easy to compare.
    const auto search = [&](QDate from, QDate to, std::optional<Id> group, std::vector<QString> statuses,
                            std::optional<Id> eleve) {
        return read([&](db::Session& s) {
            std::vector<std::pair<QDate, QString>> out;
            for (const auto& r : att::search_attendance(s, from, to, group, statuses, eleve)) {
                EXPECT_EQ(r.groupe, recorded);
                out.emplace_back(r.date, r.nom + " " + r.statut);
            }
            return out;
        });
    };
    using Rows = std::vector<std::pair<QDate, QString>>;
    const QDate before = kMonday.addDays(-7);
    const std::vector<QString> def = att::HISTORY_STATUSES;
    // Every status, including "PRESENT", which the default list leaves out.
    const std::vector<QString> all(att::STATUSES.begin(), att::STATUSES.end());
    auto rows = search(kSlotFrom, kToday, std::nullopt, def, std::nullopt);
    ASSERT_EQ(rows.size(), 3u);  // "PRESENT" left out by default
    // The newest day comes first. Only the dates are checked for these two rows, so the test does
    // not fix the order of students within a day.
    EXPECT_EQ(rows[0].first, kMonday);
    EXPECT_EQ(rows[1].first, kMonday);
    EXPECT_EQ(rows[2], (std::pair<QDate, QString>{before, "Alami Adam ABSENT"}));
    // The group and student filters apply together, and asking for every status brings back the
    // "PRESENT" mark.
    EXPECT_EQ(search(kSlotFrom, kToday, grp, all, student_of(b)),
              (Rows{{kMonday, "Bennani Sara JUSTIFIE"}, {before, "Bennani Sara PRESENT"}}));
    // A period that starts and ends on the same day includes that day.
    EXPECT_EQ(search(kMonday, kMonday, std::nullopt, {"RETARD"}, std::nullopt),
              (Rows{{kMonday, "Alami Adam RETARD"}}));
    // An empty list of statuses matches nothing; it does not mean every status.
    EXPECT_EQ(search(kSlotFrom, kToday, std::nullopt, {}, std::nullopt), Rows{});
    // A period whose end comes before its start gives an empty list and no error.
    EXPECT_EQ(search(kToday, kSlotFrom, std::nullopt, all, std::nullopt), Rows{});
    EXPECT_EQ(search(kSlotFrom, kToday, group(annee, niveau, math, prof), all, std::nullopt), Rows{});
}

// Four of the six marks have a listed status: two on the oldest Monday, then one on each of the
// next two.
TEST_F(AttendanceHistoryTest, ALimitKeepsTheNewestMarks) {
    const Id a = enrol_named(grp, "Alami", "Adam", kSlotFrom);
    const Id b = enrol_named(grp, "Bennani", "Sara", kSlotFrom);
    take(kMonday.addDays(-14), {{a, "ABSENT"}, {b, "ABSENT"}});
    take(kMonday.addDays(-7), {{a, "ABSENT"}, {b, "PRESENT"}});
    take(kMonday, {{a, "RETARD"}, {b, "PRESENT"}});
    const auto dates = [&](std::optional<int> limit) {
        return read([&](db::Session& s) {
            std::vector<QDate> out;
            for (const auto& r : att::search_attendance(s, kSlotFrom, kToday, std::nullopt,
                                                        att::HISTORY_STATUSES, std::nullopt, limit))
                out.push_back(r.date);
            return out;
        });
    };
    // The limit applies after the status filter. If Monday's "PRESENT" mark used up one of the two
    // places, the mark of the week before would be missing.
    EXPECT_EQ(dates(2), (std::vector<QDate>{kMonday, kMonday.addDays(-7)}));
    EXPECT_EQ(dates(10).size(), 4u);
    // A limit of 0 returns no rows, while an absent limit returns them all.
    EXPECT_TRUE(dates(0).empty());
    EXPECT_EQ(dates(std::nullopt).size(), 4u);
}

TEST_F(AttendanceHistoryTest, AbsencesCountAbsentAndJustifiedOnly) {
    const Id a = enrol_named(grp, "Alami", "Adam", kSlotFrom);
    const QStringList statuses = {"ABSENT", "ABSENT", "ABSENT", "JUSTIFIE", "JUSTIFIE", "RETARD", "RETARD"};
    for (int week = 0; week < statuses.size(); ++week)
        take(kSlotFrom.addDays(7 * week), {{a, statuses[week]}});
    // Three absent and two justified make 5; the two late marks are not absences. The result is
    // keyed by student, not by enrolment.
    const auto counts = read([&](db::Session& s) { return att::absence_counts(s, kSlotFrom, kToday); });
    EXPECT_EQ(counts, (std::map<Id, int>{{student_of(a), 5}}));
}

TEST_F(AttendanceHistoryTest, ParentAlertsThresholdParentChoiceAndOrder) {
    // Absences per student: 3, 3, 2, 3 (inactive), 3 (no parent).
    const Id zed = enrol_named(grp, "Zed", "Anna", kSlotFrom);
    // The lower-case name is deliberate: in character order "ali" comes after "Zed", while an
    // order that ignored case would put it first.
    const Id ali = enrol_named(grp, "ali", "Bob", kSlotFrom);
    const Id few = enrol_named(grp, "Few", "Cat", kSlotFrom);
    const Id gone = enrol_named(grp, "Gone", "Dan", kSlotFrom);
    const Id lone = enrol_named(grp, "Lone", "Eve", kSlotFrom);
    for (int week = 0; week < 3; ++week)
        take(kSlotFrom.addDays(7 * week), {{zed, "ABSENT"},
                                           {ali, "JUSTIFIE"},
                                           {few, week < 2 ? "ABSENT" : "PRESENT"},
                                           {gone, "ABSENT"},
                                           {lone, "ABSENT"}});
    // An archived student gets no alert, even with three absences.
    write([&](db::Session& s) {
        auto e = db::get<models::Eleve>(s, student_of(gone));
        e.statut = QStringLiteral("ARCHIVE");
        db::update(s, e);
    });
    // Zed: an older financial guardian and a newer main contact. ali: two plain links, the older wins.
    link_parent(student_of(zed), "Tuteur", QStringLiteral("0611"), false, true);
    // Added after the guardian and still the one chosen: being the main contact outweighs both the
    // older link and the financial responsibility.
    link_parent(student_of(zed), "Contact", QStringLiteral("0622"), true, false);
    link_parent(student_of(ali), "Ancien", std::nullopt, false, false);
    link_parent(student_of(ali), "Recent", QStringLiteral("0633"), false, false);

    // A threshold of zero or less turns the alerts off instead of listing every student.
    EXPECT_TRUE(alerts(0).empty());
    EXPECT_TRUE(alerts(-1).empty());
    // A student with no linked parent must still be listed, with the parent and telephone empty. A
    // parent without a telephone also gives an empty text.
    const auto got = alerts(3);
    std::vector<std::tuple<QString, int, QString, QString>> rows;
    for (const auto& a : got) rows.emplace_back(a.eleve, a.absences, a.parent, a.telephone);
    // Equal counts by name in character order: upper case before lower case.
    EXPECT_EQ(
        rows,
        (std::vector<std::tuple<QString, int, QString, QString>>{
            {"Lone Eve", 3, "", ""}, {"Zed Anna", 3, "Contact P", "0622"}, {"ali Bob", 3, "Ancien P", ""}}));
    // With the threshold at 2 the student with two absences joins the list, at the end, since
    // higher counts come first.
    EXPECT_EQ(alerts(2).front().absences, 3);
    EXPECT_EQ(alerts(2).back().eleve, "Few Cat");
}

// The dashboard's two counts read no student row: each must still agree with the listing it
// stands for, on the same marks (two students over three, one of them archived).
TEST_F(AttendanceHistoryTest, CountsAgreeWithTheListsTheyStandFor) {
    const Id kept = enrol_named(grp, "Kept", "A", kSlotFrom);
    const Id other = enrol_named(grp, "Other", "B", kSlotFrom);
    const Id gone = enrol_named(grp, "Gone", "C", kSlotFrom);
    // Absences over the four weeks, absent and justified together: 4 for Kept, 1 for Other and 3
    // for Gone, which makes 8.
    for (int week = 0; week < 4; ++week)
        take(kSlotFrom.addDays(7 * week), {{kept, week < 3 ? "ABSENT" : "JUSTIFIE"},
                                           {other, week == 0 ? "ABSENT" : "RETARD"},
                                           {gone, week < 3 ? "JUSTIFIE" : "PRESENT"}});
    // Archiving takes the student out of the alerts but not out of the absence counts: the total
    // of 8 below still includes these 3.
    write([&](db::Session& s) {
        auto e = db::get<models::Eleve>(s, student_of(gone));
        e.statut = QStringLiteral("ARCHIVE");
        db::update(s, e);
    });
    read([&](db::Session& s) {
        int listed = 0;
        for (const auto& [student, n] : att::absence_counts(s, kSlotFrom, kToday)) listed += n;
        EXPECT_EQ(listed, 8);
        EXPECT_EQ(att::absence_total(s, kSlotFrom, kToday), listed);
        // The second week alone: one absent and one justified. The late mark does not count.
        EXPECT_EQ(att::absence_total(s, kSlotFrom.addDays(7), kSlotFrom.addDays(7)), 2);
        // The thresholds cover the values that turn alerts off, the exact counts of the students
        // (1, 3 and 4) and one that nobody reaches.
        for (const int threshold : {-1, 0, 1, 3, 4, 5}) {
            SCOPED_TRACE(threshold);
            EXPECT_EQ(att::parent_alert_count(s, threshold, kSlotFrom, kToday),
                      static_cast<long long>(att::parent_alerts(s, threshold, kSlotFrom, kToday).size()));
        }
        // The loop only compares the two functions with each other, so this fixes a real value: at
        // 3 only Kept remains, because Gone is archived.
        EXPECT_EQ(att::parent_alert_count(s, 3, kSlotFrom, kToday), 1);
    });
}

// Each student has a parent and an absence, so the alerts, the history and the counts all have
// more to read as the number grows, without being allowed more statements.
TEST_F(AttendanceHistoryTest, ReadsTakeTheSameQueriesWhateverTheNumberOfStudents) {
    const auto statements = [&](int students) {
        std::vector<std::pair<Id, QString>> marks;
        for (int i = 0; i < students; ++i) {
            const Id e = enrol_named(grp, "N" + QString::number(students), QString::number(i), kSlotFrom);
            link_parent(student_of(e), "Parent", std::nullopt, true, false);
            marks.push_back({e, "ABSENT"});
        }
        // The week depends on the number of students, so the two calls take separate roll calls.
        take(kSlotFrom.addDays(7 * students), marks);
        // Enrolments, parents and the roll call are saved before the counting starts, so only the
        // three reads are measured.
        return statements_run([&] {
            read([&](db::Session& s) {
                att::parent_alerts(s, 1, kSlotFrom, kToday);
                att::search_attendance(s, kSlotFrom, kToday);
                att::attendance_stats(s, kSlotFrom, kToday);
            });
        });
    };
    EXPECT_EQ(statements(1), statements(6));
}

}  // namespace
}  // namespace darsova::testing
