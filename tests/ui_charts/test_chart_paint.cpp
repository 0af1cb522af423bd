// What the painters draw and record, on a painter of their own over a known body: the legend's
// lines, the slots and rows of the bar charts, the ring's slices, geometry and legend rows, in
// both directions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "chart_support.h"
#include "darsova/ui/components/chart_hbar.h"
#include "darsova/ui/components/chart_legend.h"
#include "darsova/ui/components/chart_ring.h"
#include "darsova/ui/components/chart_xy.h"

namespace {

using namespace darsova::ui::components::charts;
using darsova::testing::ink_box;
using darsova::testing::near;

// A white image and a painter set up as the frame hands it to the body painters.
struct Canvas {
    explicit Canvas(bool rtl, QSize size = {800, 500}) : img(size, QImage::Format_ARGB32) {
        img.fill(Qt::white);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        p.setFont(QApplication::font());
        p.setPen(TEXT);
    }
    QImage done() {
        p.end();
        return img;
    }
    QImage img;
    QPainter p;
};

// The font metrics the painters measure with: those of the image they draw on.
QFontMetrics metrics() {
    Canvas canvas(false);
    return canvas.p.fontMetrics();
}

State bars(const QStringList& labels, std::vector<double> values, Kind kind = Kind::Bar) {
    State s;
    s.kind = kind;
    s.labels = labels;
    s.series = {Series{QStringLiteral("T"), std::move(values), QStringLiteral("#2563A8")}};
    return s;
}

State ring_of(const QStringList& labels, std::vector<double> values, bool counts = false) {
    State s = bars(labels, std::move(values), Kind::Pie);
    s.series[0].colors = PALETTE;
    s.series[0].counts = counts;
    s.series[0].slice_pct = true;
    return s;
}

// "L0", "L1"... as many labels as values.
QStringList numbered(size_t n) {
    QStringList labels;
    for (size_t i = 0; i < n; ++i) labels << QStringLiteral("L%1").arg(i);
    return labels;
}

// ---- legend

TEST(ChartLegend, LinesWrapWhenTheNextItemDoesNotFit) {
    const QFontMetrics fm = metrics();
    const double h = fm.height() + 4;
    auto width = [&](const char* name) { return 50.0 + fm.horizontalAdvance(QString::fromLatin1(name)); };
    const double two = width("Alpha") + width("Beta");
    const struct {
        const char* what;
        std::vector<LegendItem> items;
        double area_w;
        double lines;
    } cases[] = {
        {"no item", {}, 300, 1},
        {"all fit", {{"Alpha", "#000000"}, {"Beta", "#000000"}}, two + 1, 1},
        {"third wraps", {{"Alpha", "#000000"}, {"Beta", "#000000"}, {"Gamma", "#000000"}}, two + 1, 2},
        {"first wider than the area stays", {{"Alpha", "#000000"}, {"Beta", "#000000"}}, 10, 2},
    };
    for (const bool rtl : {false, true}) {
        for (const auto& c : cases) {
            Canvas canvas(rtl);
            const double used = paint_legend(canvas.p, QRectF(20, 30, c.area_w, 10), c.items, rtl);
            EXPECT_DOUBLE_EQ(used, c.lines * h) << c.what << (rtl ? " rtl" : " ltr");
            EXPECT_EQ(canvas.p.pen().color(), TEXT) << c.what;
        }
    }
}

// In right-to-left the first item ends at the area's right edge, its marker at the right end.
TEST(ChartLegend, RightToLeftFillsFromTheRightEdge) {
    const std::vector<LegendItem> items = {{"Alpha", "#EF4444"}, {"Beta", "#10B981"}};
    for (const bool rtl : {false, true}) {
        Canvas canvas(rtl);
        paint_legend(canvas.p, QRectF(100, 10, 600, 10), items, rtl);
        const QImage img = canvas.done();
        const QRect red = ink_box(img, img.rect(), [](QRgb c) { return near(c, "#EF4444"); });
        const QRect green = ink_box(img, img.rect(), [](QRgb c) { return near(c, "#10B981"); });
        ASSERT_FALSE(red.isEmpty());
        ASSERT_FALSE(green.isEmpty());
        if (rtl) {
            EXPECT_NEAR(red.right(), 700 - 4, 2);
            EXPECT_LT(green.right(), red.left());
        } else {
            EXPECT_NEAR(red.left(), 100 + 2, 2);
            EXPECT_GT(green.left(), red.right());
        }
    }
}

// ---- vertical bars and lines

TEST(ChartBars, EverySlotIsAHoverTargetOverThePlotHeight) {
    for (const bool rtl : {false, true}) {
        Canvas canvas(rtl);
        std::vector<HitEntry> hit;
        State s = bars({"jan", "fév", "mar", "avr"}, {5, 0, 12.5, 3});
        s.suffix = QStringLiteral(" %");
        const QRectF body(10, 40, 500, 300);
        paint_xy(canvas.p, body, s, rtl, hit);
        ASSERT_EQ(hit.size(), 4u);
        EXPECT_EQ(hit[0].text, QStringLiteral("jan : 5 %"));
        EXPECT_EQ(hit[1].text, QStringLiteral("fév : 0 %"));
        EXPECT_EQ(hit[2].text, QStringLiteral("mar : 12,50 %"));
        const double slot = hit[0].rect.width();
        for (size_t i = 1; i < hit.size(); ++i) {
            EXPECT_DOUBLE_EQ(hit[i].rect.width(), slot);
            // Time runs from the reading side: later slots stand further right, or further left.
            const double dx = hit[i].rect.left() - hit[i - 1].rect.left();
            EXPECT_DOUBLE_EQ(dx, rtl ? -slot : slot);
            EXPECT_DOUBLE_EQ(hit[i].rect.top(), hit[0].rect.top());
        }
        // The first slot touches the value scale's far side: the scale stands where reading starts.
        if (rtl) {
            EXPECT_LT(hit[0].rect.right(), body.right() - 8);
            EXPECT_DOUBLE_EQ(hit[3].rect.left(), body.left());
        } else {
            EXPECT_GT(hit[0].rect.left(), body.left() + 8);
            EXPECT_DOUBLE_EQ(hit[3].rect.right(), body.right());
        }
    }
}

TEST(ChartBars, NothingIsRecordedWithoutRoomOrLabels) {
    const struct {
        const char* what;
        State state;
        QRectF body;
    } cases[] = {
        {"no labels", bars({}, {}), QRectF(0, 0, 500, 300)},
        {"plot under 40 pixels high", bars({"a"}, {1}), QRectF(0, 0, 500, 60)},
        {"plot under 40 pixels wide", bars({"a"}, {1}), QRectF(0, 0, 70, 300)},
        {"lines without labels", bars({}, {}, Kind::Lines), QRectF(0, 0, 500, 300)},
    };
    for (const auto& c : cases) {
        Canvas canvas(false);
        std::vector<HitEntry> hit;
        paint_xy(canvas.p, c.body, c.state, false, hit);
        EXPECT_TRUE(hit.empty()) << c.what;
    }
}

// The bar of a value stands in its own slot, clamped to a fixed top, with the real value in the
// tooltip.
TEST(ChartBars, ABarFillsItsSlotUpToItsValue) {
    for (const bool rtl : {false, true}) {
        Canvas canvas(rtl);
        std::vector<HitEntry> hit;
        State s = bars({"a", "b"}, {50, 150});
        s.vmax = 100;
        paint_xy(canvas.p, QRectF(10, 10, 400, 300), s, rtl, hit);
        const QImage img = canvas.done();
        ASSERT_EQ(hit.size(), 2u);
        EXPECT_EQ(hit[1].text, QStringLiteral("b : 150"));
        const auto blue = [](QRgb c) { return near(c, "#2563A8"); };
        const QRect a = ink_box(img, hit[0].rect.toRect(), blue);
        const QRect b = ink_box(img, hit[1].rect.toRect(), blue);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        EXPECT_NEAR(b.top(), hit[1].rect.top(), 2);  // clamped to the top line
        EXPECT_NEAR(a.height(), b.height() / 2.0, 2);
        EXPECT_NEAR(a.bottom(), b.bottom(), 1);
    }
}

TEST(ChartLines, EachCategoryTipListsEverySeriesThatHasAValue) {
    Canvas canvas(false);
    std::vector<HitEntry> hit;
    State s;
    s.kind = Kind::Lines;
    s.labels = {"09", "10", "11"};
    s.series = {Series{"Encaissements", {1200, 1300.5, 900}, "#10B981"},
                Series{"Dépenses", {400, 500}, "#EF4444", true}};
    paint_xy(canvas.p, QRectF(0, 0, 600, 300), s, false, hit);
    ASSERT_EQ(hit.size(), 3u);
    EXPECT_EQ(hit[0].text, QStringLiteral("09\nEncaissements : 1 200\nDépenses : 400"));
    EXPECT_EQ(hit[1].text, QStringLiteral("10\nEncaissements : 1 300,50\nDépenses : 500"));
    EXPECT_EQ(hit[2].text, QStringLiteral("11\nEncaissements : 900"));
}

// Two series get a legend: the plot, and so every slot, starts below it.
TEST(ChartLines, TheLegendPushesThePlotDown) {
    const QFontMetrics fm = metrics();
    State one;
    one.kind = Kind::Lines;
    one.labels = {"a", "b"};
    one.series = {Series{"x", {1, 2}, "#10B981"}};
    State two = one;
    two.series.push_back(Series{"y", {2, 1}, "#EF4444"});
    Canvas canvas(false);
    std::vector<HitEntry> hit1, hit2;
    paint_xy(canvas.p, QRectF(0, 100, 600, 300), one, false, hit1);
    paint_xy(canvas.p, QRectF(0, 100, 600, 300), two, false, hit2);
    EXPECT_DOUBLE_EQ(hit1[0].rect.top(), 104);
    EXPECT_DOUBLE_EQ(hit2[0].rect.top(), 100 + (fm.height() + 4) + 6);
}

// ---- horizontal bars

TEST(ChartHBars, RowsAreAtMostThirtyPixelsAndSpanTheBody) {
    const struct {
        qsizetype rows;
        double body_h;
        double row;
    } cases[] = {{2, 200, 30}, {40, 200, 5}, {4, 100, 25}};
    for (const bool rtl : {false, true}) {
        for (const auto& c : cases) {
            QStringList labels;
            std::vector<double> values;
            for (qsizetype i = 0; i < c.rows; ++i) {
                labels << QStringLiteral("N%1").arg(i);
                values.push_back(double(i));
            }
            Canvas canvas(rtl);
            std::vector<HitEntry> hit;
            const QRectF body(10, 20, 500, c.body_h);
            paint_hbar(canvas.p, body, bars(labels, values, Kind::HBar), rtl, hit);
            ASSERT_EQ(hit.size(), size_t(c.rows));
            for (size_t i = 0; i < hit.size(); ++i) {
                EXPECT_EQ(hit[i].rect, QRectF(10, 20 + double(i) * c.row, 500, c.row)) << c.rows << " " << i;
            }
        }
    }
}

TEST(ChartHBars, TipsHoldTheWholeLabelAndTheRealValue) {
    Canvas canvas(false);
    std::vector<HitEntry> hit;
    const QString long_name = QStringLiteral("Deuxième année du baccalauréat, sciences mathématiques");
    State s = bars({long_name, "B", "C"}, {120, 7, 3, 99}, Kind::HBar);
    s.vmax = 100;
    s.suffix = QStringLiteral(" %");
    paint_hbar(canvas.p, QRectF(0, 0, 400, 200), s, false, hit);
    ASSERT_EQ(hit.size(), 3u);  // the value without a label draws no row
    EXPECT_EQ(hit[0].text, long_name + QStringLiteral(" : 120 %"));
    EXPECT_EQ(hit[2].text, QStringLiteral("C : 3 %"));

    std::vector<HitEntry> none;
    paint_hbar(canvas.p, QRectF(0, 0, 400, 200), bars({}, {}, Kind::HBar), false, none);
    EXPECT_TRUE(none.empty());
}

// Bars grow from the label side: in left-to-right their left ends line up, in right-to-left their
// right ends; values 3, 7 and 12 on the automatic scale of 20 measure 15, 35 and 60 %. A negative
// value draws no bar over the label column.
TEST(ChartHBars, BarsGrowFromTheReadingSide) {
    for (const bool rtl : {false, true}) {
        Canvas canvas(rtl);
        std::vector<HitEntry> hit;
        paint_hbar(canvas.p, QRectF(0, 0, 600, 120), bars({"a", "b", "c", "d"}, {3, 7, 12, -4}, Kind::HBar),
                   rtl, hit);
        const QImage img = canvas.done();
        const auto blue = [](QRgb c) { return near(c, "#2563A8", 10); };
        std::vector<QRect> bar;
        for (const auto& h : hit) bar.push_back(ink_box(img, h.rect.toRect(), blue));
        ASSERT_EQ(bar.size(), 4u);
        EXPECT_TRUE(bar[3].isEmpty());
        const double w12 = bar[2].width();
        EXPECT_NEAR(bar[0].width() / w12, 15.0 / 60.0, 0.03);
        EXPECT_NEAR(bar[1].width() / w12, 35.0 / 60.0, 0.03);
        for (int i = 0; i < 2; ++i) {
            if (rtl) {
                EXPECT_NEAR(bar[size_t(i)].right(), bar[2].right(), 1);
            } else {
                EXPECT_NEAR(bar[size_t(i)].left(), bar[2].left(), 1);
            }
        }
        // The label column is on the reading side of the bars.
        const QRect label = ink_box(img, hit[0].rect.toRect(), darsova::testing::dark);
        ASSERT_FALSE(label.isEmpty());
        if (rtl) {
            EXPECT_GT(label.right(), bar[2].right());
        } else {
            EXPECT_LT(label.left(), bar[2].left());
        }
    }
}

// The value column is as wide as the widest value: a large count is not cut at the body's edge.
TEST(ChartHBars, TheWidestValueFits) {
    Canvas canvas(false);
    std::vector<HitEntry> hit;
    const QRectF body(0, 0, 500, 100);
    paint_hbar(canvas.p, body, bars({"a", "b"}, {1234567, 5}, Kind::HBar), false, hit);
    const QImage img = canvas.done();
    // The track's end, found along the middle of the second row (its bar is short).
    const QRect row = hit[1].rect.toRect();
    const int mid = row.center().y();
    int x = 0;
    while (x < img.width() && !near(img.pixel(x, mid), "#EEF1F4", 3)) ++x;
    while (x < img.width() && near(img.pixel(x, mid), "#EEF1F4", 3)) ++x;
    const QRect top = hit[0].rect.toRect();
    const QRect value = ink_box(img, QRect(x + 1, top.top(), img.width(), top.height()),
                                [](QRgb c) { return qGray(c) < 200; });
    ASSERT_FALSE(value.isEmpty());
    EXPECT_LE(value.right(), body.right());
    EXPECT_GE(value.left(), x + 2);
}

// ---- ring

TEST(ChartRing, SlicesRunClockwiseFromTwelveOClock) {
    const struct {
        std::vector<double> values;
        std::vector<SliceRecord> slices;
    } cases[] = {
        {{3, 1}, {{0, 90.0, -270.0}, {1, -180.0, -90.0}}},
        {{1, 255}, {{0, 90.0, -22 / 16.0}, {1, 90.0 - 22 / 16.0, -5738 / 16.0}}},
        {{2, -1, 2}, {{0, 90.0, -180.0}, {2, -90.0, -180.0}}},
        {{0, 0}, {}},
        {{}, {}},
    };
    for (const bool rtl : {false, true}) {
        for (const auto& c : cases) {
            Canvas canvas(rtl);
            RingRecords ring;
            std::vector<HitEntry> hit;
            paint_ring(canvas.p, QRectF(0, 0, 600, 300), ring_of(numbered(c.values.size()), c.values), rtl,
                       std::nullopt, ring, hit);
            EXPECT_EQ(ring.slices, c.slices) << c.values.size();
            EXPECT_TRUE(ring.geom);
            EXPECT_EQ(hit.size(), c.values.size());
        }
    }
}

TEST(ChartRing, TipsGiveValueAndShare) {
    const struct {
        const char* what;
        std::vector<double> values;
        bool counts;
        std::vector<QString> legend;
    } cases[] = {
        {"counts", {1250, 50}, true, {"L0 : 1250 (96 %)", "L1 : 50 (4 %)"}},
        {"amounts",
         {450, 1350},
         false,
         {QString::fromUtf8("L0 : 450,00 DH (25 %)"), QString::fromUtf8("L1 : 1\u00a0350,00 DH (75 %)")}},
        {"negative share against the positive total",
         {2, -1, 2},
         true,
         {"L0 : 2 (50 %)", "L1 : -1 (-25 %)", "L2 : 2 (50 %)"}},
        {"nothing positive", {0, 0}, true, {"L0 : 0 (0 %)", "L1 : 0 (0 %)"}},
        {"halves to even", {1, 1, 6}, true, {"L0 : 1 (12 %)", "L1 : 1 (12 %)", "L2 : 6 (75 %)"}},
    };
    for (const auto& c : cases) {
        Canvas canvas(false);
        RingRecords ring;
        std::vector<HitEntry> hit;
        paint_ring(canvas.p, QRectF(0, 0, 600, 300), ring_of(numbered(c.values.size()), c.values, c.counts),
                   false, std::nullopt, ring, hit);
        ASSERT_EQ(hit.size(), c.legend.size()) << c.what;
        for (size_t i = 0; i < hit.size(); ++i) {
            EXPECT_EQ(hit[i].text, c.legend[i]) << c.what;
            const auto slice = ring.slice_text.find(int(i));
            if (c.values[i] > 0) {
                ASSERT_NE(slice, ring.slice_text.end()) << c.what;
                EXPECT_EQ(slice->second, c.legend[i]) << c.what;
            } else {
                EXPECT_EQ(slice, ring.slice_text.end()) << c.what;
            }
        }
    }
}

// A body 600 x 300 with short texts: a ring of 214 pixels 44 pixels from the edge away from the
// legend, the legend column 14 pixels from the ring (328 wide), or 44 when the shares stand beside
// the slices (298 wide), on the other side.
TEST(ChartRing, RingAndLegendChangeSidesInRightToLeft) {
    for (const bool slice_pct : {false, true}) {
        for (const bool rtl : {false, true}) {
            Canvas canvas(rtl);
            RingRecords ring;
            std::vector<HitEntry> hit;
            const QRectF body(20, 50, 600, 300);
            State s = ring_of({"A", "B"}, {3, 1}, true);
            s.series[0].slice_pct = slice_pct;
            paint_ring(canvas.p, body, s, rtl, std::nullopt, ring, hit);
            ASSERT_TRUE(ring.geom);
            EXPECT_DOUBLE_EQ(ring.geom->r_out, 107);
            EXPECT_DOUBLE_EQ(ring.geom->r_in, 214 * 0.22);
            EXPECT_DOUBLE_EQ(ring.geom->cy, 200);
            ASSERT_EQ(hit.size(), 2u);
            const double gap = slice_pct ? 44 : 14;
            EXPECT_DOUBLE_EQ(hit[0].rect.width(), 600 - 44 - 214 - gap);
            if (rtl) {
                EXPECT_DOUBLE_EQ(ring.geom->cx, 620 - 44 - 107);
                EXPECT_DOUBLE_EQ(hit[0].rect.left(), 20);
            } else {
                EXPECT_DOUBLE_EQ(ring.geom->cx, 20 + 44 + 107);
                EXPECT_DOUBLE_EQ(hit[0].rect.left(), 20 + 44 + 214 + gap);
            }
            EXPECT_DOUBLE_EQ(hit[1].rect.top() - hit[0].rect.top(), hit[0].rect.height());
        }
    }
}

// The legend block reads as one: the value and the share start where the label starts; the
// shares written beside the slices stay clear of it.
TEST(ChartRing, LegendValuesStandUnderTheirLabel) {
    for (const bool rtl : {false, true}) {
        Canvas canvas(rtl);
        RingRecords ring;
        std::vector<HitEntry> hit;
        paint_ring(canvas.p, QRectF(0, 0, 700, 300), ring_of({"Garçons", "Filles"}, {1250, 980}, true), rtl,
                   std::nullopt, ring, hit);
        const QImage img = canvas.done();
        const QRectF row = hit[0].rect;
        const QFontMetrics fm = metrics();
        const auto band = [&](double top, double h) {
            return ink_box(img, QRectF(row.left(), top, row.width(), h).toRect(),
                           [](QRgb c) { return near(c, "#1E293B", 40); });
        };
        const QRect label = band(row.top(), fm.height() + 4);
        const QRect value = band(row.top() + fm.height() + 4, fm.height() + 2);
        ASSERT_FALSE(label.isEmpty());
        ASSERT_FALSE(value.isEmpty());
        if (rtl) {
            EXPECT_NEAR(value.right(), label.right(), 3);
        } else {
            EXPECT_NEAR(value.left(), label.left(), 3);
        }
        EXPECT_DOUBLE_EQ(row.height(), 3 * fm.height() + 14);

        // The same ring without labels draws no legend row, only the ring and the shares beside
        // its slices: none of them reaches where the legend rows were.
        Canvas bare(rtl);
        RingRecords ring2;
        std::vector<HitEntry> hit2;
        paint_ring(bare.p, QRectF(0, 0, 700, 300), ring_of({}, {1250, 980}, true), rtl, std::nullopt, ring2,
                   hit2);
        ASSERT_EQ(ring2.geom->cx, ring.geom->cx);
        const QImage shares = bare.done();
        for (const auto& h : hit) {
            EXPECT_TRUE(ink_box(shares, h.rect.toRect(), [](QRgb c) { return qGray(c) < 250; }).isEmpty())
                << (rtl ? "rtl" : "ltr");
        }
    }
}

// Rows that would not fit the body in three lines take two, then one: none is cut off below.
TEST(ChartRing, ManyEntriesStayInsideTheBody) {
    for (const int entries : {4, 8, 10}) {
        for (const bool rtl : {false, true}) {
            QStringList labels;
            std::vector<double> values;
            for (int i = 0; i < entries; ++i) {
                labels << QStringLiteral("Catégorie %1").arg(i);
                values.push_back(1000.0 * (i + 1));
            }
            Canvas canvas(rtl);
            RingRecords ring;
            std::vector<HitEntry> hit;
            const QRectF body(0, 30, 700, 260);
            paint_ring(canvas.p, body, ring_of(labels, values), rtl, std::nullopt, ring, hit);
            ASSERT_EQ(hit.size(), size_t(entries));
            EXPECT_GE(hit.front().rect.top(), body.top()) << entries;
            EXPECT_LE(hit.back().rect.bottom(), body.bottom() + 0.01) << entries;
            const QImage img = canvas.done();
            // The last row's value is drawn within its row.
            const QRect last = ink_box(img, hit.back().rect.toRect(), darsova::testing::dark);
            EXPECT_FALSE(last.isEmpty()) << entries;
        }
    }
}

// Beyond what one column of one-line rows holds, the legend runs in columns, then in a smaller
// font; what still cannot be shown ends in one "+N" row whose tip names the rest. Whatever the
// count, every row lies inside the body, apart from the others and the ring, and every entry is
// named by a row or by the last row's tip.
TEST(ChartRing, ALongLegendFitsTheBodyInColumns) {
    for (const int entries : {12, 16, 30, 80}) {
        for (const bool rtl : {false, true}) {
            QStringList labels;
            std::vector<double> values;
            for (int i = 0; i < entries; ++i) {
                labels << QStringLiteral("Niveau %1").arg(i);
                values.push_back(10.0 + i);
            }
            Canvas canvas(rtl);
            RingRecords ring;
            std::vector<HitEntry> hit;
            const QRectF body(0, 30, 600, 260);
            paint_ring(canvas.p, body, ring_of(labels, values, true), rtl, std::nullopt, ring, hit);
            ASSERT_TRUE(ring.geom);
            ASSERT_FALSE(hit.empty());
            const QRectF circle(ring.geom->cx - ring.geom->r_out, ring.geom->cy - ring.geom->r_out,
                                2 * ring.geom->r_out, 2 * ring.geom->r_out);
            QString named;
            for (size_t i = 0; i < hit.size(); ++i) {
                const QRectF& r = hit[i].rect;
                EXPECT_TRUE(body.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r)) << entries << " row " << i;
                EXPECT_FALSE(r.intersects(circle)) << entries << " row " << i;
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(r.adjusted(0.5, 0.5, -0.5, -0.5).intersects(hit[j].rect))
                        << entries << " " << i;
                named += hit[i].text + u'\n';
            }
            for (const auto& l : labels)
                EXPECT_TRUE(named.contains(l + QStringLiteral(" : ")) || named.contains(l + u'\n'))
                    << entries << " " << l.toStdString();
            const QImage img = canvas.done();
            EXPECT_FALSE(ink_box(img, hit.back().rect.toRect(), darsova::testing::dark).isEmpty()) << entries;
        }
    }
}

