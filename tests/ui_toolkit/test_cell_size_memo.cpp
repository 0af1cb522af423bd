// A grid's cells measured once per text: every size the memo gives is the one the plain delegate
// measures for that cell under the program's style sheet, for texts seen before or not, with or
// without a check box, and again after the grid's font changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "darsova/ui/components/cell_size_memo.h"
#include "darsova/ui/theme.h"
#include "toolkit_support.h"

namespace {

using darsova::ui::components::CellSizeMemo;

class ToolkitCellSizeMemo : public ::testing::Test {
  protected:
    void SetUp() override { qApp->setStyleSheet(darsova::ui::theme::QSS()); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

// Each column's width as the header fits it to its contents, with the memo or the plain delegate.
std::vector<int> fitted(QTableWidget& table, QAbstractItemDelegate* plain) {
    if (plain) table.setItemDelegate(plain);
    std::vector<int> out;
    for (int c = 0; c < table.columnCount(); ++c) {
        table.resizeColumnToContents(c);
        out.push_back(table.columnWidth(c));
    }
    return out;
}

TEST_F(ToolkitCellSizeMemo, GivesWhatThePlainDelegateMeasures) {
    QTableWidget table(0, 3);
    auto* memo = new CellSizeMemo(&table);
    table.show();
    const QStringList texts = {"Oct 2024", "Alaoui Yassine", "1 250,00 DH", "", "سارة بناني", "Oct 2024"};
    const auto fill = [&](int shift) {
        table.setRowCount(static_cast<int>(texts.size()));
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < 3; ++c) {
                auto* item = new QTableWidgetItem(texts[(r + c + shift) % texts.size()]);
                if (c == 0) item->setCheckState(r % 2 ? Qt::Checked : Qt::Unchecked);
                table.setItem(r, c, item);
            }
    };
    QStyledItemDelegate plain;
    for (const int shift : {0, 1, 2}) {
        SCOPED_TRACE(shift);
        fill(shift);
        table.setItemDelegate(memo);
        const auto remembered = fitted(table, nullptr);
        EXPECT_EQ(fitted(table, memo), remembered);  // measured again from the memo
        EXPECT_EQ(fitted(table, &plain), remembered);
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < 3; ++c) {
                const QModelIndex index = table.model()->index(r, c);
                QStyleOptionViewItem option;
                option.initFrom(&table);
                EXPECT_EQ(memo->sizeHint(option, index), plain.sizeHint(option, index));
            }
        table.setItemDelegate(memo);
    }
    // A larger font: nothing measured before stands.
    QFont larger = table.font();
    larger.setPointSize(larger.pointSize() + 6);
    table.setFont(larger);
    table.setItemDelegate(memo);
    const auto remembered = fitted(table, nullptr);
    EXPECT_EQ(fitted(table, &plain), remembered);
}

}  // namespace
