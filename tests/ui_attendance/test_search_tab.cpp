// The search tab: the marks or the teacher absences of a period with their chips, the filters, the
// cap on the rows shown and its notice, a fixed number of queries, and the export of the rows shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "attendance_support.h"
#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "search_view.h"
#include "support/language_scope.h"

namespace darsova::testing {
namespace {

using ui::attendance::SearchTab;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;

// Tests store marks with roll_call or bulk_marks, run search as a user would, then read the result
// back through chips and shown. The search ends on another thread, so the reading helpers are
// right only after the wait that search makes, or one made by the test itself.
class SearchTabTest : public AttendanceScreenTest {
  protected:
    static void search(SearchTab& tab, QDate from, QDate to, const QString& status = QStringLiteral("ABS")) {
        const auto v = search_view(tab);
        v.d1->setDate(from);
        v.d2->setDate(to);
        // The status is found by its stored value, not its place in the list. ABS, the default
        // here, takes in absent, late and justified marks but not present ones; ALL leaves nothing
        // out.
        v.status->setCurrentIndex(v.status->findData(status));
        v.btn_search->click();
        ui::components::wait_for_background();  // the search runs off the window's thread
    }
    static QStringList chips(const SearchTab& tab) {
        const auto v = search_view(tab);
        QStringList out;
        for (const auto* chip : v.chips)
            if (!chip->isHidden()) out << chip->caption() + '=' + chip_value(*chip)->text();
        return out;
    }
    static std::vector<QStringList> shown(const SearchTab& tab) {
        // These are the rows as an export would write them, which can differ from the text on
        // screen, as with the direction marks in Arabic.
        return search_view(tab).table->rows_for_export().second;
    }
    // Stores one roll call of the slot on `day`: one mark per enrolment, in order.
    void roll_call(QDate day, const std::vector<std::pair<Id, QString>>& marks) {
        // The remark is left empty; a test that needs one builds its own marks and saves them
        // itself.
        att::Marks m;
        for (const auto& [enrolment, status] : marks)
            m.emplace_back(enrolment, att::Mark{status, std::nullopt});
        save(occurrence(day).id, m);
    }
    // Marks written straight into the tables, for volume: `days` occurrences from `first`, each
    // with one mark per enrolment.
    void bulk_marks(const std::vector<Id>& enrolments, QDate first, int days, const QString& status) {
        write([&](db::Session& s) {
            for (int d = 0; d < days; ++d) {
                models::SeanceRealisee o;
                o.seance_id = slot;
                // Consecutive calendar days, weekends included, whatever weekday the slot is
                // planned on.
                o.date_seance = first.addDays(d);
                o.enseignant_id = prof;
                o.statut = QStringLiteral("REALISEE");
                o.duree_minutes = 90;
                // The occurrence goes in first because its marks refer to its id, which is known
                // once it is inserted.
                db::insert(s, o);
                for (const Id e : enrolments) {
                    models::Presence p;
                    p.seance_realisee_id = o.id;
                    p.inscription_groupe_id = e;
                    p.statut = status;
                    db::insert(s, p);
                }
            }
        });
    }
};

TEST_F(SearchTabTest, MarksOfThePeriodWithCountsOverEveryMarkWhateverTheFilter) {
    std::vector<Id> e;
    for (const char* n : {"Alami", "Bennani", "Chraibi", "Daoudi", "Elfassi"})
        e.push_back(enrol_named(grp, n, "X"));
    // The two days together hold 10 marks: 7 present, and one each absent, late and justified. The
    // counts below all come from these.
    roll_call(QDate(2024, 9, 30),
              {{e[0], "PRESENT"}, {e[1], "PRESENT"}, {e[2], "PRESENT"}, {e[3], "PRESENT"}, {e[4], "ABSENT"}});
    roll_call(
        QDate(2024, 10, 7),
        {{e[0], "PRESENT"}, {e[1], "PRESENT"}, {e[2], "PRESENT"}, {e[3], "RETARD"}, {e[4], "JUSTIFIE"}});
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    SearchTab tab(ctx);
    const auto v = search_view(tab);
    tab.refresh();
    EXPECT_EQ(v.table->headers[3], i18n::tr("groups.name"));

    // Both bounds included; the default filter leaves the present marks out, newest first.
    search(tab, QDate(2024, 9, 30), QDate(2024, 10, 7));
    const auto rows = shown(tab);
    ASSERT_EQ(rows.size(), 3u);
    // The late and justified marks of 7 October come first, then the absent one of 30 September,
    // which is the third and last row.
    EXPECT_EQ(rows[0][0].left(5), QStringLiteral("07/10"));
    // The second cell is taken from the row itself, so this comparison says nothing about it; the
    // other cells are checked in full.
    EXPECT_EQ(rows[2], (QStringList{"30/09/2024", rows[2][1], "Elfassi X",
                                    read([&](db::Session& s) {
                                        return db::get<models::GroupeScolaire>(s, grp);
                                    }).nom_affiche,
                                    i18n::tr("attendance.ABSENT"), ""}));
    // 7 present and 1 late out of 10: 80 %.
    const QStringList counts{i18n::tr("attendance.chip_marks") + "=10", i18n::tr("attendance.ABSENT") + "=1",
                             i18n::tr("attendance.RETARD") + "=1", i18n::tr("attendance.JUSTIFIE") + "=1",
                             i18n::tr("statistics.rate") + "=80 %"};
    EXPECT_EQ(chips(tab), counts);
    EXPECT_TRUE(v.capped->isHidden());

    search(tab, QDate(2024, 9, 30), QDate(2024, 10, 7), "PRESENT");
    // The four present marks of the first day and three of the second. The chips keep the same
    // counts, because the filter narrows the rows and not what is counted.
    EXPECT_EQ(shown(tab).size(), 7u);
    EXPECT_EQ(chips(tab), counts);
    search(tab, QDate(2024, 10, 1), QDate(2024, 10, 7), "ALL");
    // Starting on 1 October drops the five marks of 30 September and leaves the five of the 7th.
    EXPECT_EQ(shown(tab).size(), 5u);

    // Such a period holds no marks, so the rate has nothing to divide by and must read 0 %, with
    // an empty table and no message to the user.
    search(tab, QDate(2024, 10, 8), QDate(2024, 10, 1));  // start after end
    EXPECT_TRUE(shown(tab).empty());
    EXPECT_EQ(chip_text(tab, "statistics.rate"), QStringLiteral("0 %"));
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(SearchTabTest, TeacherAbsencesWithTheirFourChipsAndTheStudentFiltersHidden) {
    const Id other = teacher("zeroual");
    // Three absences in all: one justified with a remark on the 1st, two unjustified on the 2nd,
    // shared between two teachers.
    write([&](db::Session& s) {
        att::save_teacher_absences(s, full, QDate(2024, 10, 1),
                                   {{prof, {true, true, QStringLiteral("Maladie")}}});
        att::save_teacher_absences(
            s, full, QDate(2024, 10, 2),
            {{prof, {true, false, std::nullopt}}, {other, {true, false, std::nullopt}}});
    });
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    SearchTab tab(ctx);
    const auto v = search_view(tab);
    tab.refresh();
    // Changing the kind starts a search without a click, hence the wait. No dates are set in this
    // test, so the tab's own starting period has to take in both October days.
    v.kind->setCurrentIndex(v.kind->findData(QStringLiteral("T")));
    ui::components::wait_for_background();  // the search runs off the window's thread
    EXPECT_TRUE(v.group->isHidden());
    EXPECT_TRUE(v.status->isHidden());
    EXPECT_FALSE(v.teacher->isHidden());
    EXPECT_EQ(v.table->headers[2], i18n::tr("attendance.teacher_col"));
    EXPECT_EQ(shown(tab).size(), 3u);
    EXPECT_EQ(chips(tab),
              (QStringList{i18n::tr("attendance.absent_col") + "=3",
                           i18n::tr("attendance.unjustified") + "=2", i18n::tr("attendance.justified") + "=1",
                           i18n::tr("attendance.teachers_concerned") + "=2"}));
    // Newest first, so the last of the three rows is the absence of 1 October, the one with a
    // remark.
    EXPECT_EQ(shown(tab)[2][5], QStringLiteral("Maladie"));

    v.teacher->setCurrentIndex(v.teacher->findData(QVariant::fromValue<qlonglong>(other)));
    v.btn_search->click();
    ui::components::wait_for_background();  // the search runs off the window's thread
    // The second teacher has a single absence, on 2 October.
    EXPECT_EQ(shown(tab).size(), 1u);

    v.kind->setCurrentIndex(v.kind->findData(QStringLiteral("E")));
    ui::components::wait_for_background();  // the search runs off the window's thread
    // Back on the marks, the fifth chip returns, so the switch works in both directions on the
    // same tab.
    EXPECT_EQ(chips(tab).size(), 5);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(SearchTabTest, AYearOfMarksIsReadInAFixedNumberOfQueriesAndTheTableShowsTheNewestOnes) {
    std::vector<Id> e;
    for (int i = 0; i < 41; ++i) e.push_back(enrol_named(grp, "Eleve", QString::number(i)));
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    SearchTab tab(ctx);
    const auto v = search_view(tab);
    tab.refresh();
    // The raw connection is needed to have SQLite itself report the statements it runs.
    sqlite3* handle = read([](db::Session& s) { return s.connection().handle(); });
    const auto statements = [&] {
        int n = 0;
        // SQLite calls the function as each statement starts, handing back the address of n. The
        // search must be over and the trace removed before n goes out of scope; search waits for
        // its background work, which makes that order hold.
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void* count, void*, void*) {
                ++*static_cast<int*>(count);
                return 0;
            },
            &n);
        search(tab, QDate(2024, 1, 1), QDate(2024, 12, 31), "ALL");
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        return n;
    };
    bulk_marks({e[0]}, QDate(2024, 1, 1), 2, "ABSENT");
    const int few = statements();
    // If the search ran on a connection other than the traced one, both counts would be 0 and
    // their equality below would prove nothing.
    EXPECT_GT(few, 0);
    EXPECT_TRUE(v.capped->isHidden());

    bulk_marks(e, QDate(2024, 2, 1), 49, "PRESENT");  // 2,009 more marks
    // Over a thousand times as many marks must cost the same number of statements; one query per
    // mark, student or day would raise it.
    EXPECT_EQ(statements(), few);
    ASSERT_EQ(shown(tab).size(), static_cast<std::size_t>(SearchTab::MAX_ROWS));
    // 49 days from 1 February 2024 end on 20 March: 29 in February of that leap year and 20 in
    // March. The cap therefore drops the oldest marks.
    EXPECT_EQ(shown(tab)[0][0], QStringLiteral("20/03/2024"));  // the newest day first
    EXPECT_FALSE(v.capped->isHidden());
    // The total is what was found before the cut: 41 students over 49 days make 2,009 marks, plus
    // the first 2.
    EXPECT_EQ(v.capped->text(),
              i18n::tr("attendance.results_capped", {{"total", 2011}, {"shown", SearchTab::MAX_ROWS}}));
    // The chips count them all.
    EXPECT_EQ(chip_text(tab, "attendance.chip_marks"), QStringLiteral("2011"));
}

TEST_F(SearchTabTest, ExportWritesTheRowsShownUnderTheKindsHeadersAndNeedsTheRight) {
    const Id a = enrol_named(grp, "Alami", "Aya");
    const Id b = enrol_named(grp, "Bennani", "Omar");
    roll_call(QDate(2024, 10, 7), {{a, "ABSENT"}, {b, "RETARD"}});
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    SearchTab none(ctx);
    // The first context lacks the export right, so the button is off from the start, before any
    // search.
    EXPECT_FALSE(search_view(none).btn_export->isEnabled());
    auto exporter = context({"presences.voir", "documents.exporter"});
    SearchTab tab(exporter);
    const auto v = search_view(tab);
    tab.refresh();
    search(tab, QDate(2024, 10, 1), QDate(2024, 10, 7));
    // The table's own search box narrows two found rows to one, and the export must follow it.
    v.table->search()->setText(QStringLiteral("Bennani"));
    QTemporaryDir dir;
    const QString path = dir.filePath("absences.xlsx");
    // The answer is queued before the click, because the file prompt comes up while the click is
    // handled.
    prompts.answer_file(path);
    v.btn_export->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    // The path offered lies in the data folder's exports, but the file is written where the user
    // answered.
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/absences.xlsx")));
    const auto cells = io::xlsx_reader::read_first_sheet(path);
    // One header row and one student: the row filtered out does not reach the file.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0][2], i18n::tr("nav.students"));
    EXPECT_EQ(cells[1][2], QStringLiteral("Bennani Omar"));
    EXPECT_EQ(count_rows("JOURNAL_AUDIT") > 0, true);
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("common.export_done", {{"path", path}})});
}

