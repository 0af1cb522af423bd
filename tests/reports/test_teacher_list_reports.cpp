// The teachers list: who is listed and in what order, the subjects and the count of active groups
// of every year, the export rows, the PDF read back in French and Arabic with its placeholder
// row, the refusal and the one journal record.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "darsova/i18n/translation.h"
#include "darsova/reports/teacher_list_reports.h"
#include "list_documents_fixture.h"
#include "support/statement_count.h"

namespace darsova::testing::lists {
namespace {

using namespace reports::teacher_list_reports;

class TeacherListTest : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        // prof (Bennani) teaches Math and Phys, with two groups this year and one the year before.
        teaches(prof, math);
        teaches(prof, phys);
        // Zaki has a single group, which is closed below, so the active count must be 0. The phone
        // is set to NULL and a Latin name is given for the checks on the export rows.
        zaki = teacher("Zaki");
        const Id closed = group(annee, niveau, math, zaki, 20);
        write([&](db::Session& s) {
            s.exec("UPDATE \"GROUPES_SCOLAIRES\" SET statut_admin = 'FERME' WHERE id = ?", closed);
            s.exec("UPDATE \"ENSEIGNANTS\" SET telephone = NULL, nom_latin = 'Zaki L' WHERE id = ?", zaki);
        });
        // The accented lower-case name is expected after Zaki, so the order is not that of a
        // French dictionary, which would file it under E.
        eric = teacher("éric");
        teaches(eric, phys);
        // The suspended teacher must be absent from the default list and come first, by name, when
        // no status is asked for.
        amrani = teacher("Amrani", "SUSPENDU");
    }
    // Subjects come from these links and not from the groups: Zaki has a group in math but no
    // link, and is listed with no subject.
    void teaches(Id teacher_id, Id subject_id) {
        write([&](db::Session& s) {
            models::EnseignantMatiere em;
            em.enseignant_id = teacher_id;
            em.matiere_id = subject_id;
            db::insert(s, em);
        });
    }
    Id zaki = 0, eric = 0, amrani = 0;
};

TEST_F(TeacherListTest, ActiveTeachersByNameWithSubjectsAndActiveGroups) {
    struct Line {
        Id id;
        QStringList subjects;
        std::int64_t groups;
        // Lets whole vectors of lines be compared, so one check covers the order, the subjects and
        // the counts.
        bool operator==(const Line&) const = default;
    };
    const auto lines = [&](const QString& status) {
        std::vector<Line> out;
        for (const auto& l : read([&](db::Session& s) { return teachers_list(s, status); })) {
            // Splitting an empty string would give a list holding one empty string, which is not
            // equal to the empty list expected for Zaki.
            QStringList subjects = l.subjects.isEmpty() ? QStringList() : l.subjects.split(", ");
            subjects.sort();  // read without an order
            out.push_back({l.teacher.id, subjects, l.active_groups});
        }
        return out;
    };
    // The 3 for prof is two groups of this year plus the one of the year before: the count is not
    // limited to a year.
    EXPECT_EQ(lines("ACTIF"),
              (std::vector<Line>{{prof, {"Math", "Phys"}, 3}, {zaki, {}, 0}, {eric, {"Phys"}, 0}}));
    // An empty status switches the filter off, so the suspended teacher joins the three active
    // ones.
    const auto every = lines("");
    ASSERT_EQ(every.size(), 4u);
    EXPECT_EQ(every[0].id, amrani);
    EXPECT_EQ(lines("SUSPENDU"), (std::vector<Line>{{amrani, {}, 0}}));
}

// The teachers, their subjects and their groups are each read once for the whole list.
TEST_F(TeacherListTest, TheListReadsAFixedNumberOfStatementsWhateverTheTeachers) {
    const auto statements = [&] {
        return statements_run([&] { read([&](db::Session& s) { return teachers_list(s).size(); }); });
    };
    const int few = statements();
    // Each new teacher gets a subject and a group, so a query made per teacher for either would
    // raise the count.
    for (int i = 0; i < 6; ++i) {
        const Id t = teacher(QStringLiteral("Nouveau%1").arg(i));
        teaches(t, i % 2 ? math : phys);
        group(annee, niveau, math, t, 20);
    }
    // Three active teachers plus six make nine. Without this check, equal counts would prove
    // nothing if the new teachers were not listed.
    EXPECT_EQ(read([&](db::Session& s) { return teachers_list(s).size(); }), 9u);
    EXPECT_EQ(statements(), few);
}

