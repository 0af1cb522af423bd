// The drivers tab: what each user sees and may do, what the search matches, and the export of the
// rows as shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/drivers/drivers_tab.h"
#include "drivers_support.h"
#include "drivers_view.h"
#include "support/actors.h"
#include "support/statement_count.h"

namespace darsova::testing::drivers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::drivers::DriversTab;

// Shared by the search, column and button tests: each right but the one that opens the CIN and the
// licence data, so a difference from the full set can only come from that right.
const std::set<QString> WITHOUT_SENSITIVE = every_permission_but({"chauffeurs.donnees_sensibles"});

class DriversTabTest : public DriverScreenTest {
  protected:
    // The exported pair holds the headers first and the rows second. This reads what the table
    // holds at that moment, so a driver added to the database shows up only after the tab has
    // reloaded.
    static std::vector<QStringList> shown(const DriversTab& tab) {
        return drivers_view(tab).table->rows_for_export().second;
    }
};

// Without "chauffeurs.donnees_sensibles" the CIN column does not exist, the licence cells stay
// empty, and the export carries exactly the columns shown.
TEST_F(DriversTabTest, SensitiveColumnsAndTheirExportFollowTheRight) {
    const Id alami = add_driver("ALAMI", "Said", "AB123");
    add_driver("BENNANI", "Omar", "CD456");
    // Given as D then B while the expected cell is "B, D": the cell must not simply echo the order
    // passed in.
    add_permit(alami, "P-1", {category("D"), category("B")}, QDate(2027, 5, 31));
    struct Case {
        std::set<QString> permissions;
        QStringList headers;
        QStringList first_row;
    };
    const QStringList base_after_cin = i18n::tr_all(
        {"students.phone", "students.district", "drivers.categories", "drivers.expires", "common.status"});
    // The CIN comes third, which makes eight columns against seven without it. The licence headers
    // stay in both lists; without the right only their cells are blank.
    const QStringList with_cin =
        i18n::tr_all({"students.code", "parents.name", "parents.cin"}) + base_after_cin;
    const QStringList without_cin = i18n::tr_all({"students.code", "parents.name"}) + base_after_cin;
    for (const Case& c :
         {Case{every_permission(),
               with_cin,
               {"CH-0001", "ALAMI Said", "AB123", "0600000000", "", "B, D", "31/05/2027",
                i18n::tr("status.ACTIF")}},
          Case{WITHOUT_SENSITIVE,
               without_cin,
               {"CH-0001", "ALAMI Said", "0600000000", "", "", "", i18n::tr("status.ACTIF")}}}) {
        // New prompts for each case, so the counts below start at zero and one save prompt is
        // expected per pass.
        ScriptedPrompts prompts;
        auto ctx = context(c.permissions);
        DriversTab tab(ctx);
        const auto view = drivers_view(tab);
        EXPECT_EQ(view.table->rows_for_export().first, c.headers);  // built without reading
        EXPECT_TRUE(shown(tab).empty());
        tab.refresh();
        ASSERT_EQ(shown(tab).size(), 2u);
        EXPECT_EQ(shown(tab)[0], c.first_row);

        QTemporaryDir dir;
        const QString path = dir.filePath("chauffeurs.xlsx");
        // The answer has to be queued before the click, because the click is what asks for the
        // path.
        prompts.answer_file(path);
        view.btn_export->click();
        // The workbook is written in the background; without this wait the checks below could run
        // before the file is there.
        ui::components::wait_for_background();
        ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
        // The recorded text is the path the prompt proposed, not the one answered: the file itself
        // goes to the temporary folder.
        EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
                  QDir(config::data_dir()).filePath(QStringLiteral("exports/chauffeurs.xlsx")));
        const auto cells = io::xlsx_reader::read_first_sheet(path);
        // One header line plus the two drivers.
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(QStringList(cells[0].begin(), cells[0].end()), c.headers);
        EXPECT_EQ(QStringList(cells[1].begin(), cells[1].end()), c.first_row);
        EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    }
}

// The search narrows the rows read: a CIN is found only by a user who may see it, and "%" or "_"
// are plain characters.
TEST_F(DriversTabTest, SearchMatchesTheCinOnlyWithTheRightAndTakesWildcardsLiterally) {
    add_driver("ALAMI", "Said", "AB123", "0611");
    add_driver("BENNANI", "Omar", "CD456", "0722");
    // The only name with an underscore, so "_" must find one row; taken as a wildcard it would
    // match all three.
    add_driver("EL_FASSI", "Nadia", "EF789", "0733");
    struct Case {
        bool sensitive;
        QString typed;
        int found;
    };
    // "cd45" finds CD456 whatever the case of the letters, and "07" finds the two phones 0722 and
    // 0733. "ALAMI Said" finds nothing although the name cell shows exactly that text, and blanks
    // alone leave all three rows.
    for (const Case& c :
         {Case{true, "cd45", 1}, Case{false, "cd45", 0}, Case{false, "omar", 1}, Case{false, "07", 2},
          Case{false, "_", 1}, Case{false, "%", 0}, Case{false, "ALAMI Said", 0}, Case{true, "  ", 3}}) {
        ScriptedPrompts prompts;
        auto ctx = context(c.sensitive ? every_permission() : WITHOUT_SENSITIVE);
        DriversTab tab(ctx);
        const auto view = drivers_view(tab);
        tab.refresh();
        // Changing the text must narrow the rows by itself and at once: no reload or wait comes
        // before they are counted.
        view.search->setText(c.typed);
        EXPECT_EQ(static_cast<int>(shown(tab).size()), c.found)
            << c.sensitive << " " << c.typed.toStdString();
    }
}