// "17 min" typed as a remark would read "min 17" in an Arabic line: the cell keeps the value and its
// unit in order, an Arabic remark stays as typed, and the export carries no direction mark.
TEST_F(SearchTabTest, ARemarkKeepsItsValueAndUnitInOrderInArabic) {
    const Id a = enrol_named(grp, "Alami", "Aya");
    const Id b = enrol_named(grp, "Bennani", "Omar");
    save(occurrence(QDate(2024, 10, 7)).id,
         {{a, att::Mark{QStringLiteral("RETARD"), QStringLiteral("17 min")}},
          {b, att::Mark{QStringLiteral("ABSENT"), QStringLiteral("مريض")}}});
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    // Set before the tab is built, and ended with the scope so that later tests are not left in
    // Arabic.
    const CatalogueLanguage speaking(QStringLiteral("ar"));
    SearchTab tab(ctx);
    const auto v = search_view(tab);
    tab.refresh();
    search(tab, QDate(2024, 10, 1), QDate(2024, 10, 7));

    std::map<QString, QString> on_screen, exported;
    const auto* model = v.table->view()->model();
    // Both maps are keyed by student name, so the order of the rows plays no part in the
    // comparison.
    for (int r = 0; r < model->rowCount(); ++r)
        on_screen[model->index(r, 2).data().toString()] = model->index(r, 5).data().toString();
    for (const auto& row : shown(tab)) exported[row[2]] = row[5];
    // U+202A opens a left-to-right run and U+202C closes it, which holds 17 before min in an
    // Arabic line. The marks belong to the display: the model gives them, the export rows don't.
    EXPECT_EQ(on_screen, (std::map<QString, QString>{
                             {"Alami Aya", QChar(0x202A) + QStringLiteral("17 min") + QChar(0x202C)},
                             {"Bennani Omar", QStringLiteral("مريض")}}));
    EXPECT_EQ(exported, (std::map<QString, QString>{{"Alami Aya", QStringLiteral("17 min")},
                                                    {"Bennani Omar", QStringLiteral("مريض")}}));
}