TEST_F(TeacherListTest, RowsAndDocumentShowTheSameSevenColumns) {
    const auto rows = read([&](db::Session& s) { return teachers_rows(s); });
    EXPECT_EQ(rows.headers, (QStringList{i18n::tr("students.code"), i18n::tr("parents.name"),
                                         i18n::tr("teachers.latin_name"), i18n::tr("students.phone"),
                                         i18n::tr("teachers.subjects"), i18n::tr("teachers.tab_groups"),
                                         i18n::tr("common.status")}));
    ASSERT_EQ(rows.rows.size(), 3u);
    // Row 1 is Zaki, the second by name, who has the empty cells: the NULL phone and the missing
    // subjects both come out as empty text.
    const auto& z = rows.rows[1];
    EXPECT_EQ(z[1].text(), "Zaki Ilan");
    EXPECT_EQ(z[2].text(), "Zaki L");
    EXPECT_EQ(z[3].text(), "");
    EXPECT_EQ(z[4].text(), "");
    EXPECT_TRUE(z[5].is_integer());  // a number for the workbook
    EXPECT_EQ(z[5].text(), "0");
    EXPECT_EQ(z[6].text(), i18n::tr("status.ACTIF"));
    EXPECT_EQ(rows.rows[0][5].text(), "3");

    const QString path = file("enseignants.pdf");
    write([&](db::Session& s) { return teachers_list_pdf(s, path, printer); });
    const QString text = pdf_text(path);
    expect_in_order(text, {i18n::tr("reports.teachers_list"), i18n::tr("teachers.latin_name"), "Bennani Ilan",
                           "0600000000", "Zaki Ilan", "Zaki L", QStringLiteral("éric Ilan")});
    // The printed list uses the active teachers only, as the rows do.
    EXPECT_FALSE(text.contains("Amrani"));
    const auto records = journal("ENSEIGNANTS");
    // Stops before back(), which is undefined on an empty vector.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().action, "IMPRESSION");
    EXPECT_FALSE(records.back().entite_id.has_value());
    EXPECT_EQ(records.back().details, R"({"document": "liste_enseignants"})");

    // The language has to change before the print, since the texts are drawn in the language set
    // at that moment.
    i18n::set_language("ar");
    const QString ar = file("ar.pdf");
    write([&](db::Session& s) { return teachers_list_pdf(s, ar, printer); });
    const QString ar_text = pdf_text(ar);
    // Only the Latin and digit runs read back from an Arabic page.
    for (const char* part : {"Bennani Ilan", "Math", "Zaki L", "0600000000"})
        EXPECT_TRUE(ar_text.contains(QString::fromUtf8(part))) << part;
}

TEST_F(TeacherListTest, NoActiveTeacherGivesThePlaceholderRow) {
    write([&](db::Session& s) { s.exec("UPDATE \"ENSEIGNANTS\" SET statut = 'ARCHIVE'"); });
    // The placeholder belongs to the document alone: the export gets no row at all, not a row
    // holding a dash.
    EXPECT_TRUE(read([&](db::Session& s) { return teachers_rows(s); }).rows.empty());
    const QString path = file("vide.pdf");
    write([&](db::Session& s) { return teachers_list_pdf(s, path, printer); });
    // The status is the last column header, so a dash found after it lies in the table body.
    expect_in_order(pdf_lines(path).join('\n'), {i18n::tr("common.status"), QStringLiteral("\u2014")});

    const auto clerk = actor_with({"documents.exporter"});
    const QString refused = file("refus.pdf");
    // The empty list just printed has left its own record, so the refusal is checked against this
    // count and not against an empty journal.
    const auto before = journal("ENSEIGNANTS").size();
    EXPECT_EQ(business_error([&] { write([&](db::Session& s) { teachers_list_pdf(s, refused, clerk); }); })
                  .param("permission")
                  .text(),
              "documents.voir");
    EXPECT_FALSE(QFileInfo::exists(refused));
    EXPECT_EQ(journal("ENSEIGNANTS").size(), before);
}

}  // namespace
}  // namespace darsova::testing::lists
