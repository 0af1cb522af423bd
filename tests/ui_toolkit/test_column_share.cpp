// A list whose columns are wider together than the list: the columns of words give way and elide,
// a column of figures stays whole, no title is cut (two lines when needed), and the list does not
// scroll sideways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <vector>

#include "darsova/ui/components/column_share.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/theme.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui::components;
using darsova::testing::settle;

TEST(ToolkitColumnShare, WidthsGiveWayInProportionDownToTheirFloors) {
    struct Case {
        const char* what;
        std::vector<int> natural, floors;
        int available;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"all fit", {100, 50}, {60, 50}, 200, {100, 50}},
        {"the long one gives more", {300, 100, 80}, {100, 60, 80}, 340, {183, 76, 80}},
        {"half of what is above the floors", {200, 100}, {100, 60}, 230, {150, 80}},
        {"floors too wide", {300, 100}, {150, 90}, 200, {150, 90}},
        {"figures never move", {90, 400}, {90, 90}, 300, {90, 210}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(widths_within(c.natural, c.floors, c.available), c.widths);
    }
}

TEST(ToolkitColumnShare, FiguresAreTextsWithAsManyDigitsAsLetters) {
    for (const char* figures : {"250,00 DH", "05/01/2025", "GR-000001", "0661 22 33 44", "12 %", "1AP1"})
        EXPECT_TRUE(mostly_figures(QString::fromUtf8(figures))) << figures;
    for (const char* words : {"Salle 100", "Mathématiques", "Contrôle de 2025-06 — Groupe B", "1AP", ""})
        EXPECT_FALSE(mostly_figures(QString::fromUtf8(words))) << words;
}

TEST(ToolkitColumnShare, ATitleBreaksAtTheSpaceNearestItsMiddle) {
    EXPECT_EQ(two_line_title(QStringLiteral("Places libres")), QStringLiteral("Places\nlibres"));
    EXPECT_EQ(two_line_title(QStringLiteral("Taux de remplissage")), QStringLiteral("Taux de\nremplissage"));
    EXPECT_EQ(two_line_title(QStringLiteral("Remplissage")), QStringLiteral("Remplissage"));
}

class ToolkitColumnShareTable : public ::testing::Test {
  protected:
    void SetUp() override { qApp->setStyleSheet(darsova::ui::theme::QSS()); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

// The transport groups of a centre in a list narrower than their texts: every column stays in
// the list's width, the fees whole and every title whole, the long names elided.
TEST_F(ToolkitColumnShareTable, ACrowdedListKeepsItsFiguresAndTitlesWholeWithinItsWidth) {
    DataTable table({QStringLiteral("Groupe de transport"), QStringLiteral("Quartier"),
                     QStringLiteral("Capacité"), QStringLiteral("Places libres"),
                     QStringLiteral("Tarif mensuel"), QStringLiteral("Statut")});
    table.resize(560, 300);
    table.show();
    const QString name = QStringLiteral("Groupe_transport_Sidi_Bernoussi_Zenata_0");
    std::vector<TableRow> rows;
    for (int i = 0; i < 6; ++i)
        rows.emplace_back(
            i, std::vector<darsova::i18n::Value>{
                   QStringLiteral("Groupe_transport_Sidi_Bernoussi_Zenata_%1").arg(i),
                   QStringLiteral("Sidi Bernoussi Zenata"), QStringLiteral("30"), QStringLiteral("6"),
                   QStringLiteral("1 250,00 DH"), QStringLiteral("Actif")});
    table.set_rows(rows);
    settle();
    const QHeaderView* header = table.view()->horizontalHeader();
    EXPECT_LE(header->length(), table.view()->viewport()->width());
    const QFontMetrics fm(table.view()->font());
    EXPECT_GE(header->sectionSize(4), fm.horizontalAdvance(QStringLiteral("1 250,00 DH")));
    EXPECT_LT(header->sectionSize(0), fm.horizontalAdvance(name));
    for (int c = 0; c < header->count(); ++c) {
        const QString shown = table.proxy()->headerData(c, Qt::Horizontal).toString();
        int widest = 0;
        for (const QString& line : shown.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        EXPECT_LE(widest, header->sectionSize(c)) << c;
        // What is exported keeps the title on one line.
        EXPECT_FALSE(table.model()->headerData(c, Qt::Horizontal).toString().contains(QLatin1Char('\n')))
            << c;
    }
    // Wide enough again, the columns take their whole texts back and the titles one line.
    table.resize(1400, 300);
    settle();
    EXPECT_GE(header->sectionSize(0), fm.horizontalAdvance(name));
    EXPECT_FALSE(table.proxy()->headerData(3, Qt::Horizontal).toString().contains(QLatin1Char('\n')));
}

// A title's measure is kept between fills, never past a change of what it depends on: a larger
// font widens the section, and only the column sorted by keeps the arrow's room.
TEST_F(ToolkitColumnShareTable, ATitlesMeasureFollowsTheFontAndTheColumnSortedBy) {
    DataTable table({QStringLiteral("Nom de famille"), QStringLiteral("Prénom")});
    table.resize(600, 300);
    table.show();
    table.set_rows({{1, {QStringLiteral("Benali"), QStringLiteral("Sara")}}});
    settle();
    QHeaderView* header = table.view()->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    const int sorted = header->sectionSizeHint(0), unsorted = header->sectionSizeHint(1);
    header->setSortIndicator(1, Qt::AscendingOrder);
    EXPECT_LT(header->sectionSizeHint(0), sorted);
    EXPECT_GT(header->sectionSizeHint(1), unsorted);
    header->setSortIndicator(0, Qt::AscendingOrder);
    EXPECT_EQ(header->sectionSizeHint(0), sorted);

    QFont larger = header->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    header->setFont(larger);
    EXPECT_GT(header->sectionSizeHint(0), sorted);
    EXPECT_GT(header->sectionSizeHint(1), unsorted);
}

}  // namespace
