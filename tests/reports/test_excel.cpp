// The Excel export, read back from the .xlsx file itself.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "darsova/i18n/translation.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/excel.h"
#include "report_support.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova {
namespace {

namespace excel = reports::excel;
using excel::Row;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The width a spreadsheet shows: the file stores it with the default font's cell padding added
// (5 pixels of a 7-pixel character).
double width(const testing::Sheet& sheet, int column) {
    return std::round(sheet.widths.at(column) - 5.0 / 7.0);
}

class ExcelTest : public ::testing::Test {
  protected:
    void TearDown() override { i18n::set_language("fr"); }
    testing::Sheet export_and_read(const QString& title, const QStringList& headers,
                                   const std::vector<Row>& rows) {
        const QString file = dir_.filePath("out.xlsx");
        EXPECT_EQ(excel::export_table(exporter_, file, title, headers, rows), file);
        return testing::read_sheet(file);
    }
    services::Actor exporter_ = testing::unstored_actor({"documents.exporter"}, "U", "u");
    QTemporaryDir dir_;
};

// The fault: the guard put a visible apostrophe in front ("'+212600000000"). The text is now
// stored exactly as the screen shows it, as a string whose style carries the quote prefix, so that
// no spreadsheet evaluates it, even once the cell is edited.
TEST_F(ExcelTest, FormulaLikeTextsAreStoredUnchangedWithTheQuotePrefix) {
    const struct {
        QString given, stored;
    } guarded[] = {{"=1+1", "=1+1"},
                   {"\t=1+1", "\t=1+1"},
                   {"\r=1", "=1"},  // the carriage return is dropped, the formula still guarded
                   {"+212600000000", "+212600000000"},
                   {"-120,00", "-120,00"},
                   {"@SUM(A1)", "@SUM(A1)"},
                   {u8("\u200f-5"), "-5"},
                   {u8("\u202a=HYPERLINK(\"x\")\u202c"), "=HYPERLINK(\"x\")"}};
    std::vector<Row> rows;
    for (const auto& g : guarded) rows.push_back({g.given});
    rows.push_back({"a-b=c"});
    rows.push_back({"0612345678"});
    const auto sheet = export_and_read("T", {"-Remise"}, rows);
    for (std::size_t i = 0; i < std::size(guarded); ++i) {
        SCOPED_TRACE(guarded[i].stored.toStdString());
        const auto& cell = sheet.cells.at(QString("A%1").arg(i + 2));
        EXPECT_TRUE(cell.type == "inlineStr" || cell.type == "s");
        EXPECT_EQ(cell.text, guarded[i].stored);
        EXPECT_TRUE(cell.quote_prefix);
    }
    for (const char* plain : {"A10", "A11"}) {
        EXPECT_FALSE(sheet.cells.at(plain).quote_prefix) << plain;
        EXPECT_FALSE(sheet.cells.at(plain).text.startsWith('\'')) << plain;
    }
    EXPECT_EQ(sheet.cells.at("A10").text, "a-b=c");
    // A header keeps its own style with the prefix.
    const auto& head = sheet.cells.at("A1");
    EXPECT_EQ(head.text, "-Remise");
    EXPECT_TRUE(head.quote_prefix);
    EXPECT_TRUE(head.bold);
    EXPECT_EQ(head.fill_colour.right(6), "1F4E79");
}

TEST_F(ExcelTest, CellTextRule) {
    EXPECT_EQ(excel::excel_cell_text(u8("\u200e\u200f=x")), "=x");
    EXPECT_TRUE(excel::needs_quote_prefix(excel::excel_cell_text(u8("\u200e\u200f=x"))));
    for (const char* text : {"ok", "", "a=b", " =x", "1+1"})
        EXPECT_FALSE(excel::needs_quote_prefix(text)) << text;
    EXPECT_EQ(excel::excel_cell_text(QString("a") + QChar(1) + "b\tc\nd" + QChar(0x1F)), "ab\tc\nd");
    EXPECT_EQ(excel::excel_cell_text("ok"), "ok");
    const QString cut = excel::excel_cell_text(QString(40000, 'x'));
    EXPECT_EQ(cut.size(), 32767);
    // Never cut inside a surrogate pair.
    const QString emoji = QString(32766, 'x') + QString::fromUtf8("😀");
    EXPECT_EQ(excel::excel_cell_text(emoji).size(), 32766);
}

// A control character in front must not hide a formula from the guard: it is dropped first.
TEST_F(ExcelTest, ControlCharactersInFrontDoNotHideAFormula) {
    const struct {
        QString text, stored;
        bool guarded;
    } cases[] = {{QChar(0x01) + QString("=SUM(A1)"), "=SUM(A1)", true},
                 {QString(QChar(0x1F)) + QChar(0x02) + "+1", "+1", true},
                 {QString(QChar(0x0B)) + u8("\u200f-5"), "-5", true},
                 {u8("\u200e") + QChar(0x07) + "@x", "@x", true},
                 {QChar(0x03) + QString("\t=1"), "\t=1", true},
                 {QChar(0x01) + QString("a=b"), "a=b", false}};
    std::vector<Row> rows;
    for (const auto& c : cases) {
        EXPECT_EQ(excel::excel_cell_text(c.text), c.stored) << c.stored.toStdString();
        EXPECT_EQ(excel::needs_quote_prefix(excel::excel_cell_text(c.text)), c.guarded)
            << c.stored.toStdString();
        rows.push_back({c.text});
    }
    const auto sheet = export_and_read("T", {"Valeur"}, rows);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& cell = sheet.cells.at(QString("A%1").arg(i + 2));
        EXPECT_EQ(cell.text, cases[i].stored) << i;
        EXPECT_EQ(cell.quote_prefix, cases[i].guarded) << i;
    }
}

