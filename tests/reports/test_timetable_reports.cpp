// The printable timetable: the grid's slots, days and shared cells under each filter, and the
// landscape document read back in French and Arabic with its day columns, its caption, its
// placeholder row, the refusal and the one journal record.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <optional>

#include "darsova/i18n/translation.h"
#include "darsova/reports/timetable_reports.h"
#include "list_documents_fixture.h"
#include "support/statement_count.h"

namespace darsova::testing::lists {
namespace {

using namespace reports::timetable_reports;

const QString DASH = QStringLiteral("\u2014");

class TimetableTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        r1 = room("Salle 1");
        r2 = room("Salle 2");
        empty_room = room("Salle vide");
        other = teacher("Zaki");
        weekly(math_a, prof, r1, 1, QTime(8, 30), QTime(10, 0));
        weekly(phys_a, prof, r2, 1, QTime(8, 30), QTime(10, 0));  // shares Monday's cell
        weekly(math_a, prof, r1, 3, QTime(8, 0), QTime(9, 0));
        weekly(math_a, other, r2, 3, QTime(8, 0), QTime(10, 0));  // the session's teacher, not the group's
        weekly(math_a, prof, r1, 5, QTime(14, 0), QTime(15, 0), false);
        weekly(math_old, prof, r1, 7, QTime(16, 0), QTime(17, 0));  // last year, over, still active
        math_name = row<models::GroupeScolaire>(math_a).nom_affiche;
        phys_name = row<models::GroupeScolaire>(phys_a).nom_affiche;
    }
    TimetableGrid grid(const TimetableFilters& f) {
        return read([&](db::Session& s) { return timetable_grid(s, f); });
    }
    QString pdf(const TimetableFilters& f, const QString& name = "edt.pdf") {
        const QString path = file(name);
        EXPECT_EQ(write([&](db::Session& s) { return timetable_pdf(s, path, printer, f); }), path);
        return path;
    }
    Id r1 = 0, r2 = 0, empty_room = 0, other = 0;
    QString math_name, phys_name;
};

TEST_F(TimetableTest, GridSlotsAndDaysUnderEachFilter) {
    struct Case {
        const char* what;
        TimetableFilters filters;
        QStringList time_slots;
        std::vector<int> days;
    };
    const std::vector<Case> cases = {
        {"year", {annee, {}, {}, {}}, {"08:00-09:00", "08:00-10:00", "08:30-10:00"}, {1, 3}},
        {"every year",
         {{}, {}, {}, {}},
         {"08:00-09:00", "08:00-10:00", "08:30-10:00", "16:00-17:00"},
         {1, 3, 7}},
        {"zeros", {0, 0, 0, 0}, {"08:00-09:00", "08:00-10:00", "08:30-10:00", "16:00-17:00"}, {1, 3, 7}},
        {"session's teacher", {annee, other, {}, {}}, {"08:00-10:00"}, {3}},
        {"group", {annee, {}, phys_a, {}}, {"08:30-10:00"}, {1}},
        {"room", {{}, {}, {}, r1}, {"08:00-09:00", "08:30-10:00", "16:00-17:00"}, {1, 3, 7}},
        {"teacher and room", {annee, prof, {}, r2}, {"08:30-10:00"}, {1}},
        {"nothing there", {annee, {}, {}, empty_room}, {}, {}},
    };
    for (const auto& k : cases) {
        const auto g = grid(k.filters);
        EXPECT_EQ(g.time_slots, k.time_slots) << k.what;
        EXPECT_EQ(g.days, k.days) << k.what;
    }
    const auto g = grid({annee, {}, {}, {}});
    QStringList shared = g.cells.at({"08:30-10:00", 1});
    shared.sort();
    EXPECT_EQ(shared,
              (QStringList{math_name + "\nBennani Ilan\nSalle 1", phys_name + "\nBennani Ilan\nSalle 2"}));
    EXPECT_EQ(g.cells.at({"08:00-10:00", 3}), QStringList{math_name + "\nZaki Ilan\nSalle 2"});
    EXPECT_EQ(g.cells.size(), 3u);
}

// The week's sessions come in one read with their names, however many the week holds.
TEST_F(TimetableTest, TheGridReadsAFixedNumberOfStatementsWhateverTheSessions) {
    const auto statements = [&] { return statements_run([&] { grid({annee, {}, {}, {}}); }); };
    const int few = statements();
    for (int day = 1; day <= 6; ++day) weekly(phys_a, other, r2, day, QTime(18, 0), QTime(19, 0));
    EXPECT_EQ(grid({annee, {}, {}, {}}).time_slots.size(), 4);
    EXPECT_EQ(statements(), few);
}

TEST_F(TimetableTest, DocumentHasTheUsedDaysAndItsRecord) {
    const QString path = pdf({annee, {}, {}, {}});
    const QSizeF page = pdf_page_size(path);
    EXPECT_GT(page.width(), page.height());
    const QString text = pdf_text(path);
    expect_in_order(text, {i18n::tr("reports.timetable"), i18n::tr("timetable.title"), i18n::tr("days.1"),
                           i18n::tr("days.3"), "08:00-09:00", "08:00-10:00", "Zaki Ilan", "08:30-10:00"});
    for (int absent : {2, 4, 5, 6, 7})
        EXPECT_FALSE(text.contains(i18n::tr("days." + QString::number(absent))));
    EXPECT_FALSE(text.contains(i18n::tr("groups.teacher")));  // no caption without a filter
    // Two sessions of one cell are separated by a line holding the dash alone.
    EXPECT_TRUE(pdf_lines(path).filter(QRegularExpression("(^| )" + DASH + "( |$)")).size() >= 1);
    const auto records = journal("SEANCES");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, "IMPRESSION");
    EXPECT_FALSE(records[0].entite_id.has_value());
    EXPECT_EQ(records[0].details, R"({"document": "emploi_du_temps"})");
}

