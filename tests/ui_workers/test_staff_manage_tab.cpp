// The staff list of one category: the CIN and the salary are columns only for a user who may see
// staff pay, the export carries exactly the columns shown, the actions follow the permissions and
// the search matches only what the user may see.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/staff/staff_manage_tab.h"
#include "staff_view.h"
#include "support/actors.h"
#include "support/statement_count.h"
#include "workers_support.h"

namespace darsova::testing::workers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::staff::StaffManageTab;

const QString CLEANING = QStringLiteral("SAL_NETTOYAGE");

class StaffManageTabTest : public WorkersScreenTest {
  protected:
    // The second half of rows_for_export is the data rows, the first the column titles. Comparing
    // these means a column the user may not see has to be absent from the data, not merely hidden
    // on screen.
    static std::vector<QStringList> shown(const StaffManageTab& tab) {
        return staff_view(tab).table->rows_for_export().second;
    }
};

// Runs the same list and export once with the pay right and once without. The expected titles and
// first row lose the CIN and the salary together, going from six cells to four, and the file
// written is read back against the same two lists.
TEST_F(StaffManageTabTest, PayColumnsAndTheirExportFollowThePayRight) {
    // Typed in small letters, while the expected row shows AB123: the CIN is listed in capitals.
    add_staff(CLEANING, "ALAMI", "Said", "ab123", "4500");
    add_staff(CLEANING, "BENNANI", "Omar", "CD456");
    add_staff("SAL_SECURITE", "CHAFIK", "Reda", "EF789");  // another category: not listed
    const QString salary = ui::components::fmt_money(Decimal::from_string("4500"));
    struct Case {
        std::set<QString> permissions;
        QStringList headers;
        QStringList first_row;
    };
    for (const Case& c :
         {Case{every_permission(),
               i18n::tr_all({"students.code", "staff.name", "parents.cin", "students.phone", "staff.salary",
                             "common.status"}),
               {"PS-000001", "ALAMI Said", "AB123", "0600000000", salary, i18n::tr("status.ACTIF")}},
          Case{without_staff_pay(),
               i18n::tr_all({"students.code", "staff.name", "students.phone", "common.status"}),
               {"PS-000001", "ALAMI Said", "0600000000", i18n::tr("status.ACTIF")}}}) {
        ScriptedPrompts prompts;
        auto ctx = context(c.permissions);
        StaffManageTab tab(ctx, CLEANING);
        const auto view = staff_view(tab);
        EXPECT_EQ(view.table->rows_for_export().first, c.headers);
        EXPECT_TRUE(shown(tab).empty());  // built without reading
        tab.refresh();
        ASSERT_EQ(shown(tab).size(), 2u);
        EXPECT_EQ(shown(tab)[0], c.first_row);

        // A new folder for each case, so the file read back cannot be one left by the case before.
        QTemporaryDir dir;
        const QString path = dir.filePath("personnel.xlsx");
        // The answer has to be queued before the click that leads to the file prompt.
        prompts.answer_file(path);
        view.btn_export->click();
        // The export finishes in the background; without this wait the file could be read before
        // it is written.
        ui::components::wait_for_background();
        ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
        // The prompt's text ends with the proposed name, which carries the category; the file
        // itself goes to the path answered above.
        EXPECT_TRUE(prompts.calls(PromptKind::SaveFile)[0].text.endsWith("personnel_SAL_NETTOYAGE.xlsx"));
        const auto cells = io::xlsx_reader::read_first_sheet(path);
        // Three rows are the titles and the two cleaners. This is an ASSERT because the first two
        // rows are indexed next.
        ASSERT_EQ(cells.size(), 3u) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
        EXPECT_EQ(QStringList(cells[0].begin(), cells[0].end()), c.headers);
        EXPECT_EQ(QStringList(cells[1].begin(), cells[1].end()), c.first_row);
        EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    }
}

// A button whose right the user lacks is disabled, never hidden; without any staff right the file
// (pay or documents) does not open, by the button or a double click.
TEST_F(StaffManageTabTest, ActionsFollowThePermissions) {
    const Id id = add_staff(CLEANING, "ALAMI", "Said", "AB123");
    struct Case {
        std::set<QString> permissions;
        bool manage, file, sheet, exported;
    };
    // Creating and editing fall with depenses.gerer alone. The file, the sheet and the export
    // outlast the loss of that right or of the pay view, and are refused in the last case, where
    // the pay and documents rights are gone as well.
    for (const Case& c : {
             Case{every_permission(), true, true, true, true},
             Case{without_staff_pay(), true, true, true, true},
             Case{every_permission_but({"depenses.gerer"}), false, true, true, true},
             Case{every_permission_but({"depenses.gerer", "paie_personnel.voir", "paie_personnel.gerer",
                                        "documents.voir", "documents.exporter"}),
                  false, false, false, false},
         }) {
        ScriptedPrompts prompts;
        auto ctx = context(c.permissions);
        StaffManageTab tab(ctx, CLEANING);
        const auto view = staff_view(tab);
        tab.refresh();
        EXPECT_EQ(view.btn_new->isEnabled(), c.manage);
        EXPECT_EQ(view.btn_edit->isEnabled(), c.manage);
        EXPECT_EQ(view.btn_file->isEnabled(), c.file);
        EXPECT_EQ(view.btn_sheet->isEnabled(), c.sheet);
        EXPECT_EQ(view.btn_export->isEnabled(), c.exported);
        for (auto* b : {view.btn_new, view.btn_edit, view.btn_file, view.btn_sheet, view.btn_export})
            EXPECT_FALSE(b->isHidden());
        // Calling open_file directly goes round the disabled button, so the method has to check
        // the right itself. The row is selected first; otherwise an empty list of prompts could
        // just mean that nobody was selected.
        if (!c.file) {
            view.table->select_id(id);
            tab.open_file();  // reached another way: still nothing opens
            EXPECT_TRUE(prompts.calls().empty());
        }
    }
}

