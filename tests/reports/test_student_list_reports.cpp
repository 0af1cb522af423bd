// The students list and the students by district read back from their PDF in French and Arabic:
// the caption of the given filters, the numbering, the placeholder row, the landscape page, the
// district headings, the Excel rows, and one journal record per document.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "darsova/i18n/translation.h"
#include "darsova/reports/student_list_reports.h"
#include "list_documents_fixture.h"

namespace darsova::testing::lists {
namespace {

using namespace reports::student_list_reports;

const QString DASH = QStringLiteral("\u2014");

class StudentListReportsTest : public ListTest {
  protected:
    // The base set-up runs first because the year, level, group and districts used here come from
    // it. The three pupils differ on purpose: Alaoui has a phone, a guardian and district Anfa,
    // Bennis has only a district and a group, and Chami has neither of these.
    void SetUp() override {
        ListTest::SetUp();
        a = kid("Alaoui", "Sara", anfa, "ACTIF", QStringLiteral("0611"));
        join(a, register_year(a, annee, niveau), math_a);
        link(a, guardian("Tazi", "Karim", QStringLiteral("0799")), true);
        b = kid("Bennis", "Omar", maarif);
        join(b, register_year(b, annee, niveau), math_a);
        // With no district and no group, Chami is listed through the registration alone and
        // supplies the heading without a name in the list by district.
        c = kid("Chami", "Rim");
        register_year(c, annee, level2);
    }
    // Prints as printer and hands back the path to read from. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value. A test that prints
    // twice and reads both files must give each its own name.
    QString list_pdf(const StudentFilters& filters, const QString& name = "liste.pdf") {
        const QString path = file(name);
        EXPECT_EQ(write([&](db::Session& s) { return students_list_pdf(s, path, printer, filters); }), path);
        return path;
    }
    QString district_pdf(std::optional<Id> year_id, const QString& name = "quartiers.pdf") {
        const QString path = file(name);
        EXPECT_EQ(write([&](db::Session& s) { return students_by_district_pdf(s, year_id, path, printer); }),
                  path);
        return path;
    }
    Id a = 0, b = 0, c = 0;
};

TEST_F(StudentListReportsTest, ListIsNumberedLandscapeWithItsCaptionAndRecord) {
    // The positions in the filter are year, level, subject, group and district, and {} leaves one
    // unset.
    const QString path = list_pdf({annee, {}, {}, {}, {}});
    const QSizeF page = pdf_page_size(path);
    EXPECT_GT(page.width(), page.height());
    const QString text = pdf_text(path);
    // The year and its value must come before "#", so the caption stands above the table header
    // and the rows follow it.
    expect_in_order(text, {i18n::tr("reports.students_list"), i18n::tr("registrations.year"), "2024-2025",
                           "#", i18n::tr("students.code"), i18n::tr("parents.phone"), "Alaoui", "Tazi Karim",
                           "0799", "Bennis", "Chami"});
    const QStringList lines = pdf_lines(path);
    // Takes the text before the first space on the first line holding the name: a line that starts
    // "1 EL-0001 Alaoui" gives "1". An absent name gives an empty string, which fails the
    // comparison.
    const auto numbered = [&](const QString& name) {
        for (const auto& l : lines)
            if (l.contains(name)) return l.section(' ', 0, 0);
        return QString();
    };
    EXPECT_EQ(numbered("Alaoui"), "1");
    EXPECT_EQ(numbered("Bennis"), "2");
    EXPECT_EQ(numbered("Chami"), "3");
    const auto records = journal("ELEVES");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, "IMPRESSION");
    // The document covers many pupils, so the record points to none of them; their number is in
    // the details instead.
    EXPECT_FALSE(records[0].entite_id.has_value());
    EXPECT_EQ(records[0].details, R"({"document": "liste_eleves", "lignes": 3})");
}

TEST_F(StudentListReportsTest, CaptionShowsEachGivenFilterInOrder) {
    const auto caption = [&](const StudentFilters& f) {
        return read([&](db::Session& s) { return filters_caption(s, f); });
    };
    using Pairs = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(caption({annee, {}, {}, {}, {}}), (Pairs{{i18n::tr("registrations.year"), "2024-2025"}}));
    EXPECT_TRUE(caption({}).empty());
    // A zero id counts as no filter, just like an empty optional, so neither produces a caption
    // line.
    EXPECT_TRUE(caption({0, 0, 0, 0, 0}).empty());
    const QString group_name = row<models::GroupeScolaire>(math_a).nom_affiche;
    EXPECT_EQ(caption({annee, niveau, math, math_a, anfa}),
              (Pairs{{i18n::tr("registrations.year"), "2024-2025"},
                     {i18n::tr("registrations.level"), "Niveau 1AC"},
                     {i18n::tr("groups.subject"), "Mathématiques"},
                     {i18n::tr("groups.name"), group_name},
                     {i18n::tr("students.district"), "Anfa"}}));
    i18n::set_language("ar");
    // The year is left unset here, so the level comes first and the three entries are level,
    // subject and district.
    const auto ar = caption({{}, niveau, math, {}, maarif});
    ASSERT_EQ(ar.size(), 3u);
    EXPECT_EQ(ar[0].second, QStringLiteral("مستوى"));
    EXPECT_EQ(ar[1].second, QStringLiteral("رياضيات"));
    EXPECT_EQ(ar[2].second, "Maarif");  // no Arabic name

    // All five in the document, the caption before the table.
    i18n::set_language("fr");
    const QString text = pdf_lines(list_pdf({annee, niveau, math, math_a, anfa}, "filtres.pdf")).join('\n');
    expect_in_order(
        text, {"2024-2025", "Niveau 1AC", QStringLiteral("Mathématiques"), group_name, "Anfa", "Alaoui"});
    // Bennis shares the year, level and group with Alaoui. Only the district, Maarif instead of
    // Anfa, keeps this name out, so the check fails if the district filter is ignored.
    EXPECT_FALSE(text.contains("Bennis"));
}

TEST_F(StudentListReportsTest, EmptyListPrintsThePlaceholderWithoutCaption) {
    // Archived pupils are left out even when no filter is given, which is how the list becomes
    // empty.
    write([&](db::Session& s) { s.exec("UPDATE \"ELEVES\" SET statut = 'ARCHIVE'"); });
    const QString text = pdf_text(list_pdf({}));
    EXPECT_FALSE(text.contains(i18n::tr("registrations.year")));
    // The dash is searched for after the last column header, so it has to be the one in the table
    // body.
    expect_in_order(text, {i18n::tr("reports.students_list"), i18n::tr("parents.phone"), DASH});
    // The placeholder row is not counted as a pupil: the record says 0 lines although the table
    // shows one.
    EXPECT_EQ(journal("ELEVES").back().details, R"({"document": "liste_eleves", "lignes": 0})");
}

TEST_F(StudentListReportsTest, RowsForTheExportHaveEightColumnsWithoutNumber) {
    const auto rows = read([&](db::Session& s) { return students_rows(s, {annee, {}, {}, {}, {}}); });
    QStringList expected;
    // The expected headers are translated from the same key list the report exports, so this
    // checks their order and language. The number of columns is pinned by the eight literal values
    // of the first row below.
    for (const char* key : STUDENT_HEADERS) expected << i18n::tr(key);
    EXPECT_EQ(rows.headers, expected);
    ASSERT_EQ(rows.rows.size(), 3u);
    QStringList first;
    for (const auto& v : rows.rows[0]) first << v.text();
    EXPECT_EQ(first, (QStringList{"EL-0001", "Alaoui", "Sara", "1AC", "0611", "Anfa", "Tazi Karim", "0799"}));
    EXPECT_EQ(rows.rows[2][0].text(), "EL-0003");
    // Fetching the rows is not printing, so it leaves no record; the PDF functions do.
    EXPECT_TRUE(journal("ELEVES").empty());
}

TEST_F(StudentListReportsTest, ByDistrictHasOneHeadedTablePerDistrict) {
    const QString text = pdf_lines(district_pdf(annee)).join('\n');
    // Each heading is the district, a dash and its number of pupils, here 1 each. Pupils without a
    // district come last, and surname and first name share one cell, unlike in the students list.
    expect_in_order(text, {i18n::tr("reports.students_by_district"), "Anfa " + DASH + " 1", "Alaoui Sara",
                           "Tazi Karim", "Maarif " + DASH + " 1", "Bennis Omar", "Chami Rim", "2AC"});
    // Without a district: the heading "— — 1" (which pdftotext reads without its spaces).
    EXPECT_TRUE(pdf_text(file("quartiers.pdf")).remove(' ').contains(DASH + DASH + "1"));
    EXPECT_EQ(journal("ELEVES").back().details, R"({"document": "eleves_par_quartier"})");

    // Nobody is registered in this year, so there is no district to head a table: the page shows
    // the dash and no column header at all.
    const Id empty_year = year("2030-2031", QDate(2030, 9, 1), QDate(2031, 6, 30));
    const QString empty = pdf_text(district_pdf(empty_year, "vide.pdf"));
    EXPECT_TRUE(empty.contains(DASH));
    EXPECT_FALSE(empty.contains(i18n::tr("students.code")));
    // The empty document is journalled as well: two prints, two records.
    EXPECT_EQ(journal("ELEVES").size(), 2u);
}

// The frame's text map reads back only the Latin and digit runs of an Arabic page: those, and
// the columns mirrored (the number on the right of the name).
TEST_F(StudentListReportsTest, ArabicDocumentsReadBack) {
    i18n::set_language("ar");
    const QString list = list_pdf({annee, {}, {}, {}, {}}, "ar.pdf");
    const QString text = pdf_text(list);
    for (const char* part : {"Alaoui", "Tazi Karim", "0799", "Bennis", "2024-2025", "1AC"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    // Starting at -1 makes the comparison below fail if the code is never found, since a word on
    // the page does not lie left of that.
    double number_x = -1, name_x = -1;
    for (const auto& w : pdf_words(list)) {
        if (w.text == "Alaoui") name_x = w.x1;
        if (w.text == "EL-0001") number_x = w.x0;
    }
    // Compares the left edge of the code with the right edge of the name, so the code must lie
    // wholly to the right and not merely be shifted.
    EXPECT_GT(number_x, name_x);
    const QString by = pdf_text(district_pdf(annee, "ar_q.pdf"));
    for (const char* part : {"Bennis Omar", "Maarif", "Chami Rim"})
        EXPECT_TRUE(by.contains(QString::fromUtf8(part))) << part;
}

TEST_F(StudentListReportsTest, WithoutTheRightToSeeDocumentsNothingIsWritten) {
    // The right to export does not include the right to see documents, and it is the latter that
    // both reports ask for.
    const auto clerk = actor_with({"documents.exporter", "finances.voir"});
    const QString path = file("refus.pdf");
    for (int which = 0; which < 2; ++which) {
        const auto error = business_error([&] {
            write([&](db::Session& s) {
                if (which == 0)
                    students_list_pdf(s, path, clerk, {annee, {}, {}, {}, {}});
                else
                    students_by_district_pdf(s, annee, path, clerk);
            });
        });
        EXPECT_EQ(error.param("permission").text(), "documents.voir");
    }
    // Both refused calls were given this same path, so one check covers the two of them.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(journal("ELEVES").empty());
}

}  // namespace
}  // namespace darsova::testing::lists