TEST_F(TimetableTest, CaptionAndPlaceholderInBothLanguages) {
    const QString lines = pdf_lines(pdf({annee, prof, {}, r1}, "filtre.pdf")).join('\n');
    expect_in_order(lines, {i18n::tr("reports.timetable"), i18n::tr("groups.teacher") + " Bennani Ilan",
                            i18n::tr("pedagogy.room") + " Salle 1", i18n::tr("days.1")});
    const QString by_group = pdf_lines(pdf({annee, {}, phys_a, {}}, "groupe.pdf")).join('\n');
    expect_in_order(by_group, {i18n::tr("reports.timetable"), i18n::tr("groups.name") + " " + phys_name,
                               i18n::tr("days.1")});

    const QString empty = pdf_text(pdf({annee, {}, {}, empty_room}, "vide.pdf"));
    for (int day = 1; day <= 6; ++day)
        EXPECT_TRUE(empty.contains(i18n::tr("days." + QString::number(day)))) << day;
    EXPECT_FALSE(empty.contains(i18n::tr("days.7")));
    EXPECT_TRUE(empty.contains(DASH));

    // Arabic: the frame's text map reads back only the Latin and digit runs; the slot column is
    // mirrored to the right.
    i18n::set_language("ar");
    const QString ar = pdf({{}, {}, {}, {}}, "ar.pdf");
    const QString text = pdf_text(ar);
    for (const QString& part :
         {QStringLiteral("Bennani Ilan"), QStringLiteral("16:00-17:00"), math_name.left(9)})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    std::optional<PdfWord> slot, name;
    for (const auto& w : pdf_words(ar)) {
        if (!slot && w.text == "08:00-09:00") slot = w;
        if (!name && w.text == "Bennani") name = w;
    }
    ASSERT_TRUE(slot && name);
    EXPECT_GT(slot->x0, name->x1);
}

// A centre whose week cannot stand on one page prints a week per level, a page each, under the
// level's name: days as columns, slots as rows, each cell its groups, teachers and rooms.
TEST_F(TimetableTest, ATallWeekPrintsAWeekPerLevelAPageEach) {
    const Id level3 = level("3AC");
    pair(level2, {math});
    pair(level3, {math});
    for (const Id l : {level2, level3})
        for (int i = 0; i < 3; ++i) {
            const Id g = group(annee, l, math, prof, 20);
            const Id r = room(QStringLiteral("Salle %1-%2").arg(l).arg(i));
            for (int day = 1; day <= 6; ++day) weekly(g, prof, r, day, QTime(11, 0), QTime(12, 30));
        }
    const QString path = pdf({annee, {}, {}, {}}, "niveaux.pdf");
    ASSERT_EQ(pdf_pages(path), 3);
    std::map<int, int> ranges;  // page -> times "11:00-12:30" is seen there
    for (const auto& w : pdf_words(path))
        if (w.text == QStringLiteral("11:00-12:30")) ++ranges[w.page];
    EXPECT_EQ(ranges, (std::map<int, int>{{2, 1}, {3, 1}}));
    const QStringList pages = pdf_text(path).split(u'\f');
    const Id levels[] = {niveau, level2, level3};
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(pages[p].contains(row<models::Niveau>(levels[p]).libelle_fr)) << p;
}

// A level whose groups all meet at the same hours: even its week cannot stand on one page, so each
// group gets its own week (its name, then days as columns and its slots as rows), several to a
// page from the first one on; a time range is never broken over two lines.
TEST_F(TimetableTest, AFullCentrePrintsAWeekPerGroupAndNeverBreaksATime) {
    QStringList names;
    for (int i = 0; i < 24; ++i) {
        const Id g = group(annee, niveau, math, prof, 20);
        const Id r = room(QStringLiteral("Salle %1").arg(100 + i));
        for (int day = 1; day <= 6; ++day) weekly(g, prof, r, day, QTime(8, 0), QTime(10, 0));
        weekly(g, prof, r, 3, QTime(14, 0), QTime(16, 0));
        names << row<models::GroupeScolaire>(g).nom_affiche;
    }
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        const QString path = pdf({annee, {}, {}, {}}, QString::fromLatin1(lang) + ".pdf");
        const auto words = pdf_words(path);
        static const QRegularExpression broken_time(QStringLiteral(R"(^\d\d:\d\d-\d\d:?$|^00$)"));
        int on_first_page = 0;
        for (const auto& w : words) {
            EXPECT_FALSE(broken_time.match(w.text).hasMatch()) << lang << " " << w.text.toStdString();
            if (w.page == 1 && w.text == QStringLiteral("08:00-10:00")) ++on_first_page;
        }
        EXPECT_GE(on_first_page, 2) << lang << ": the first page holds weeks, not only the title";
        const QString text = pdf_text(path);
        for (const auto& n : names) EXPECT_TRUE(text.contains(n.left(9))) << lang;
        EXPECT_LE(pdf_pages(path), 12) << lang;
    }
}

TEST_F(TimetableTest, RefusedOrUnknownFilterWritesNothing) {
    const auto clerk = actor_with({"documents.exporter"});
    const QString path = file("refus.pdf");
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) { timetable_pdf(s, path, clerk, {annee, {}, {}, {}}); });
              })
                  .param("permission")
                  .text(),
              "documents.voir");
    EXPECT_THROW(write([&](db::Session& s) {
                     timetable_pdf(s, path, printer, {annee, 9999, {}, {}});
                 }),
                 darsova::NotFound);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(journal("SEANCES").empty());
}

}  // namespace
}  // namespace darsova::testing::lists
