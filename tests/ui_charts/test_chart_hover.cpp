// The widget under the pointer: tooltips of bars, rows, categories and ring slices, always shown
// as plain text, the slice under the pointer pulled out, and the same targets in right-to-left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolTip>
#include <functional>

#include "chart_support.h"
#include "darsova/ui/components/charts.h"
#include "support/screens/screen_events.h"

namespace {

using namespace darsova::ui::components;
using namespace darsova::testing;

class ChartHover : public ::testing::Test {
  protected:
    void SetUp() override {
        w.resize(640, 360);
        w.show();
    }
    void TearDown() override {
        QToolTip::hideText();
        eventually([] { return !QToolTip::isVisible(); });
    }
    // The centre of the first hit entry whose text starts with `prefix`.
    QPointF target(const QString& prefix) const {
        for (const auto& h : w.hit())
            if (h.text.startsWith(prefix)) return h.rect.center();
        ADD_FAILURE() << "no target " << prefix.toStdString();
        return {};
    }
    ChartWidget w;
};

// Names reach tooltips from the data: markup in them is shown as typed, never interpreted.
TEST_F(ChartHover, TooltipsArePlainText) {
    const QString names[] = {QStringLiteral("<b>Ali</b> & Co"), QStringLiteral("Groupe <A>"),
                             QStringLiteral("<img src=x>"), QStringLiteral("Salle 1 &amp; 2")};
    for (const auto& name : names) {
        w.set_hbar(QStringLiteral("T"), {name, QStringLiteral("autre")}, {5, 2});
        painted(w);
        move_pointer(w, target(name));
        EXPECT_EQ(shown_tooltip(), name + QStringLiteral(" : 5"));
    }
    // Line breaks of a category tip stay line breaks.
    w.set_lines(
        QStringLiteral("T"), {QStringLiteral("<i>09</i>")},
        {{QStringLiteral("a<b"), {1}, QStringLiteral("#10B981")}, {QStringLiteral("c"), {2}, "#EF4444"}});
    painted(w);
    move_pointer(w, target(QStringLiteral("<i>09</i>")));
    EXPECT_EQ(shown_tooltip(), QStringLiteral("<i>09</i>\na<b : 1\nc : 2"));
}

// The bar drawn nearest the start of reading is the first category, in both directions, and
// pointing at its pixels names it.
TEST_F(ChartHover, TheBarUnderThePointerInBothDirections) {
    for (const char* lang : {"fr", "ar"}) {
        InterfaceLanguage language(QString::fromLatin1(lang));
        w.set_bar(QStringLiteral("T"), {"jan", "fév", "mar"}, {30, 10, 20}, QStringLiteral("#8B5CF6"));
        const QImage img = painted(w);
        const QRect bars = ink_box(img, img.rect(), [](QRgb c) { return near(c, "#8B5CF6", 8); });
        ASSERT_FALSE(bars.isEmpty()) << lang;
        const bool rtl = QString::fromLatin1(lang) == QStringLiteral("ar");
        // First bar: its outer edge is the one on the reading side.
        const int x = rtl ? bars.right() - 2 : bars.left() + 2;
        move_pointer(w, QPointF(x, bars.bottom() - 2));
        EXPECT_EQ(shown_tooltip(), QStringLiteral("jan : 30")) << lang;
        // Third bar: at the other end.
        move_pointer(w, QPointF(rtl ? bars.left() + 2 : bars.right() - 2, bars.bottom() - 2));
        EXPECT_EQ(shown_tooltip(), QStringLiteral("mar : 20")) << lang;
    }
}

TEST_F(ChartHover, TheRowUnderThePointerOverLabelTrackOrValue) {
    for (const char* lang : {"fr", "ar"}) {
        InterfaceLanguage language(QString::fromLatin1(lang));
        w.set_hbar(QStringLiteral("T"), {"CP", "CE1"}, {4, 8});
        painted(w);
        ASSERT_EQ(w.hit().size(), 2u);
        const QRectF row = w.hit()[1].rect;
        for (const double fx : {0.02, 0.5, 0.98}) {
            move_pointer(w, QPointF(row.left() + row.width() * fx, row.center().y()));
            EXPECT_EQ(shown_tooltip(), QStringLiteral("CE1 : 8")) << lang << " " << fx;
        }
    }
}

// Over a ring: the slice under the pointer is remembered (and drawn out), its tip shown; the
// hole hides the tip and forgets the slice; leaving the widget forgets it too.
TEST_F(ChartHover, TheSliceUnderThePointer) {
    for (const char* lang : {"fr", "ar"}) {
        InterfaceLanguage language(QString::fromLatin1(lang));
        w.set_pie(QStringLiteral("T"), {"Filles", "Garçons"}, {3, 1}, {}, true);
        painted(w);
        ASSERT_TRUE(w.ring().geom) << lang;
        const auto g = *w.ring().geom;
        const double r = (g.r_in + g.r_out) / 2;
        // Just right of 12 o'clock is the start of the first slice, in both directions.
        move_pointer(w, QPointF(g.cx + 3, g.cy - r));
        EXPECT_EQ(w.hover(), 0) << lang;
        EXPECT_EQ(shown_tooltip(), QStringLiteral("Filles : 3 (75 %)")) << lang;
        // Up and to the left: the second slice.
        move_pointer(w, QPointF(g.cx - r * 0.7, g.cy - r * 0.7));
        EXPECT_EQ(w.hover(), 1) << lang;
        EXPECT_EQ(shown_tooltip(), QStringLiteral("Garçons : 1 (25 %)")) << lang;
        // The ring is on the side away from its legend: the right in Arabic.
        EXPECT_EQ(g.cx > w.width() / 2.0, QString::fromLatin1(lang) == QStringLiteral("ar")) << lang;

        move_pointer(w, QPointF(g.cx, g.cy));
        EXPECT_FALSE(w.hover()) << lang;
        EXPECT_TRUE(eventually([] { return !QToolTip::isVisible(); })) << lang;

        move_pointer(w, QPointF(g.cx - r * 0.7, g.cy - r * 0.7));
        ASSERT_EQ(w.hover(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&w, &leave);
        EXPECT_FALSE(w.hover()) << lang;
    }
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The pointer repaints only when the slice under it changes: moving within a slice, over bars or
// leaving with no slice out costs no paint.
TEST_F(ChartHover, OnlyAChangeOfSliceRepaints) {
    w.set_pie(QStringLiteral("T"), {"A", "B"}, {3, 1}, {}, true);
    settle();
    ASSERT_TRUE(w.ring().geom);
    const auto g = *w.ring().geom;
    const double r = (g.r_in + g.r_out) / 2;
    PaintCounter counter(&w);
    const auto paints_after = [&](const std::function<void()>& act) {
        counter.paints = 0;
        act();
        settle();
        return counter.paints;
    };
    EXPECT_EQ(paints_after([&] { move_pointer(w, QPointF(g.cx + r, g.cy)); }), 1);      // onto slice 0
    EXPECT_EQ(paints_after([&] { move_pointer(w, QPointF(g.cx, g.cy + r)); }), 0);      // still slice 0
    EXPECT_EQ(paints_after([&] { move_pointer(w, QPointF(g.cx - r, g.cy - 5)); }), 1);  // onto slice 1
    QEvent leave(QEvent::Leave);
    EXPECT_EQ(paints_after([&] { QApplication::sendEvent(&w, &leave); }), 1);
    EXPECT_EQ(paints_after([&] { QApplication::sendEvent(&w, &leave); }), 0);

    w.set_hbar(QStringLiteral("T"), {"CP", "CE1"}, {4, 8});
    settle();
    EXPECT_EQ(paints_after([&] {
                  move_pointer(w, w.hit()[0].rect.center());
                  move_pointer(w, w.hit()[1].rect.center());
              }),
              0);
}

// A ring's legend rows are targets too, with the slice's text.
TEST_F(ChartHover, LegendRowsOfTheRingShowTheirValue) {
    w.set_pie(QStringLiteral("T"), {"Oui", "Non"}, {0, 5}, {}, true);
    painted(w);
    move_pointer(w, target(QStringLiteral("Oui")));
    EXPECT_FALSE(w.hover());
    EXPECT_EQ(shown_tooltip(), QStringLiteral("Oui : 0 (0 %)"));
}

TEST_F(ChartHover, NothingToPointAtHidesTheTip) {
    w.set_hbar(QStringLiteral("T"), {"CP"}, {4});
    painted(w);
    move_pointer(w, w.hit()[0].rect.center());
    ASSERT_FALSE(shown_tooltip().isEmpty());
    w.set_message(QStringLiteral("T"), QStringLiteral("Aucune donnée"));
    painted(w);
    EXPECT_TRUE(w.hit().empty());
    move_pointer(w, QPointF(w.width() / 2.0, w.height() / 2.0));
    EXPECT_TRUE(eventually([] { return !QToolTip::isVisible(); }));
}

}  // namespace