// Too small a body draws no ring and forgets the slices of the ring drawn before, so the pointer
// cannot find a slice that is no longer shown.
TEST(ChartRing, TooSmallABodyForgetsTheOlderRing) {
    Canvas canvas(false);
    RingRecords ring;
    std::vector<HitEntry> hit;
    paint_ring(canvas.p, QRectF(0, 0, 600, 300), ring_of({"A", "B"}, {3, 1}), false, std::nullopt, ring, hit);
    ASSERT_EQ(ring.slices.size(), 2u);
    hit.clear();
    paint_ring(canvas.p, QRectF(0, 0, 251, 300), ring_of({"A", "B"}, {3, 1}), false, std::nullopt, ring, hit);
    EXPECT_TRUE(ring.slices.empty());
    EXPECT_TRUE(ring.slice_text.empty());
    EXPECT_FALSE(ring.geom);
    EXPECT_TRUE(hit.empty());
    paint_ring(canvas.p, QRectF(0, 0, 252, 300), ring_of({"A", "B"}, {3, 1}), false, std::nullopt, ring, hit);
    ASSERT_TRUE(ring.geom);
    EXPECT_DOUBLE_EQ(ring.geom->r_out, 20);
}

// The hovered slice is pulled 4 pixels out along its mid-angle: its colour shows beyond the ring.
TEST(ChartRing, TheHoveredSliceStandsOut) {
    const auto colour_beyond = [](std::optional<int> hover) {
        Canvas canvas(false);
        RingRecords ring;
        std::vector<HitEntry> hit;
        State s = ring_of({"A", "B"}, {3, 1});
        s.series[0].slice_pct = false;
        paint_ring(canvas.p, QRectF(0, 0, 600, 300), s, false, hover, ring, hit);
        const QImage img = canvas.done();
        // Slice 1 spans 9 to 12 o'clock: its mid-angle points up and to the left.
        const double a = 135 * 3.14159265 / 180;
        const double r = ring.geom->r_out + 2.5;
        return img.pixel(int(ring.geom->cx + r * std::cos(a)), int(ring.geom->cy - r * std::sin(a)));
    };
    EXPECT_TRUE(near(colour_beyond(1), "#0D9488", 40));
    EXPECT_FALSE(near(colour_beyond(std::nullopt), "#0D9488", 40));
    EXPECT_FALSE(near(colour_beyond(0), "#0D9488", 40));
}

