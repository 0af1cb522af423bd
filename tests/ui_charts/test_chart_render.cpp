// Every kind of chart rendered in French and in Arabic, written as PNG files to the folder the
// test prints (to be looked at), with the checks a reader of the Arabic charts makes: title and
// labels on the right, time from the right, numbers not reversed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>

#include "chart_support.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/charts.h"
#include "darsova/ui/components/finance_pie.h"
#include "support/screens/named_child.h"
#include "support/screens/screen_events.h"

namespace {

using namespace darsova::ui::components;
using namespace darsova::testing;
using darsova::Decimal;
using darsova::Money;

// One language's wording for the charts. texts() fills it by position and neighbouring fields
// share a type, so swapping or inserting a field without changing both of its brace lists still
// compiles and puts words on the wrong chart.
struct Texts {
    QString title_bar, title_lines, title_hbar, title_rate, title_ring, title_empty, message;
    // Sizes are tied to the values given in charts_shown(): 13 months, 5 levels, 2 genders, in
    // both languages.
    QStringList months, levels, genders;
    QString receipts, expenses, target;
};

Texts texts(bool arabic) {
    if (arabic) {
        // The 13 months run from September to September, so the last one carries a 2 to stay
        // distinct; the French labels use the year for that (09/24, 09/25).
        return {QString::fromUtf8("التلاميذ الجدد حسب الشهر"),
                QString::fromUtf8("المداخيل والمصاريف"),
                QString::fromUtf8("عدد التلاميذ حسب المستوى"),
                QString::fromUtf8("نسبة ملء الأفواج"),
                QString::fromUtf8("التوزيع حسب الجنس"),
                QString::fromUtf8("الحضور"),
                QString::fromUtf8("لا توجد بيانات لهذه الفترة"),
                {QString::fromUtf8("شتنبر"), QString::fromUtf8("أكتوبر"), QString::fromUtf8("نونبر"),
                 QString::fromUtf8("دجنبر"), QString::fromUtf8("يناير"), QString::fromUtf8("فبراير"),
                 QString::fromUtf8("مارس"), QString::fromUtf8("أبريل"), QString::fromUtf8("ماي"),
                 QString::fromUtf8("يونيو"), QString::fromUtf8("يوليوز"), QString::fromUtf8("غشت"),
                 QString::fromUtf8("شتنبر 2")},
                {QString::fromUtf8("السنة الأولى ابتدائي"), QString::fromUtf8("السنة الثانية ابتدائي"),
                 QString::fromUtf8("السنة الأولى إعدادي"), QString::fromUtf8("الجذع المشترك العلمي"),
                 QString::fromUtf8("الثانية باكالوريا علوم رياضية")},
                {QString::fromUtf8("الإناث"), QString::fromUtf8("الذكور")},
                QString::fromUtf8("المداخيل"),
                QString::fromUtf8("المصاريف"),
                QString::fromUtf8("الهدف")};
    }
    return {QStringLiteral("Nouveaux élèves par mois"),
            QStringLiteral("Encaissements et dépenses"),
            QStringLiteral("Élèves par niveau"),
            QStringLiteral("Taux de remplissage des groupes"),
            QStringLiteral("Répartition par sexe"),
            QStringLiteral("Présences"),
            QStringLiteral("Aucune donnée pour cette période"),
            {"09/24", "10/24", "11/24", "12/24", "01/25", "02/25", "03/25", "04/25", "05/25", "06/25",
             "07/25", "08/25", "09/25"},
            {QStringLiteral("1re année primaire"), QStringLiteral("2e année primaire"),
             QStringLiteral("1re année collège"), QStringLiteral("Tronc commun scientifique"),
             QStringLiteral("2e année bac sciences mathématiques")},
            {QStringLiteral("Filles"), QStringLiteral("Garçons")},
            QStringLiteral("Encaissements"),
            QStringLiteral("Dépenses"),
            QStringLiteral("Objectif")};
}

// One value per entry of Texts::months, paired by index. A list left too short would not fail
// here: a category without a value is just missing from that series' line in the tip.
const std::vector<double> RECEIPTS = {42500, 38900, 41250.5, 39800, 44100, 40500, 43800,
                                      41000, 39950, 35200,   12000, 8000,  45600};
const std::vector<double> EXPENSES = {30500, 29800, 31000, 30250, 32600, 31900, 33050,
                                      31800, 30900, 28700, 15000, 9000,  34100};

// Returns void because ASSERT_TRUE leaves by a plain return; a failed write ends this function
// only, and the calling test goes on. A name used twice overwrites the earlier picture.
void save(QWidget& w, const QString& name) {
    const QImage img = painted(w);
    const QString path = QDir(render_dir()).filePath(name + QStringLiteral(".png"));
    ASSERT_TRUE(img.save(path)) << path.toStdString();
}

// The chart kinds as the statistics screen and the dashboard show them.
std::vector<std::pair<QString, std::function<void(ChartWidget&, const Texts&)>>> charts_shown() {
    // Each entry pairs a file name stem with the call that fills a fresh widget. The stem must be
    // unique, and "message" is also compared by name in the test below.
    return {
        {QStringLiteral("bar"),
         [](ChartWidget& c, const Texts& t) {
             c.set_bar(t.title_bar, t.months, {12, 30, 18, 9, 7, 14, 22, 5, 3, 0, 1, 2, 28});
         }},
        {QStringLiteral("lines"),
         [](ChartWidget& c, const Texts& t) {
             // Three series, so the picture includes a legend; the target repeats 40000 for all 13
             // months, which gives a level line.
             c.set_lines(t.title_lines, t.months,
                         {{t.receipts, RECEIPTS, QStringLiteral("#10B981")},
                          {t.expenses, EXPENSES, QStringLiteral("#EF4444")},
                          {t.target, std::vector<double>(13, 40000), QStringLiteral("#64748B"), true}});
         }},
        {QStringLiteral("hbar"),
         [](ChartWidget& c, const Texts& t) {
             // One value far above the rest: on a common scale the bar of 12 is about 1 % as long
             // as that of 1250.
             c.set_hbar(t.title_hbar, t.levels, {124, 98, 1250, 45, 12});
         }},
        {QStringLiteral("hbar_rate"),
         [](ChartWidget& c, const Texts& t) {
             // The scale's top is fixed at 100, so the rates cover its start (0), its end (100)
             // and a value beyond it (120).
             c.set_hbar(t.title_rate, t.levels, {92.5, 100, 64, 120, 0}, QStringLiteral("#1E8449"), 100,
                        QStringLiteral(" %"));
         }},
        {QStringLiteral("ring_counts"),
         [](ChartWidget& c, const Texts& t) {
             // The total is 2230, so the shares come to 56 % and 44 %.
             c.set_pie(t.title_ring, t.genders, {1250, 980}, {"#EC4899", "#2563EB"}, true, true);
         }},
        {QStringLiteral("ring_amounts"),
         [](ChartWidget& c, const Texts& t) {
             // The zero amount keeps its legend row but gets no slice: five rows beside four
             // slices.
             c.set_pie(t.title_hbar, t.levels, {42500, 12500.5, 8000, 0, 3000});
         }},
        {QStringLiteral("message"),
         [](ChartWidget& c, const Texts& t) { c.set_message(t.title_empty, t.message); }},
    };
}

TEST(ChartRenders, EveryKindInFrenchAndArabic) {
    for (const char* lang : {"fr", "ar"}) {
        // Declared before the widgets of this pass, so it is destroyed after them and they live
        // entirely under one language.
        InterfaceLanguage language(QString::fromLatin1(lang));
        const Texts t = texts(QString::fromLatin1(lang) == QStringLiteral("ar"));
        for (const auto& [name, set] : charts_shown()) {
            ChartWidget w(nullptr, 300);
            w.resize(720, 340);
            set(w, t);
            // Saving paints the widget, and painting is what records the hover targets, so this
            // has to come before hit() is read.
            save(w, name + QLatin1Char('_') + QString::fromLatin1(lang));
            if (name != QStringLiteral("message")) {
                EXPECT_FALSE(w.hit().empty()) << name.toStdString() << lang;
            }
        }
        FinancePieCard card(320);
        card.resize(720, 380);
        // The amounts go by position with the three months. The mantissa 3890050 with 2 decimals
        // is 38900.50, given without passing through a double.
        card.set_data({"2024-09", "2024-10", "2024-11"},
                      {Money(42500), Money::of(Decimal::from_mantissa(3890050, 2)), Money(41250)},
                      {Money(30500), Money(29800), Money(31000)}, {Money(8200), Money(6100), Money(5400)});
        card.show();
        settle();
        save(card, QStringLiteral("finance_card_") + QString::fromLatin1(lang));
        // Moving the combo box to another entry makes it emit its change signal; the second
        // picture has its own name so that both states can be compared.
        child<QComboBox>(card, "finance_pie_month")->setCurrentIndex(2);
        save(card, QStringLiteral("finance_card_month_") + QString::fromLatin1(lang));
    }
}

// The title stands where reading starts: at the left in French, at the right in Arabic.
TEST(ChartRenders, TheTitleStandsOnTheReadingSide) {
    for (const char* lang : {"fr", "ar"}) {
        InterfaceLanguage language(QString::fromLatin1(lang));
        const bool rtl = QString::fromLatin1(lang) == QStringLiteral("ar");
        ChartWidget w;
        w.resize(700, 300);
        // With an empty message, the title is the text left to find in the top band.
        w.set_message(texts(rtl).title_hbar, {});
        const QImage img = painted(w);
        const QRect title = ink_box(img, QRect(0, 0, 700, 40), dark);
        ASSERT_FALSE(title.isEmpty()) << lang;
        if (rtl) {
            // The margin is 10 pixels. QRect::right() is the last column inside, so a title ending
            // at 690 gives 689; the tolerance covers that and the blank space around a glyph.
            EXPECT_NEAR(title.right(), 700 - 10, 3) << lang;
        } else {
            EXPECT_NEAR(title.left(), 10, 3) << lang;
        }
    }
}

// In Arabic the level names stand right of their bars, flush against the body's right edge, and
// the values stand at the left, aligned against the plot (1250 reaches further out than 45).
TEST(ChartRenders, ArabicHorizontalBarsAreMirrored) {
    InterfaceLanguage language(QStringLiteral("ar"));
    const Texts t = texts(true);
    ChartWidget w;
    w.resize(720, 340);
    w.set_hbar(t.title_hbar, t.levels, {124, 98, 1250, 45, 12});
    const QImage img = painted(w);
    const auto& hit = w.hit();
    // Rows 2 and 3 are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(hit.size(), 5u);
    // A row's rectangle spans name, bar and value alike, so the bar is picked out by its colour.
    const QRect bar = ink_box(img, hit[2].rect.toRect(), [](QRgb c) { return near(c, "#2563A8", 10); });
    // Moves the left side of the search to the column after the bar: with a row starting at 10 and
    // a bar ending at 500, the shift is 491 and the search starts at 501.
    const QRect label = ink_box(
        img, hit[2].rect.toRect().adjusted(bar.right() - hit[2].rect.toRect().left() + 1, 0, 0, 0), dark);
    ASSERT_FALSE(bar.isEmpty());
    ASSERT_FALSE(label.isEmpty());
    EXPECT_GT(label.left(), bar.right());
    // 710 is the widget's width of 720 less the 10 pixel margin.
    EXPECT_NEAR(label.right(), 710, 3);
    // Values at the left, right-aligned against the plot: the longer number reaches further left.
    const auto value_box = [&](size_t row) {
        const QRect r = hit[row].rect.toRect();
        // The grey limit passes over the pale track but would accept the blue of a bar, so the 60
        // pixel strip must stay clear of the longest one.
        return ink_box(img, QRect(r.left(), r.top(), 60, r.height()), [](QRgb c) { return qGray(c) < 160; });
    };
    // Row 2 holds 1250 and row 3 holds 45: four digits against two.
    const QRect wide = value_box(2), narrow = value_box(3);
    ASSERT_FALSE(wide.isEmpty());
    ASSERT_FALSE(narrow.isEmpty());
    EXPECT_NEAR(wide.right(), narrow.right(), 2);
    EXPECT_LT(wide.left(), narrow.left());
}

}  // namespace
