// The receipts statement tab: an empty period, the four tables and the summary of a period with a
// cancelled payment, the print of the dates shown at that moment, and the print button by
// permission.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/finance/receipts_statement_tab.h"
#include "finance_support.h"
#include "receipts_view.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::fmt_money;
using ui::components::PromptKind;
using ui::finance::ReceiptsTab;
namespace fin = services::finance;

// The rows as lists of cell texts, so that a whole table can be compared in one go, with amounts
// and dates as formatted for the user.
std::vector<QStringList> shown(const ui::components::DataTable& t) {
    return t.rows_for_export().second;
}

class ReceiptsTabTest : public FinanceScreenTest {
  protected:
    // The first right gives access to the statement and the second to its printing, as the clerk
    // with only the first shows in the last test.
    ui::components::AppContext viewer() { return ctx({"finances.voir", "documents.voir"}); }
};

TEST_F(ReceiptsTabTest, AnEmptyPeriodShowsZerosAndEmptyTables) {
    auto c = viewer();
    ReceiptsTab tab(c);
    const auto v = receipts_view(tab);
    tab.refresh();
    // Without any choice by the user, the period runs from 1 January to 10 January 2025, the
    // current day in these tests.
    EXPECT_EQ(v.d1->date(), QDate(2025, 1, 1));
    EXPECT_EQ(v.d2->date(), QDate(2025, 1, 10));
    EXPECT_EQ(v.summary->text(),
              tr("finance.receipts_summary", {{"total", fmt_money(Decimal(0))}, {"n", 0}, {"cancelled", 0}}));
    for (const auto* t : {v.t_mode, v.t_cat, v.t_subj, v.t_day}) EXPECT_TRUE(shown(*t).empty());
}

TEST_F(ReceiptsTabTest, ThePeriodsAmountsByModeCategorySubjectAndDay) {
    const Id sara = pupil("Alaoui", "Sara");
    enrol(sara, {math_a});
    // Enrolling created the January due. Its identifier is read before the trip is added, because
    // the trip has the same pupil and month and this query could then return either one.
    const Id january = *read([&](db::Session& s) {
        return s.scalar<long long>("SELECT id FROM \"ECHEANCES\" WHERE eleve_id = ? AND mois = '2025-01'",
                                   sara);
    });
    const Id trip = due(sara, "2025-01", "50.00", "EXCEPTIONNEL");
    auto o = by_student(sara, QDate(2025, 1, 8));
    o.allocations = plan_of({{january, "300.00"}});
    pay("300.00", o);
    // Dated 3 January, inside the period, so only the cancellation can keep this payment out of
    // the amounts.
    auto t = by_student(sara, QDate(2025, 1, 3));
    t.allocations = plan_of({{trip, "50.00"}});
    const auto cancelled = pay("50.00", t);
    write([&](db::Session& s) { fin::cancel_payment(s, actor, cancelled.id, "Erreur"); });

    auto c = viewer();
    ReceiptsTab tab(c);
    const auto v = receipts_view(tab);
    tab.refresh();
    // The total is 300.00 and not 350.00: the cancelled payment is counted apart, in neither the
    // total nor the number of receipts.
    EXPECT_EQ(v.summary->text(), tr("finance.receipts_summary",
                                    {{"total", fmt_money(Decimal(300))}, {"n", 1}, {"cancelled", 1}}));
    EXPECT_EQ(shown(*v.t_mode),
              (std::vector<QStringList>{{QString::fromUtf8("Espèces"), fmt_money(Decimal(300))}}));
    // The exceptional category has no row, not even one at zero, since its only payment was
    // cancelled.
    EXPECT_EQ(shown(*v.t_cat),
              (std::vector<QStringList>{{tr("finance.cat_SCOLARITE"), fmt_money(Decimal(300))}}));
    EXPECT_EQ(shown(*v.t_subj),
              (std::vector<QStringList>{{QString::fromUtf8("Mathématiques"), fmt_money(Decimal(300))}}));
    // 3 January is missing for the same reason, which leaves 8 January alone.
    EXPECT_EQ(shown(*v.t_day), (std::vector<QStringList>{{"08/01/2025", fmt_money(Decimal(300))}}));
    EXPECT_EQ(v.t_day->model()->rowCount(), 1);
}

// Printing takes the dates in the fields, not those of the statement on show.
TEST_F(ReceiptsTabTest, PrintWritesTheStatementOfTheDatesShownAndOpensIt) {
    auto c = viewer();
    ReceiptsTab tab(c);
    const auto v = receipts_view(tab);
    tab.refresh();
    // The date changes after the last refresh and no other follows, so the tables still hold the
    // period from 1 January. The journal record read below must carry 2024-12-01, the date in the
    // field.
    v.d1->setDate(QDate(2024, 12, 1));
    QTemporaryDir dir;
    const QString file = dir.filePath("etat.pdf");
    // Queued before the click, which asks for the file at once and leaves the building of the
    // document to the background.
    prompts.answer_file(file);
    v.btn_print->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    ASSERT_EQ(prompts.calls(PromptKind::SaveFile).size(), 1u);
    EXPECT_EQ(prompts.calls(PromptKind::SaveFile)[0].text,
              QDir(config::data_dir()).filePath(QStringLiteral("exports/etat_recettes.pdf")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    // Read only after the wait, once the task has finished. The details are compared as text, so
    // the order of the keys and the spacing count too.
    EXPECT_EQ(*read([](db::Session& s) {
        return s.scalar<QString>(
            "SELECT details FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION' AND entite = 'PAIEMENTS'");
    }),
              R"({"document": "recettes", "du": "2024-12-01", "au": "2025-01-10"})");

    // Seeing finances without seeing documents leaves the print button disabled from construction,
    // with no refresh needed.
    auto clerk = ctx({"finances.voir"});
    ReceiptsTab limited(clerk);
    EXPECT_FALSE(receipts_view(limited).btn_print->isEnabled());
}

}  // namespace
}  // namespace darsova::testing