TEST_F(ExcelTest, LongTextsAndControlCharactersNeverFailTheExport) {
    const QString remark = QString(40000, 'r');
    const QString noisy = QString("ligne1\r\nligne2") + QChar(0x07) + QChar(0x0B) + "fin";
    const auto sheet = export_and_read("Remarques", {"Remarque"}, {{remark}, {noisy}});
    EXPECT_EQ(sheet.cells.at("A2").text.size(), 32767);
    EXPECT_EQ(sheet.cells.at("A3").text, "ligne1\nligne2fin");
}

TEST_F(ExcelTest, TypedCellsAndFormats) {
    const std::vector<Row> rows = {
        {Decimal::from_string("1500.50"), 3, QDate(2025, 9, 1), QDateTime(QDate(2025, 1, 2), QTime(10, 30)),
         2.5, i18n::Value(), "texte"},
    };
    const auto sheet =
        export_and_read("Paiements", {"Montant", "N", "Date", "Heure", "Taux", "Vide", "Texte"}, rows);
    const auto& amount = sheet.cells.at("A2");
    EXPECT_EQ(amount.type, "");
    EXPECT_EQ(amount.text, "1500.5");
    EXPECT_EQ(amount.format, "#,##0.00");
    EXPECT_EQ(sheet.cells.at("B2").text, "3");
    EXPECT_EQ(sheet.cells.at("B2").format, "");
    EXPECT_EQ(sheet.cells.at("C2").text, "45901");  // 1 September 2025 as a spreadsheet day
    EXPECT_EQ(sheet.cells.at("C2").format.toLower(), "dd/mm/yyyy");
    EXPECT_DOUBLE_EQ(sheet.cells.at("D2").text.toDouble(), 45659 + 10.5 / 24);
    EXPECT_EQ(sheet.cells.at("E2").format, "#,##0.00");
    EXPECT_EQ(sheet.cells.count("F2"), 0u);
    EXPECT_EQ(sheet.cells.at("G2").text, "texte");
    const auto& head = sheet.cells.at("A1");
    EXPECT_EQ(head.text, "Montant");
    EXPECT_TRUE(head.bold);
    EXPECT_EQ(head.font_colour.right(6), "FFFFFF");
    EXPECT_EQ(head.fill_colour.right(6), "1F4E79");
}

TEST_F(ExcelTest, SheetLayout) {
    std::vector<Row> rows;
    for (int i = 0; i < 600; ++i) rows.push_back({"abc", i == 550 ? QString(100, 'x') : QString("x"), 0});
    rows[0][2] = QString(100, 'y');
    const auto sheet = export_and_read("Groupes", {"C", "Long", "Z"}, rows);
    EXPECT_EQ(sheet.name, "Groupes");
    EXPECT_FALSE(sheet.right_to_left);
    EXPECT_EQ(sheet.frozen_at, "A2");
    EXPECT_EQ(sheet.autofilter, "A1:C601");
    EXPECT_DOUBLE_EQ(width(sheet, 1), 8);   // 3 characters: at least 8
    EXPECT_DOUBLE_EQ(width(sheet, 2), 8);   // the long text lies beyond the 500th row
    EXPECT_DOUBLE_EQ(width(sheet, 3), 60);  // 100 characters: at most 60
}

TEST_F(ExcelTest, EmptyExportArabicSheetAndNames) {
    i18n::set_language("ar");
    const auto sheet = export_and_read("", {u8("الاسم"), "Date de naissance"}, {});
    EXPECT_EQ(sheet.name, "Export");
    EXPECT_TRUE(sheet.right_to_left);
    EXPECT_EQ(sheet.autofilter, "A1:B1");
    EXPECT_EQ(sheet.frozen_at, "A2");
    EXPECT_DOUBLE_EQ(width(sheet, 1), 8);
    EXPECT_DOUBLE_EQ(width(sheet, 2), 19);
    EXPECT_EQ(sheet.cells.at("A1").text, u8("الاسم"));
    struct Case {
        QString title, name;
    } cases[] = {{QString(40, 'a'), QString(31, 'a')},
                 {"Paiements 01/2025 [x]:*?\\", "Paiements 01_2025 _x_____"},
                 {"'Liste'", "Liste"},
                 {"history", "history_"},
                 {"", "Export"}};
    for (const auto& c : cases) EXPECT_EQ(excel::sheet_name(c.title), c.name) << c.title.toStdString();
}

