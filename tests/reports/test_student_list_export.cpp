// The students-by-district export as a spreadsheet reads it back: its sheet, the eight headers,
// the year's students in the list's order with their financial parent, and the Arabic texts as
// they were typed; the rows are made only as the workbook writes them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "darsova/i18n/translation.h"
#include "darsova/reports/excel.h"
#include "darsova/reports/student_list_reports.h"
#include "darsova/ui/modules/documents/document_registry.h"
#include "list_documents_fixture.h"

namespace darsova::testing::lists {
namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

const ui::documents::Doc& doc(const char* key) {
    for (const auto& d : ui::documents::docs())
        if (QLatin1String(d.key) == QLatin1String(key)) return d;
    throw std::logic_error(std::string("no document ") + key);
}

class StudentListExportTest : public ListTest {};

TEST_F(StudentListExportTest, TheDistrictExportReadsBackWithItsArabicTexts) {
    i18n::set_language("ar");
    const Id a = kid("Alaoui", "Sara", anfa, "ACTIF", QStringLiteral("0611"));
    join(a, register_year(a, annee, niveau), math_a);
    link(a, guardian("Tazi", "Karim", QStringLiteral("0799")), true);
    const Id b = kid("Bennis", "Omar", maarif);
    register_year(b, annee, niveau);
    const Id c = kid(u8("بناني"), u8("ياسين"), zerk, "ACTIF", QStringLiteral("+212600000000"));
    register_year(c, annee, level2);
    link(c, guardian(u8("الفاسي"), u8("نادية"), QStringLiteral("0522")), true);
    const Id other_year = kid("Chami", "Rim", anfa);
    register_year(other_year, old_year, niveau);

    const auto exporter = actor_with({"documents.voir", "documents.exporter"});
    const QString path = file("quartiers.xlsx");
    const QString title = i18n::tr("documents.students_by_district");
    write([&](db::Session& s) {
        const auto rows = doc("students_by_district").excel(s, {{"annee_id", QVariant::fromValue(annee)}});
        EXPECT_EQ(rows.entity, "ELEVES");
        reports::excel::export_table(s, exporter, rows.entity, path, title, rows.headers, rows.rows);
    });

    const Sheet sheet = read_sheet(path);
    EXPECT_EQ(sheet.name, reports::excel::sheet_name(title));
    EXPECT_TRUE(sheet.right_to_left);
    EXPECT_EQ(sheet.frozen_at, "A2");
    EXPECT_EQ(sheet.autofilter, "A1:H4");
    const auto text = [&](char column, int row) {
        const auto it = sheet.cells.find(QStringLiteral("%1%2").arg(QChar::fromLatin1(column)).arg(row));
        return it == sheet.cells.end() ? QString() : it->second.text;
    };
    const QString columns = QStringLiteral("ABCDEFGH");
    for (int col = 0; col < columns.size(); ++col)
        EXPECT_EQ(text(columns[col].toLatin1(), 1),
                  i18n::tr(QString::fromLatin1(reports::student_list_reports::STUDENT_HEADERS[col])));
    // By level, then name: Latin names before Arabic ones (code point order); a district without
    // an Arabic name keeps its French one.
    const std::vector<QStringList> expected{
        {"EL-0001", "Alaoui", "Sara", "1AC", "0611", u8("أنفا"), "Tazi Karim", "0799"},
        {"EL-0002", "Bennis", "Omar", "1AC", "", "Maarif", "", ""},
        {"EL-0003", u8("بناني"), u8("ياسين"), "2AC", "+212600000000", u8("أنفا"), u8("الفاسي نادية"), "0522"},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        QStringList got;
        for (const QChar col : columns) got << text(col.toLatin1(), static_cast<int>(r) + 2);
        EXPECT_EQ(got, expected[r]) << "row " << r + 2;
    }
    EXPECT_TRUE(sheet.cells.at("E4").quote_prefix);  // a telephone that begins like a formula
    EXPECT_FALSE(sheet.cells.count("A5"));
    EXPECT_EQ(journal("ELEVES").back().details, R"({"fichier": "quartiers.xlsx", "lignes": 3})");
}

// A source whose row beyond the sampled first ones is short stops the export: nothing at the
// path, no record.
TEST_F(StudentListExportTest, AShortRowMetWhileWritingLeavesNoFileAndNoRecord) {
    const auto exporter = actor_with({"documents.exporter"});
    const QString path = file("court.xlsx");
    const std::size_t count = reports::excel::WIDTH_SAMPLE_ROWS + 10;
    const reports::excel::RowSource rows{
        count, [&](std::size_t i) {
            return i + 1 == count ? reports::excel::Row{"x"} : reports::excel::Row{"x", "y"};
        }};
    const auto before = journal("ELEVES").size();
    EXPECT_THROW(write([&](db::Session& s) {
                     reports::excel::export_table(s, exporter, "ELEVES", path, "T", {"a", "b"}, rows);
                 }),
                 std::invalid_argument);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(journal("ELEVES").size(), before);
}

}  // namespace
}  // namespace darsova::testing::lists
