// The shared table's cell painter paints every cell as Qt's own delegate does under the program's
// style sheet (texts in French and Arabic, elided or not, selected rows, alternate rows, a disabled
// list), and never a text it laid out before once what the text depends on has changed: a search,
// a language switch, a row edited, a column narrowed, another font, a selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/cell_painter.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/language.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;

const QStringList kTitles = {QStringLiteral("Code"), QStringLiteral("Nom"), QStringLiteral("Quartier"),
                             QStringLiteral("Statut")};

std::vector<TableRow> french_rows() {
    return {
        {1, {"EL-000001", "Bennani Yassine", "Hay Salam", "Actif"}},
        {2, {"EL-000002", "Alaoui Sara", "Centre ville", "Actif"}},
        {3, {"EL-000003", "Benjelloun Mohamed Amine El Idrissi", "Hay Salam", "Archivé"}},
        {4, {"EL-000004", "Chraibi Nour", "", "Actif"}},
    };
}

std::vector<TableRow> arabic_rows() {
    return {
        {5, {"EL-000005", "بناني ياسين", "حي السلام", "نشط"}},
        {6, {"EL-000006", "العلوي سارة بنت محمد الأمين الإدريسي", "وسط المدينة", "مؤرشف"}},
        {7, {"EL-000007", "Bennani ياسين 12", "حي السلام", "نشط"}},
    };
}

// A table as the pages show it, painted by its own painter or by Qt's plain delegate.
struct Shown {
    explicit Shown(bool plain) : table(kTitles) {
        if (plain) table.view()->setItemDelegate(new QStyledItemDelegate(table.view()));
        table.view()->setAlternatingRowColors(true);
        table.resize(640, 260);
        table.show();
    }
    QImage image() {
        QApplication::processEvents();
        return table.view()->grab().toImage();
    }
    DataTable table;
};

// What the live table was brought to, made again on a table that never painted before.
struct State {
    std::vector<TableRow> rows{};
    QString filter{};
    int narrowed = -1;  // a column set to 70 pixels
    int font_points = 0;
    QVariant selected{};
    bool enabled = true;
};

void bring(Shown& shown, const State& state) {
    DataTable& t = shown.table;
    if (state.font_points) {
        QFont font = t.view()->font();
        font.setPointSize(state.font_points);
        t.view()->setFont(font);
    }
    t.set_rows(state.rows);
    if (t.search()->text() != state.filter) t.search()->setText(state.filter);
    if (state.narrowed >= 0) t.view()->setColumnWidth(state.narrowed, 70);
    if (state.selected.isValid()) t.select_id(state.selected);
    t.setEnabled(state.enabled);
}

// How many pixels differ (0 for images of another size: they are told apart by size).
qsizetype differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    qsizetype out = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) out += x.pixel(c, r) != y.pixel(c, r);
    return out;
}

class ToolkitCellPainter : public ::testing::Test {
  protected:
    void SetUp() override { ui::apply_language(*qApp, QStringLiteral("fr")); }
    void TearDown() override { ui::apply_language(*qApp, QStringLiteral("fr")); }
};

struct Look {
    const char* name;
    const char* language;
    State state;
};

TEST_F(ToolkitCellPainter, PaintsEveryCellAsQtsOwnDelegate) {
    const std::vector<Look> looks = {
        {"French", "fr", {.rows = french_rows()}},
        {"French, a row selected", "fr", {.rows = french_rows(), .selected = 2LL}},
        {"French, a column elided", "fr", {.rows = french_rows(), .narrowed = 1}},
        {"French, disabled", "fr", {.rows = french_rows(), .enabled = false}},
        {"Arabic, right to left", "ar", {.rows = arabic_rows()}},
        {"Arabic, elided and selected", "ar", {.rows = arabic_rows(), .narrowed = 1, .selected = 6LL}},
        {"Arabic, a larger font", "ar", {.rows = arabic_rows(), .font_points = 14}},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        ui::apply_language(*qApp, QString::fromLatin1(look.language));
        Shown painted(false), plain(true);
        bring(painted, look.state);
        bring(plain, look.state);
        EXPECT_EQ(differing(painted.image(), plain.image()), 0);
    }
}

// One table taken through a secretary's day; after each step it must look as a table that never
// painted before, brought at once to the same state, and as Qt's plain delegate paints it.
TEST_F(ToolkitCellPainter, NeverPaintsATextLaidOutBeforeAChange) {
    Shown live(false);
    State state{.rows = french_rows()};
    auto edited = french_rows();
    edited[1].values[1] = QStringLiteral("Alaoui Sanae");  // same length, same column widths
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first fill", [&] {}},
        {"a search", [&] { state.filter = QStringLiteral("ben"); }},
        {"the search cleared", [&] { state.filter.clear(); }},
        {"a row edited and the list refreshed", [&] { state.rows = edited; }},
        {"switched to Arabic", [&] { ui::apply_language(*qApp, QStringLiteral("ar")); }},
        {"a search in Arabic", [&] { state.rows = arabic_rows(); }},
        {"a column narrowed", [&] { state.narrowed = 1; }},
        {"a row selected", [&] { state.selected = 6LL; }},
        {"another font", [&] { state.font_points = 13; }},
        {"back to French, the list refreshed",
         [&] {
             ui::apply_language(*qApp, QStringLiteral("fr"));
             state.rows = edited;
             state.selected = 2LL;
         }},
        {"the same search again", [&] { state.filter = QStringLiteral("ben"); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        bring(live, state);
        const QImage now = live.image();
        Shown fresh(false), plain(true);
        bring(fresh, state);
        bring(plain, state);
        EXPECT_EQ(differing(now, fresh.image()), 0);
        EXPECT_EQ(differing(now, plain.image()), 0);
    }
}

// A change of style, font or direction of the view forgets every laid-out text, and so does hiding
// it; a repaint of the same cells lays nothing out again.
TEST_F(ToolkitCellPainter, KeepsItsLayoutsUntilTheViewChanges) {
    Shown shown(false);
    bring(shown, State{.rows = french_rows()});
    shown.image();
    auto* painter = dynamic_cast<CellPainter*>(shown.table.view()->itemDelegate());
    ASSERT_NE(painter, nullptr);
    const qsizetype kept = painter->kept();
    EXPECT_GT(kept, 0);
    shown.image();
    EXPECT_EQ(painter->kept(), kept);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"style sheet",
         [&] { shown.table.view()->setStyleSheet(QStringLiteral("QTableView { color: #202020; }")); }},
        {"font", [&] { shown.table.view()->setFont(QFont(shown.table.view()->font().family(), 15)); }},
        {"direction", [&] { shown.table.view()->setLayoutDirection(Qt::RightToLeft); }},
        {"hidden", [&] { shown.table.hide(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        shown.image();
        ASSERT_GT(painter->kept(), 0);
        change();
        EXPECT_EQ(painter->kept(), 0);
    }
}

}  // namespace