// The same text "cd45" finds BENNANI's CIN with the pay right and nothing without it, while name,
// phone and code stay searchable: "07" finds the phones 0722 and 0733. "_" and "%" are taken
// literally, not as SQL wildcards, so "_" finds EL_FASSI alone and "%" finds nobody. Blank text
// filters nothing and leaves all three.
TEST_F(StaffManageTabTest, SearchMatchesTheCinOnlyWithThePayRight) {
    add_staff(CLEANING, "ALAMI", "Said", "AB123", "3000", "0611");
    add_staff(CLEANING, "BENNANI", "Omar", "CD456", "3000", "0722");
    add_staff(CLEANING, "EL_FASSI", "Nadia", "EF789", "3000", "0733");
    struct Case {
        bool pay;
        QString typed;
        int found;
    };
    for (const Case& c :
         {Case{true, "cd45", 1}, Case{false, "cd45", 0}, Case{false, "omar", 1}, Case{false, "07", 2},
          Case{false, "_", 1}, Case{false, "%", 0}, Case{false, "ps-000002", 1}, Case{true, "  ", 3}}) {
        ScriptedPrompts prompts;
        auto ctx = context(c.pay ? every_permission() : without_staff_pay());
        StaffManageTab tab(ctx, CLEANING);
        const auto view = staff_view(tab);
        tab.refresh();
        // Setting the text is enough to filter; no refresh is called before the rows are counted.
        view.search->setText(c.typed);
        EXPECT_EQ(static_cast<int>(shown(tab).size()), c.found) << c.pay << " " << c.typed.toStdString();
    }
}

TEST_F(StaffManageTabTest, StatusFilterAndReloadReadAFixedNumberOfStatements) {
    add_staff(CLEANING, "ALAMI", "Said", "AB123");
    const Id b = add_staff(CLEANING, "BENNANI", "Omar", "CD456");
    write([&](db::Session& s) {
        // Archiving sets both columns, the status and the active flag.
        s.exec("UPDATE PERSONNEL_SALARIE SET statut = 'ARCHIVE', actif = 0 WHERE id = ?", b);
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StaffManageTab tab(ctx, CLEANING);
    const auto view = staff_view(tab);
    // The number of statements for a list of two people, kept as the reference for the longer list
    // below.
    const int two = statements_run([&] { tab.refresh(); });
    EXPECT_EQ(shown(tab).size(), 2u);  // "common.all" lists the archived too
    for (int n = 0; n < 5; ++n)
        add_staff(CLEANING, QStringLiteral("N%1").arg(n), "P", QStringLiteral("C%1").arg(n));
    // Seven people are now listed for the same number of statements, so a query added per row
    // would fail here.
    EXPECT_EQ(statements_run([&] { tab.refresh(); }), two);
    // Choosing a status takes effect at once, without a call to refresh.
    view.status->setCurrentIndex(view.status->findData(QStringLiteral("ARCHIVE")));
    ASSERT_EQ(shown(tab).size(), 1u);
    EXPECT_EQ(shown(tab)[0][1], QStringLiteral("BENNANI Omar"));
}

// The sheet of the selected person is written where the user says, journalled, then opened.
TEST_F(StaffManageTabTest, SheetIsWrittenJournalledAndOpened) {
    const Id id = add_staff(CLEANING, "ALAMI", "Said", "AB123");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StaffManageTab tab(ctx, CLEANING);
    const auto view = staff_view(tab);
    tab.refresh();
    view.btn_sheet->click();  // nobody selected: nothing
    EXPECT_TRUE(prompts.calls().empty());
    view.table->select_id(id);
    QTemporaryDir dir;
    const QString path = dir.filePath("fiche.pdf");
    prompts.answer_file(path);
    view.btn_sheet->click();
    // The sheet, too, is finished in the background, so the file and the journal are checked after
    // this wait.
    ui::components::wait_for_background();
    ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
    EXPECT_TRUE(
        prompts.calls(PromptKind::SaveFile)[0].text.endsWith(QStringLiteral("personnel_PS-000001.pdf")));
    // QFileInfo gives size 0 for a missing file, so this catches both a file never written and an
    // empty one.
    EXPECT_GT(QFileInfo(path).size(), 0) << prompts.texts(PromptKind::Warn).join(' ').toStdString();
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    // The id is bound as a number and cast, because entite_id is compared as text. Exactly one
    // entry is expected: the earlier click with nobody selected must leave none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'IMPRESSION' AND entite = "
                    "'PERSONNEL_SALARIE' AND entite_id = CAST(? AS TEXT)",
                    id),
              1);
}

}  // namespace
}  // namespace darsova::testing::workers_ui
