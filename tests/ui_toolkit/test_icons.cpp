// Navigation icons: drawn when there is no file, recoloured from an SVG file when there is one,
// and cached.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <vector>

#include "darsova/ui/components/icons.h"
#include "darsova/ui/page_registry.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui::components;

QImage image_of(const QIcon& icon) {
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) return {};
    return icon.pixmap(sizes.front()).toImage();
}

class ToolkitIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_icon_dir(dir.path());
    }
    void TearDown() override { set_icon_dir({}); }
    void write_svg(const QString& key, const QByteArray& svg) {
        QFile f(dir.filePath(key + QStringLiteral(".svg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
    }
    QTemporaryDir dir;
};

TEST_F(ToolkitIcons, AKeyWithoutDrawingIsADotInTheRequestedColour) {
    const QImage img = image_of(nav_icon(QStringLiteral("no-drawing-key"), QStringLiteral("#D3E1EF")));
    ASSERT_EQ(img.size(), QSize(44, 44));
    const QColor centre = img.pixelColor(22, 22);  // the hollow centre of the circle
    EXPECT_EQ(centre.alpha(), 0);
    // The circle of 6 units centred in the square: radius 3 units, 5.5 pixels.
    const QColor ring = img.pixelColor(22 + 5, 22);
    EXPECT_EQ(ring.alpha(), 255);
    EXPECT_EQ(ring.rgb(), QColor(QStringLiteral("#D3E1EF")).rgb());
    EXPECT_EQ(img.pixelColor(2, 2).alpha(), 0);
}

// The side bar shows a drawing for every entry, never the dot of a key without one.
TEST_F(ToolkitIcons, EveryNavigationEntryHasItsOwnDrawing) {
    const QImage dot = image_of(nav_icon(QStringLiteral("no-drawing-key"), QStringLiteral("#D3E1EF")));
    std::vector<QImage> seen;
    for (const auto& entry : darsova::ui::NAV) {
        const QImage img = image_of(nav_icon(QString::fromLatin1(entry.key), QStringLiteral("#D3E1EF")));
        EXPECT_NE(img, dot) << entry.key;
        for (const QImage& other : seen) EXPECT_NE(img, other) << entry.key;
        seen.push_back(img);
    }
}

TEST_F(ToolkitIcons, TheSizeDoublesAndTheDrawingFillsTheSquare) {
    const QImage small = image_of(nav_icon(QStringLiteral("dashboard"), QStringLiteral("#112233"), 16));
    ASSERT_EQ(small.size(), QSize(32, 32));
    // Tile corners at 3 and 13 units: the first tile's left edge runs at x = 4 pixels.
    EXPECT_GT(small.pixelColor(4, 10).alpha(), 0);
    EXPECT_EQ(small.pixelColor(9, 9).alpha(), 0);  // inside the first tile, which is not filled
}

TEST_F(ToolkitIcons, AFileReplacesTheDrawingWithCurrentColorRecoloured) {
    write_svg(QStringLiteral("students"),
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
              "<rect x='0' y='0' width='12' height='24' fill='currentColor'/>"
              "<rect x='12' y='0' width='12' height='24' fill='CurrentColor'/></svg>");
    const QImage img = image_of(nav_icon(QStringLiteral("students"), QStringLiteral("#C0392B")));
    ASSERT_EQ(img.size(), QSize(44, 44));
    EXPECT_EQ(img.pixelColor(5, 22).rgb(), QColor(QStringLiteral("#C0392B")).rgb());
    EXPECT_NE(img.pixelColor(38, 22).rgb(),
              QColor(QStringLiteral("#C0392B")).rgb());  // other case: not replaced

    write_svg(QStringLiteral("no-drawing-key"),
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><rect width='24' height='24' "
              "fill='#00FF00'/></svg>");
    EXPECT_EQ(image_of(nav_icon(QStringLiteral("no-drawing-key"), QStringLiteral("#C0392B")))
                  .pixelColor(22, 22)
                  .rgb(),
              QColor(Qt::green).rgb());
}

TEST_F(ToolkitIcons, IconsAreCachedByKeyColourAndSize) {
    const QIcon a = nav_icon(QStringLiteral("finance"), QStringLiteral("#010203"));
    EXPECT_EQ(nav_icon(QStringLiteral("finance"), QStringLiteral("#010203")).cacheKey(), a.cacheKey());
    EXPECT_NE(nav_icon(QStringLiteral("finance"), QStringLiteral("#010204")).cacheKey(), a.cacheKey());
    EXPECT_NE(nav_icon(QStringLiteral("finance"), QStringLiteral("#010203"), 16).cacheKey(), a.cacheKey());

    // A file added later does not change a cached icon.
    write_svg(QStringLiteral("finance"),
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><rect width='24' height='24' "
              "fill='currentColor'/></svg>");
    EXPECT_EQ(nav_icon(QStringLiteral("finance"), QStringLiteral("#010203")).cacheKey(), a.cacheKey());

    // 64 other requests push it out; asked again, it is rebuilt (from the file now).
    for (int i = 0; i < 64; ++i) nav_icon(QStringLiteral("k%1").arg(i), QStringLiteral("#010203"));
    const QIcon rebuilt = nav_icon(QStringLiteral("finance"), QStringLiteral("#010203"));
    EXPECT_NE(rebuilt.cacheKey(), a.cacheKey());
    EXPECT_EQ(image_of(rebuilt).pixelColor(22, 22).rgb(), QColor(QStringLiteral("#010203")).rgb());
}

TEST(ToolkitIconPen, RoundCapsAndJoins) {
    const QPen pen = round_pen(QColor(Qt::red), 3.6);
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_DOUBLE_EQ(pen.widthF(), 3.6);
}

}  // namespace