TEST_F(SearchTabTest, AFailedStudentSearchKeepsWhatWasShownAFailedTeacherSearchEmptiesIt) {
    const Id a = enrol_named(grp, "Alami", "Aya");
    roll_call(QDate(2024, 10, 7), {{a, "ABSENT"}});
    write([&](db::Session& s) {
        att::save_teacher_absences(s, full, QDate(2024, 10, 7), {{prof, {true, true, std::nullopt}}});
    });
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    SearchTab tab(ctx);
    const auto v = search_view(tab);
    tab.refresh();
    search(tab, QDate(2024, 10, 1), QDate(2024, 10, 7));
    // With its table hidden the query fails for real, after a good search has left one row and a
    // count of 1 to compare with.
    hide_table("PRESENCES");
    v.btn_search->click();
    ui::components::wait_for_background();  // the search runs off the window's thread
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    // The user is told once, and the former row and chip stay, so an error is not mistaken for a
    // period without absences.
    EXPECT_EQ(shown(tab).size(), 1u);
    EXPECT_EQ(chip_text(tab, "attendance.chip_marks"), QStringLiteral("1"));
    // The table comes back before the kind changes, since that change starts a search of its own.
    restore_table("PRESENCES");

    v.kind->setCurrentIndex(v.kind->findData(QStringLiteral("T")));
    ui::components::wait_for_background();  // the search runs off the window's thread
    // A good teacher search must fill the table first; otherwise finding it empty after the
    // failure would prove nothing.
    ASSERT_EQ(shown(tab).size(), 1u);
    hide_table("ABSENCES_ENSEIGNANTS");
    v.btn_search->click();
    ui::components::wait_for_background();  // the search runs off the window's thread
    restore_table("ABSENCES_ENSEIGNANTS");
    // The count runs over the whole test: one message for the student failure and one for this.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 2);
    EXPECT_TRUE(shown(tab).empty());
    // The chip falls back to 0 along with the rows, where the student search kept its former
    // count.
    EXPECT_EQ(chip_text(tab, "attendance.absent_col"), QStringLiteral("0"));
}

}  // namespace
}  // namespace darsova::testing