TEST_F(DriversTabTest, ActionsFollowThePermissions) {
    struct Case {
        std::set<QString> permissions;
        bool create_edit, pay, full, exported;
    };
    // Losing the sensitive right blocks creating and editing but not the driver file, which locks
    // its own tabs. The last case still holds "paie_chauffeurs.voir" and yet expects the pay
    // button off, so that right alone is not enough.
    for (const Case& c :
         {Case{every_permission(), true, true, true, true}, Case{WITHOUT_SENSITIVE, false, true, true, true},
          Case{every_permission_but({"paie_chauffeurs.voir"}), true, false, true, true},
          Case{every_permission_but({"chauffeurs.voir", "documents.exporter"}), true, false, false, false}}) {
        ScriptedPrompts prompts;
        auto ctx = context(c.permissions);
        DriversTab tab(ctx);
        const auto view = drivers_view(tab);
        // The tab is never refreshed here and no row is selected, so the button states must follow
        // from the permissions alone.
        EXPECT_EQ(view.btn_new->isEnabled(), c.create_edit);
        EXPECT_EQ(view.btn_edit->isEnabled(), c.create_edit);
        EXPECT_EQ(view.btn_pay->isEnabled(), c.pay);
        EXPECT_EQ(view.btn_file->isEnabled(), c.full);
        EXPECT_EQ(view.btn_export->isEnabled(), c.exported);
        EXPECT_FALSE(view.btn_sheet->isHidden());
    }
}

// The sheet of the selected driver is written where the user says, journalled, then opened.
TEST_F(DriversTabTest, DriverSheetIsWrittenJournalledAndOpened) {
    const Id id = add_driver("ALAMI", "Said", "AB123");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    DriversTab tab(ctx);
    const auto view = drivers_view(tab);
    tab.refresh();
    view.btn_sheet->click();  // no driver selected: nothing
    EXPECT_TRUE(prompts.calls().empty());
    // Works only because the refresh above loaded the rows; the selection is made by the driver's
    // identifier, not by row position.
    view.table->select_id(id);
    QTemporaryDir dir;
    const QString path = dir.filePath("fiche.pdf");
    prompts.answer_file(path);
    view.btn_sheet->click();
    ui::components::wait_for_background();
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
    EXPECT_TRUE(
        prompts.calls(PromptKind::SaveFile)[0].text.endsWith(QStringLiteral("chauffeur_CH-0001.pdf")));
    // The size is 0 for a missing file as well as an empty one, so this one check covers both.
    EXPECT_TRUE(QFileInfo(path).size() > 0) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    ASSERT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    // The identifier is bound as a number, and the cast makes the comparison one of text.
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'IMPRESSION' AND entite_id = CAST(? AS TEXT)",
            id),
        1);
}

// The list is read in a fixed number of statements whatever the number of drivers, licences and
// districts: never a query per driver.
TEST_F(DriversTabTest, ReloadReadsTheSameStatementsWhateverTheDrivers) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    DriversTab tab(ctx);
    // Each driver brings a licence with two categories, so a query per driver or per licence would
    // raise the count.
    const auto add = [&](int n) {
        const Id id = add_driver(QStringLiteral("N%1").arg(n), "P", QStringLiteral("C%1").arg(n));
        add_permit(id, QStringLiteral("P%1").arg(n), {category("B"), category("D")});
    };
    add(1);
    // The baseline is taken with one driver, not none, so reads that need at least one row are
    // counted too. A single query per driver would then give five more statements at six drivers.
    const int one = statements_run([&] { tab.refresh(); });
    for (int n = 2; n <= 6; ++n) add(n);
    EXPECT_EQ(statements_run([&] { tab.refresh(); }), one);
    // Shows that the second reload really brought in the five new drivers, so the equal counts do
    // not come from a list left as it was.
    EXPECT_EQ(shown(tab).size(), 6u);
}

TEST_F(DriversTabTest, StatusFilterReadsOnlyThatStatus) {
    add_driver("ALAMI", "Said", "AB123");
    const Id b = add_driver("BENNANI", "Omar", "CD456");
    write([&](db::Session& s) { s.exec("UPDATE CHAUFFEURS SET statut = 'ARCHIVE' WHERE id = ?", b); });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    DriversTab tab(ctx);
    const auto view = drivers_view(tab);
    tab.refresh();
    EXPECT_EQ(shown(tab).size(), 2u);  // "common.all" lists archived drivers too
    // Looked up by the stored code, not the translated label. The change of index must reload the
    // rows on its own, as no refresh follows.
    view.status->setCurrentIndex(view.status->findData(QStringLiteral("ARCHIVE")));
    ASSERT_EQ(shown(tab).size(), 1u);
    EXPECT_EQ(shown(tab)[0][1], QStringLiteral("BENNANI Omar"));
}

}  // namespace
}  // namespace darsova::testing::drivers_ui