TEST(ChartRing, TheSliceUnderAPoint) {
    RingRecords ring;
    ring.geom = RingGeom{200, 150, 100, 22};
    ring.slices = {{0, 90.0, -270.0}, {1, -180.0, -90.0}};
    const double mid = 60;  // within the band
    const struct {
        const char* what;
        QPointF pos;
        std::optional<int> slice;
    } cases[] = {
        {"up and left (135)", {200 - mid * 0.7071, 150 - mid * 0.7071}, 1},
        {"straight below (270)", {200, 150 + mid}, 0},
        {"straight left (180), where the two meet", {200 - mid, 150}, 0},
        {"straight above (90)", {200, 150 - mid}, 0},
        {"in the hole", {200, 150 - 21}, std::nullopt},
        {"at the hole's edge", {200, 150 + 22}, 0},
        {"4 pixels beyond the edge", {200 + 104, 150}, 0},
        {"further out", {200 + 104.5, 150}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(slice_at(ring, c.pos), c.slice) << c.what;

    RingRecords whole;
    whole.geom = RingGeom{0, 0, 50, 10};
    whole.slices = {{3, 90.0, -360.0}};
    for (const double deg : {0.0, 45.0, 90.0, 200.0, 359.0}) {
        const double a = deg * 3.14159265 / 180;
        EXPECT_EQ(slice_at(whole, {30 * std::cos(a), -30 * std::sin(a)}), 3) << deg;
    }
    EXPECT_EQ(slice_at(RingRecords{}, {0, 0}), std::nullopt);
}

}  // namespace