TEST_F(ExcelTest, RefusalsLeaveNothingBehind) {
    const QString file = dir_.filePath("kept.xlsx");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    EXPECT_THROW(excel::export_table(services::Actor{}, file, "T", {"a"}, {{"x"}}), PermissionDenied);
    EXPECT_THROW(excel::export_table(exporter_, file, "T", {"a", "b"}, {{"x"}}), std::invalid_argument);
    EXPECT_THROW(excel::export_table(exporter_, dir_.filePath("no/such/dir/x.xlsx"), "T", {"a"}, {{"x"}}),
                 std::runtime_error);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.xlsx"}));
    // A longer row has its extra values after the last header.
    const auto sheet = export_and_read("T", {"a"}, {{"x", "extra"}});
    EXPECT_EQ(sheet.cells.at("B2").text, "extra");
    EXPECT_EQ(sheet.autofilter, "A1:B2");
}

// The fault: an export into a folder that no longer exists ended in a generic error. It is refused
// in words, naming the folder, and leaves nothing behind.
TEST_F(ExcelTest, AFolderThatNoLongerExistsIsNamedInTheRefusal) {
    const QString gone = dir_.filePath("clé USB");
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir(gone).removeRecursively());
    try {
        excel::export_table(exporter_, QDir(gone).filePath("liste.xlsx"), "T", {"a"}, {{"x"}});
        ADD_FAILURE() << "expected a refusal";
    } catch (const BusinessError& e) {
        EXPECT_EQ(e.key(), "errors.export_folder_missing");
        EXPECT_EQ(e.param("folder").text(), QDir::toNativeSeparators(gone));
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(gone))) << e.message().toStdString();
    }
    EXPECT_TRUE(
        QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// Every file under `root` but the database's own.
QStringList files_under(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        if (!relative.startsWith("darsova.db")) out << relative;
    }
    out.sort();
    return out;
}

// The key of the business refusal of fn, or "" when it passes.
template <class Fn>
QString business_key(Fn&& fn) {
    try {
        fn();
    } catch (const BusinessError& e) {
        return e.key();
    }
    return {};
}

class ExcelJournalTest : public testing::DatabaseTest {};

// The fault: the workbook was written before its journal record, so a record that could not be
// written ("database is locked") left a file that no record accounts for.
TEST_F(ExcelJournalTest, TheWorkbookAppearsOnlyOnceItsRecordIsCommitted) {
    const auto actor = write([](db::Session& s) { return testing::make_actor(s, {"documents.exporter"}); });
    const QString file = QDir(data_->path()).filePath("exports/liste.xlsx");
    const auto exported = [&](db::Session& s) {
        return excel::export_table(s, actor, "ELEVES", file, "Liste", {"Nom"}, {{QString("Sara")}});
    };
    const auto records = [&] {
        return *read([](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'EXPORT'");
        });
    };

    write([](db::Session& s) {
        s.exec(
            "CREATE TRIGGER journal_locked BEFORE INSERT ON \"JOURNAL_AUDIT\" "
            "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    });
    EXPECT_THROW(write(exported), std::exception);
    EXPECT_EQ(files_under(data_->path()).join(", ").toStdString(), "");
    write([](db::Session& s) { s.exec("DROP TRIGGER journal_locked"); });

    EXPECT_THROW(write([&](db::Session& s) {
                     exported(s);
                     EXPECT_FALSE(QFile::exists(file)) << "not before the commit";
                     throw std::runtime_error("the caller's transaction fails afterwards");
                 }),
                 std::runtime_error);
    EXPECT_EQ(files_under(data_->path()).join(", ").toStdString(), "");
    EXPECT_EQ(records(), 0);

    // Its folder removed, in the session or while a document built off the window's thread
    // waits for its record: the refusal names it.
    ASSERT_TRUE(QDir(QFileInfo(file).absolutePath()).removeRecursively());
    EXPECT_EQ(business_key([&] { write(exported); }), "errors.export_folder_missing");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    reports::StagedDocuments staged;
    read([&](db::Session& s) {
        const reports::StagingScope scope(staged);
        exported(s);
    });
    ASSERT_EQ(staged.size(), 1u);
    ASSERT_TRUE(QDir(QFileInfo(file).absolutePath()).removeRecursively());
    EXPECT_EQ(business_key([&] { write([&](db::Session& s) { reports::record_staged(s, staged); }); }),
              "errors.export_folder_missing");
    EXPECT_EQ(records(), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));

    EXPECT_EQ(write(exported), file);
    EXPECT_EQ(files_under(data_->path()).join(", ").toStdString(), "exports/liste.xlsx");
    EXPECT_EQ(testing::read_sheet(file).cells.at("A2").text, "Sara");
    EXPECT_EQ(records(), 1);
}

}  // namespace
}  // namespace darsova
