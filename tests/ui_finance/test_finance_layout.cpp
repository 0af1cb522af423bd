// The cash desk and the unpaid dues under the program's theme, at the window sizes the centre
// uses: the amount fields fit their cells whole, and the unpaid amounts stay in view whatever the
// length of the names beside them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>

#include "darsova/ui/components/background_task.h"
#include "darsova/ui/modules/finance/unpaid_tab.h"
#include "darsova/ui/theme.h"
#include "finance_support.h"
#include "unpaid_view.h"

namespace darsova::testing {
namespace {

using ui::finance::CashTab;
using ui::finance::UnpaidTab;

// Room the window keeps beside a page: the navigation, the page's margins and header.
constexpr int kBesideWidth = 300;
constexpr int kBesideHeight = 220;

class FinanceLayoutTest : public FinanceScreenTest {
  protected:
    void SetUp() override {
        FinanceScreenTest::SetUp();
        ui::theme::apply_theme(*qApp);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        FinanceScreenTest::TearDown();
    }
};

TEST_F(FinanceLayoutTest, TheAmountFieldsFitTheirCells) {
    const Id sara = pupil("Alaoui", "Sara");
    due(sara, "2024-10", "250");
    due(sara, "2024-11", "12500.50");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.resize(1366 - kBesideWidth, 768 - kBesideHeight);
    tab.show();
    tab.refresh();
    tab.select_payer("E", sara);
    settle();
    ASSERT_EQ(desk(tab).table->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const auto* field = tab.spin(r);
        EXPECT_LE(field->sizeHint().width(), desk(tab).table->columnWidth(CashTab::COL_AMOUNT));
        EXPECT_LE(field->sizeHint().height(), desk(tab).table->rowHeight(r));
        // As the cell lays it out, inside the item's padding: the whole amount shows.
        EXPECT_GE(field->width(), field->sizeHint().width());
    }
}

// The grid is refilled in place from one payer to the next: its columns still fit the new texts,
// longer or shorter, and each keeps the way it is sized.
TEST_F(FinanceLayoutTest, TheColumnsFitEachPayersTextsInTurn) {
    const Id short_one = pupil("Bo", "Ali");
    due(short_one, "2024-10", "250", "EXCEPTIONNEL", "Livre");
    const Id long_one = pupil("Benabdelouahed-Zerhouni", "Fatima-Zahra");
    due(long_one, "2024-10", "12500.50", "EXCEPTIONNEL", "Sortie de fin d'annee au musee de la ville");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    QHeaderView* header = desk(tab).table->horizontalHeader();
    const auto modes = [&] {
        std::vector<QHeaderView::ResizeMode> all;
        for (int col = 0; col < header->count(); ++col) all.push_back(header->sectionResizeMode(col));
        return all;
    };
    const auto as_built = modes();
    ASSERT_EQ(as_built[1], QHeaderView::ResizeToContents);  // the student's name
    tab.resize(1600 - kBesideWidth, 1000 - kBesideHeight);
    tab.show();
    tab.refresh();
    std::vector<int> names;
    for (const Id who : {short_one, long_one, short_one}) {
        SCOPED_TRACE(who);
        tab.select_payer("E", who);
        settle();
        ASSERT_EQ(desk(tab).table->rowCount(), 1);
        EXPECT_EQ(modes(), as_built);
        names.push_back(desk(tab).table->columnWidth(1));
        for (int col = 0; col < header->count(); ++col) {
            if (as_built[static_cast<std::size_t>(col)] != QHeaderView::ResizeToContents) continue;
            SCOPED_TRACE(col);
            // As wide as measuring the column's cells and title again makes it.
            const int shown = desk(tab).table->columnWidth(col);
            desk(tab).table->resizeColumnToContents(col);
            EXPECT_EQ(shown, desk(tab).table->columnWidth(col));
        }
    }
    EXPECT_GT(names[1], names[0]);
    EXPECT_EQ(names[2], names[0]);
}

TEST_F(FinanceLayoutTest, TheUnpaidAmountsStayInViewAtBothWindowSizes) {
    for (int i = 0; i < 4; ++i) {
        const Id e =
            pupil("Benabdeljalil El Idrissi Ouazzani", QStringLiteral("Mohammed Amine Yassine %1").arg(i),
                  QStringLiteral("+212 661 22 33 4%1").arg(i));
        link(e,
             guardian("Benabdeljalil El Idrissi Ouazzani", QStringLiteral("Abdelhamid Mustapha %1").arg(i)));
        due(e, "2025-01", "12500.00", "SCOLARITE",
            "Mathématiques et physique-chimie, deuxième année bac sciences");
    }
    auto permissions = billing::kMoneyPermissions;
    permissions.insert({"finances.voir", "documents.voir", "documents.exporter"});
    auto c = ctx(permissions);
    for (const QSize window : {QSize(1600, 1000), QSize(1366, 768)}) {
        SCOPED_TRACE(window.width());
        UnpaidTab tab(c, [](const QString&, std::int64_t) {});
        tab.resize(window.width() - kBesideWidth, window.height() - kBesideHeight);
        tab.show();
        tab.refresh();
        ui::components::wait_for_background();  // the tab reads off the window's thread
        settle();
        ASSERT_EQ(unpaid(tab).table->rows_for_export().second.size(), 4u);
        const auto* header = unpaid(tab).table->view()->horizontalHeader();
        for (const int col : {7, 8, 9})  // net, paid, rest
            EXPECT_LE(header->sectionViewportPosition(col) + header->sectionSize(col),
                      unpaid(tab).table->view()->viewport()->width())
                << col;
    }
}

}  // namespace
}  // namespace darsova::testing
