// A list whose columns are wider together than the list: titles go on two lines first, then the
// columns of names give way and elide, cut at one level, while the columns of figures and of a few
// repeated texts (statuses) stay whole; a cut cell shows its whole text as its tooltip, and the
// list does not scroll sideways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/column_share.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/plain_tooltip.h"
#include "darsova/ui/components/status_texts.h"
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

TEST(ToolkitColumnShare, NamesAreCutToOneLevelTheShorterWhole) {
    struct Case {
        const char* what;
        std::vector<int> needs, floors;
        int room;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"all fit", {100, 50}, {60, 50}, 200, {100, 50}},
        {"the short one whole, the long ones at one level",
         {300, 80, 200},
         {60, 60, 60},
         380,
         {150, 80, 150}},
        {"odd pixels to the first cut", {300, 300}, {60, 60}, 201, {101, 100}},
        {"never below a floor", {300, 300}, {180, 60}, 300, {180, 120}},
        {"floors too wide", {300, 100}, {150, 90}, 200, {150, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(widths_levelled(c.needs, c.floors, c.room), c.widths);
    }
}

// The unpaid list's shape in a narrow list: codes, amounts and the status keep what they need, the
// titles going on two lines before any name is cut; the names take the rest; and only when even a
// few letters of each name leave the list too wide does a status give way, an amount never.
TEST(ToolkitColumnShare, FiguresAndStatusesKeepTheirTextsWhileNamesShareTheRest) {
    //                       texts title two-line fitted not-figures shown
    const ColumnNeed code{80, 60, 60, true, false, true}, pupil{170, 60, 60, false, true, true},
        label{240, 70, 70, false, true, true}, amount{90, 60, 60, true, false, true},
        deadline{90, 110, 70, true, false, true}, status{75, 60, 60, true, true, true};
    const std::vector<ColumnNeed> list{code, pupil, label, amount, deadline, status};
    {
        SCOPED_TRACE("all fit");
        const auto shared = share_columns(list, 900);
        EXPECT_EQ(shared.widths, (std::vector<int>{80, 170, 240, 90, 110, 75}));
        EXPECT_EQ(shared.two_lines, std::vector<bool>(6, false));
    }
    {
        SCOPED_TRACE("a title on two lines, nothing cut");
        const auto shared = share_columns(list, 750);
        EXPECT_EQ(shared.widths[1], 170);
        EXPECT_EQ(shared.widths[2], 240);
        EXPECT_LT(shared.widths[4], 110);
        EXPECT_TRUE(shared.two_lines[4]);
    }
    {
        SCOPED_TRACE("the names cut, the others whole");
        const auto shared = share_columns(list, 600);
        EXPECT_EQ(shared.widths[0], 80);
        EXPECT_EQ(shared.widths[3], 90);
        EXPECT_EQ(shared.widths[4], 90);
        EXPECT_EQ(shared.widths[5], 75);
        EXPECT_EQ(shared.widths[1], 133);
        EXPECT_EQ(shared.widths[2], 132);
    }
    {
        SCOPED_TRACE("even the names' least leaves it too wide");
        const auto shared = share_columns(list, 420);
        EXPECT_EQ(shared.widths[0], 80);
        EXPECT_EQ(shared.widths[3], 90);
        EXPECT_LT(shared.widths[5], 75);
    }
    {
        SCOPED_TRACE("a hidden column takes nothing");
        std::vector<ColumnNeed> hidden = list;
        hidden[2].shown = false;
        EXPECT_EQ(share_columns(hidden, 600).widths[2], 0);
        EXPECT_EQ(share_columns(hidden, 600).widths[1], 170);
    }
}

TEST(ToolkitColumnShare, StatusesAndCategoriesAreTheProgramsOwnWords) {
    for (const QString& word :
         {due_status_text(QStringLiteral("EN_RETARD")), status_text(QStringLiteral("ACTIF")),
          pay_status_text(QStringLiteral("PARTIEL")), darsova::i18n::tr("finance.cat_TRANSPORT")})
        EXPECT_TRUE(is_status_word(word)) << word.toStdString();
    for (const char* name : {"Tahiri Aziz", "Transport TR-01", "Groupe A – 1AP – Mathématiques", ""})
        EXPECT_FALSE(is_status_word(QString::fromUtf8(name))) << name;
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

// The unpaid list of a narrow window: the pupils' names give way, the status and the amounts stay
// whole; a cut name shows itself whole in its tooltip, a whole one has none.
TEST_F(ToolkitColumnShareTable, NamesGiveWayBeforeStatusesAndACutNameIsItsTooltip) {
    DataTable table({QStringLiteral("Élève"), QStringLiteral("Reste"), QStringLiteral("Statut")});
    table.resize(330, 500);
    table.show();
    std::vector<TableRow> rows;
    for (int i = 0; i < 8; ++i)
        rows.emplace_back(
            i, std::vector<darsova::i18n::Value>{
                   QStringLiteral("Benjelloun Mohammed-Amine %1").arg(i), QStringLiteral("1 250,00 DH"),
                   i % 3 ? QStringLiteral("Partiellement payé") : QStringLiteral("En retard")});
    rows.emplace_back(8, std::vector<darsova::i18n::Value>{QStringLiteral("Sara"), QStringLiteral("0,00 DH"),
                                                           QStringLiteral("En retard")});
    table.set_rows(rows);
    settle();
    const QHeaderView* header = table.view()->horizontalHeader();
    const QFontMetrics fm(table.view()->font());
    EXPECT_LE(header->length(), table.view()->viewport()->width());
    EXPECT_GE(header->sectionSize(2), fm.horizontalAdvance(due_status_text(QStringLiteral("PARTIEL"))));
    EXPECT_GE(header->sectionSize(1), fm.horizontalAdvance(QStringLiteral("1 250,00 DH")));
    EXPECT_LT(header->sectionSize(0), fm.horizontalAdvance(QStringLiteral("Benjelloun Mohammed-Amine 0")));

    const auto tooltip_at = [&](int row) {
        const QRect cell = table.view()->visualRect(table.proxy()->index(row, 0));
        QHelpEvent help(QEvent::ToolTip, cell.center(), table.view()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(table.view()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The whole one first: a tooltip hidden stays on screen a moment.
    EXPECT_EQ(tooltip_at(8), QString());
    EXPECT_EQ(tooltip_at(0), plain_tooltip(QStringLiteral("Benjelloun Mohammed-Amine 0")));
    QToolTip::hideText();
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
