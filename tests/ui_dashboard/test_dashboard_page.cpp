// The dashboard page offscreen: card columns by width, what a refresh shows, a failed read, the
// cards' value texts and colours, the banner, and the window opening it first.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "darsova/database/base.h"
#include "darsova/database/models/finance.h"
#include "darsova/database/models/students.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/dashboard/dashboard_header.h"
#include "darsova/ui/modules/dashboard/dashboard_page.h"
#include "darsova/ui/modules/dashboard/dashboard_sections.h"
#include "darsova/ui/modules/dashboard/kpi_card.h"
#include "dashboard_view.h"
#include "support/actors.h"
#include "support/language_scope.h"
#include "support/screens/screen_app.h"
#include "support/screens/screen_events.h"
#include "support/screens/window_view.h"
#include "support/test_database.h"

namespace darsova::testing {
namespace {

// The initialisation is what counts: it installs the application before any test body creates a
// widget, and the pointer itself is not read.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_dashboard");

using ui::components::PromptKind;
using ui::dashboard::DashboardPage;
using ui::dashboard::KpiCard;

// The no-break space expected between groups of thousands; an ordinary space would not compare
// equal.
const QChar kNbsp(0x00A0);

// Gives each test a database with one open school year, an actor holding every permission,
// scripted prompts and a fixed clock. Members are constructed before SetUp runs, so the prompts
// and the clock are in place when the first records are written.
class DashboardScreen : public DatabaseTest {
  protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so the choice is already made when that runs.
        with_curriculum_ = false;
        DatabaseTest::SetUp();
        ctx.actor = write([](db::Session& s) { return make_actor(s, every_permission()); });
        ctx.year_id = write([](db::Session& s) {
            // The id is asked for in the same session straight after the insert, before another
            // insert could change it.
            s.exec(
                "INSERT INTO \"ANNEES_SCOLAIRES\" (libelle, date_debut, date_fin, statut, jour_echeance, "
                "frais_inscription) VALUES ('2024-2025', '2024-09-01', '2025-06-30', 'OUVERTE', 5, 0)");
            return s.last_insert_id();
        });
    }
    void exec(const QString& sql) {
        write([&](db::Session& s) { s.exec(sql.toStdString()); });
    }
    // The grid cell of a card: row and column.
    static std::pair<int, int> cell(QGridLayout* grid, QWidget* w) {
        // For an index outside the layout getItemPosition leaves its outputs alone, so a widget
        // that is not in the grid gives {-1, -1}.
        int row = -1, col = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rs, &cs);
        return {row, col};
    }

    ui::components::ScriptedPrompts prompts;
    // The dates in these tests hang on this day: a permit ending on 2025-03-01 has expired, a due
    // of 2025-01-05 is late, and the banner reads 12/03/2025.
    clock::FixedClock clock_{QDateTime(QDate(2025, 3, 12), QTime(10, 0))};
    ui::components::AppContext ctx;
};

TEST(DashboardColumns, CountByWidth) {
    // The pairs sit on both sides of each limit: 1350, 1050 and 760 already get the larger number
    // of columns, one pixel less gets the smaller. Width 0 is a case of its own with 4 columns,
    // while width 1 gives 2.
    const std::pair<int, int> cases[] = {{1350, 5}, {2000, 5}, {1349, 4}, {1050, 4}, {1049, 3},
                                         {760, 3},  {759, 2},  {1, 2},    {0, 4}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(DashboardPage::columns_for(width), columns) << width;
}

TEST_F(DashboardScreen, CardsReflowWithThePageWidth) {
    DashboardPage page(ctx);
    page.show();
    const auto section = SectionView(page, ui::dashboard::SECTIONS().front());
    QGridLayout* grid = section.grid;
    const auto& pedagogy = section.cards;
    // The expected cells below hold for exactly 11 cards, so another count stops the test here.
    ASSERT_EQ(pedagogy.size(), 11u);
    // The last card has index 10, and its cell is {10 / columns, 10 % columns}: 5 columns give {2,
    // 0}, 4 give {2, 2}, 3 give {3, 1} and 2 give {5, 0}.
    const struct {
        int width, columns;
        std::pair<int, int> last;  // the 11th card's cell
    } cases[] = {{1350, 5, {2, 0}}, {1349, 4, {2, 2}}, {760, 3, {3, 1}}, {759, 2, {5, 0}}};
    for (const auto& c : cases) {
        page.resize(c.width, 900);
        settle();
        EXPECT_EQ(page.columns(), c.columns) << c.width;
        EXPECT_EQ(cell(grid, pedagogy.back()), c.last) << c.width;
        // Columns given up by a narrower layout must go back to stretch 0, or they would still
        // take a share of the width: from 5 columns to 4, column 4 has to drop from 1 to 0.
        for (int col = 0; col <= 5; ++col) EXPECT_EQ(grid->columnStretch(col), col < c.columns ? 1 : 0);
    }
    // Within one band nothing moves; a forced re-layout places the cards again.
    page.resize(1100, 900);
    settle();
    // Taking a card out by hand makes a re-layout visible, since one would put it back. 1100 and
    // 1300 both mean 4 columns, so the card must still be missing after the second resize.
    grid->removeWidget(pedagogy.front());
    page.resize(1300, 900);
    settle();
    EXPECT_EQ(grid->indexOf(pedagogy.front()), -1);
    page.relayout(true);
    EXPECT_EQ(cell(grid, pedagogy.front()), std::make_pair(0, 0));
}

TEST_F(DashboardScreen, RefreshShowsIndicatorsAlertsAndTransport) {
    exec("UPDATE \"PARAMETRES\" SET valeur = '<b>Centre</b> Velours' WHERE cle = 'centre.nom'");
    exec("UPDATE \"PARAMETRES\" SET valeur = 'Velmar' WHERE cle = 'editeur.nom'");
    exec(
        "INSERT INTO \"CHAUFFEURS\" (code, nom, prenom, cin, telephone, statut) "
        "VALUES ('CH-1', 'Tazi', 'Omar', 'C1', '0600', 'ACTIF')");
    // The permit names driver 1, the id the insert above gets in a table that was empty. It is
    // active and ended before the clock's day, so it counts as one expired permit.
    exec(
        "INSERT INTO \"PERMIS_CONDUIRE\" (chauffeur_id, numero, date_expiration, actif) "
        "VALUES (1, 'P', '2025-03-01', 1)");
    // INSERT OR REPLACE works whether or not the setting has a row, where an UPDATE would silently
    // change nothing. The later switch to '1' can be an UPDATE because the row exists by then.
    exec("INSERT OR REPLACE INTO \"PARAMETRES\" (cle, valeur) VALUES ('centre.transport', '0')");
    DashboardPage page(ctx);
    EXPECT_EQ(value_of(page, "permits_expired")->text(), QString(QChar(0x2014)));  // built, not read
    page.refresh();
    // refresh() returns before the figures are in, so each check of new values has to come after
    // this wait.
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.calls().size(), 0u);
    const BannerView banner(page);
    EXPECT_EQ(banner.centre->text(), "<b>Centre</b> Velours");
    // The centre's name is free text: as plain text its tags are shown as typed, where automatic
    // detection could take them for formatting.
    EXPECT_EQ(banner.centre->textFormat(), Qt::PlainText);
    EXPECT_EQ(banner.year->text(), i18n::tr("dashboard.school_year", {{"year", "2024-2025"}}));
    EXPECT_EQ(child<QLabel>(page, "dashboard_publisher")->text(), "Velmar");
    const auto* logo = page.findChild<QLabel*>(QStringLiteral("FooterLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->pixmap().isNull());  // the publisher's logo ships with the resources
    EXPECT_EQ(value_of(page, "permits_expired")->text(), "1");
    // The label also holds markup and the currency, so the amount is searched for and not compared
    // whole.
    EXPECT_EQ(value_of(page, "outstanding")->text().contains(QStringLiteral("0,00")), true);
    // The permit alert is expected even though the transport section is hidden.
    EXPECT_EQ(alert_texts(page), QStringList{i18n::tr("dashboard.alert_permits_expired", {{"n", 1}})});
    const auto transport = section_view(page, ui::dashboard::TRANSPORT_SECTION);
    // The page is not shown in this test, so isVisible() would be false for every widget;
    // isHidden() tells whether this one was hidden explicitly.
    EXPECT_TRUE(transport.title->isHidden());
    for (KpiCard* card : transport.cards) EXPECT_TRUE(card->isHidden());
    EXPECT_FALSE(kpi(page, "students_registered")->isHidden());

    exec("UPDATE \"PERMIS_CONDUIRE\" SET actif = 0");
    exec("UPDATE \"PARAMETRES\" SET valeur = '1' WHERE cle = 'centre.transport'");
    page.refresh();
    ui::components::wait_for_background();
    settle();
    EXPECT_TRUE(alert_texts(page).isEmpty());
    // These pointers were taken before the second refresh: the page must show the same widgets
    // again, not replace them.
    EXPECT_FALSE(transport.title->isHidden());
    for (KpiCard* card : transport.cards) EXPECT_FALSE(card->isHidden());
    EXPECT_EQ(value_of(page, "permits_expired")->text(), "0");
}

// A centre whose questions are unanswered keeps its transport and staff pages out of the
// navigation: the dashboard says so and where to answer, until every question is answered.
TEST_F(DashboardScreen, UnansweredCentreQuestionsAreSaidWithWhereToAnswerThem) {
    // Unanswered means that the row is missing; a stored '0' is an answer.
    exec("DELETE FROM \"PARAMETRES\" WHERE cle = 'centre.transport' OR cle LIKE 'centre.has_%'");
    DashboardPage page(ctx);
    auto* questions = child<QLabel>(page, "dashboard_questions");
    page.refresh();
    ui::components::wait_for_background();
    EXPECT_FALSE(questions->isHidden());
    EXPECT_EQ(questions->text(),
              i18n::tr("dashboard.questions_unanswered") + u' ' + i18n::tr("dashboard.answer_in_settings"));
    EXPECT_TRUE(questions->text().contains(i18n::tr("nav.settings")));
    // The staff page stays in the menu: the notice does not say it is out of it.
    EXPECT_TRUE(questions->text().contains(i18n::tr("nav.transport")));
    EXPECT_FALSE(questions->text().contains(QString::fromUtf8("pages Transport et Personnel")));
    {
        // Who may not change the settings is told who can answer, not where, in both languages.
        auto limited = ctx;
        auto permissions = every_permission();
        permissions.erase(QStringLiteral("parametres.gerer"));
        limited.actor = write([&](db::Session& s) { return numbered_actor(s, permissions); });
        for (const char* lang : {"fr", "ar"}) {
            SCOPED_TRACE(lang);
            // The language is switched before the page is built and the expected text is looked
            // up, and it lasts for one turn of the loop.
            const CatalogueLanguage speaking(QString::fromLatin1(lang));
            DashboardPage other(limited);
            other.refresh();
            ui::components::wait_for_background();
            const QString said = child<QLabel>(other, "dashboard_questions")->text();
            EXPECT_EQ(said, i18n::tr("dashboard.questions_unanswered") + u' ' +
                                i18n::tr("dashboard.answer_by_manager"));
            EXPECT_FALSE(said.contains(u'\u2192') || said.contains(u'\u2190'));
        }
    }

    // Transport answered, the staff not yet: still said.
    write([&](db::Session& s) { services::settings::save_transport_choice(s, ctx.actor, true); });
    page.refresh();
    ui::components::wait_for_background();
    EXPECT_FALSE(questions->isHidden());

    // An empty answer is still an answer: saving no staff at all is enough to make the notice go.
    write([&](db::Session& s) { services::settings::save_staff_presence(s, ctx.actor, {}); });
    page.refresh();
    ui::components::wait_for_background();
    EXPECT_TRUE(questions->isHidden());
}

// The alert lines group their counts as the cards do, in both languages.
TEST_F(DashboardScreen, AlertCountsAreGroupedInBothLanguages) {
    write([&](db::Session& s) {
        models::Eleve e;
        e.code = QStringLiteral("EL-000001");
        e.nom = QStringLiteral("Alaoui");
        e.prenom = QStringLiteral("Sara");
        e.sexe = QStringLiteral("F");
        db::insert(s, e);
        // 1200 is past the thousand, so its grouping shows. Each due has its limit on 5 January,
        // before the clock's day in March, and uses the pupil's id, so the pupil is inserted
        // first.
        for (int i = 0; i < 1200; ++i) {
            models::Echeance d;
            d.eleve_id = e.id;
            d.annee_id = *ctx.year_id;
            d.mois = QStringLiteral("2025-01");
            d.categorie = QString::fromLatin1(due_category::SCOLARITE);
            d.libelle = QStringLiteral("Mensualité");
            d.montant_initial = d.montant_net = Money(10);
            d.date_limite = QDate(2025, 1, 5);
            db::insert(s, d);
        }
    });
    for (const char* lang : {"fr", "ar"}) {
        CatalogueLanguage language{QString::fromLatin1(lang)};
        DashboardPage page(ctx);
        page.refresh();
        ui::components::wait_for_background();
        const QStringList alerts = alert_texts(page);
        ASSERT_FALSE(alerts.isEmpty()) << lang;
        // Direction marks could stand between the characters and break the search, so they are
        // removed first.
        const QString shown = i18n::strip_bidi(alerts.join('|'));
        EXPECT_TRUE(shown.contains("1" + QString(kNbsp) + "200") || shown.contains("1 200"))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains("1200")) << shown.toStdString();
    }
}

TEST_F(DashboardScreen, TheFiguresAreReadOffTheWindowsThreadAndASecondClickReadsAgainAfterThem) {
    DashboardPage page(ctx);
    page.refresh();
    // Handed back only through the event loop: the window's thread was free meanwhile.
    EXPECT_TRUE(ui::components::background_running());
    // The new figures have not been delivered yet, so the card still shows the dash it was built
    // with.
    EXPECT_EQ(value_of(page, "groups")->text(), QString(QChar(0x2014)));
    BannerView(page).refresh->click();  // not refused as a second task: read again after
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.calls().size(), 0u);
    EXPECT_EQ(value_of(page, "groups")->text(), "0");
    BannerView(page).refresh->click();  // a later click reads again
    EXPECT_TRUE(ui::components::background_running());
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(DashboardScreen, AFailedReadKeepsWhatWasShown) {
    DashboardPage page(ctx);
    // Renaming the table makes the read fail without losing anything, and renaming it back is
    // enough for the next refresh to succeed.
    exec("ALTER TABLE \"ECHEANCES\" RENAME TO \"ECHEANCES_X\"");
    page.refresh();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(value_of(page, "late_count")->text(), QString(QChar(0x2014)));
    // The banner stays empty as well: a failed read must not leave part of its results on the
    // page.
    EXPECT_TRUE(BannerView(page).centre->text().isEmpty());
    exec("ALTER TABLE \"ECHEANCES_X\" RENAME TO \"ECHEANCES\"");
    page.refresh();
    ui::components::wait_for_background();
    // The count runs over the whole test, so a steady 1 means that the second refresh raised no
    // new message.
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(value_of(page, "late_count")->text(), "0");
    EXPECT_EQ(BannerView(page).centre->text(), i18n::tr("dashboard.centre_unnamed"));
}

TEST_F(DashboardScreen, CardValuesAndTheDangerColour) {
    // Cuts the figure out of an amount card's markup: what follows the bold style, up to the next
    // closing span. Count cards hold plain text and are compared whole.
    const auto number = [](KpiCard& card) {
        QString t = value_of(card)->text();
        t = t.section(QStringLiteral("font-weight:700'>"), 1).section(QStringLiteral("</span>"), 0, 0);
        return t;
    };
    KpiCard amount("outstanding", "#1E8449");
    // No value reads as zero. 1234567.891 is grouped and cut to 567,89 at its end, and -12.005
    // becomes -12,01, so a half is rounded away from zero.
    const struct {
        i18n::Value v;
        QString shown;
    } amounts[] = {{i18n::Value(), "0,00"},
                   {Decimal::from_string("0"), "0,00"},
                   {Decimal::from_string("1234567.891"), "1" + QString(kNbsp) + "234" + kNbsp + "567,89"},
                   {Decimal::from_string("-12.005"), "-12,01"}};
    for (const auto& c : amounts) {
        amount.set_value(c.v);
        EXPECT_EQ(number(amount), c.shown);
        EXPECT_TRUE(value_of(amount)->text().endsWith(QStringLiteral(">DH</span>")));
        // Even the negative amount gets no danger colour.
        EXPECT_TRUE(value_of(amount)->styleSheet().isEmpty());
    }
    KpiCard late("late_count", "#1E8449");
    // The closing 0 after the 3 checks that the colour is taken off again, not just put on.
    const std::pair<long long, bool> counts[] = {{0, false}, {3, true}, {0, false}};
    for (const auto& [n, danger] : counts) {
        late.set_value(n);
        EXPECT_EQ(value_of(late)->text(), QString::number(n));
        EXPECT_EQ(value_of(late)->styleSheet(), danger ? QStringLiteral("color: #C0392B;") : QString());
    }
    // Counts are grouped as amounts are, in both languages.
    KpiCard students("students_registered", "#2563A8");
    students.set_value(12000LL);
    EXPECT_EQ(value_of(students)->text(), "12" + QString(kNbsp) + "000");
    {
        CatalogueLanguage arabic(QStringLiteral("ar"));
        // The value is set again because the text is made when it is set; a change of language
        // alone is not expected to rewrite it.
        students.set_value(12000LL);
        EXPECT_EQ(value_of(students)->text(), "12" + QString(kNbsp) + "000");
    }
    students.set_value(12000LL);
    students.set_value(5LL);
    // Unlike late_count, this indicator stays uncoloured with a count above zero.
    EXPECT_TRUE(value_of(students)->styleSheet().isEmpty());
}

TEST_F(DashboardScreen, AccentBarOnTheSideWhereReadingStarts) {
    for (const char* lang : {"fr", "ar"}) {
        // The side is chosen from the language in force, so it is set before the card is built.
        i18n::set_language(lang);
        KpiCard card("groups", "#2563A8");
        const QString side = QString::fromLatin1(lang) == "ar" ? "right" : "left";
        EXPECT_TRUE(card.styleSheet().contains("border-" + side + ": 4px solid #2563A8")) << lang;
    }
    // set_language acts on the whole program, so French is put back for the tests that follow; a
    // failed EXPECT does not leave the loop and cannot skip this.
    i18n::set_language("fr");
}

TEST_F(DashboardScreen, BannerFallbacks) {
    // The header stands alone here, with neither page nor read. set_info receives only the two
    // empty texts, so the day shown comes from the fixed clock.
    ui::dashboard::DashboardHeader header;
    header.set_info(QString(), QString());
    const BannerView banner(header);
    EXPECT_EQ(banner.centre->text(), i18n::tr("dashboard.centre_unnamed"));
    EXPECT_EQ(banner.year->text(), i18n::tr("dashboard.no_year"));
    EXPECT_EQ(banner.today->text(), i18n::tr("dashboard.today", {{"date", "12/03/2025"}}));
}

TEST_F(DashboardScreen, WindowOpensTheDashboardFirstForThoseWhoMaySeeIt) {
    {
        ui::MainWindow window(ctx);
        // No refresh is asked for: opening the window starts the read by itself, and the "0"
        // below, in place of the dash, proves that it arrived.
        ui::components::wait_for_background();
        EXPECT_EQ(window.current_key(), std::optional<QString>("dashboard"));
        EXPECT_NE(qobject_cast<DashboardPage*>(window.built_page("dashboard")), nullptr);
        EXPECT_EQ(value_of(window, "groups")->text(), "0");
    }
    // Same year, but an actor lacking the one permission to see the dashboard.
    ui::components::AppContext other{
        write(
            [](db::Session& s) { return make_actor(s, every_permission_but({"dashboard.voir"}), "autre"); }),
        ctx.year_id};
    ui::MainWindow window(other);
    EXPECT_EQ(dashboard_button(window), nullptr);
    // Hiding the button would not be enough: the page must not be built either, and its absence
    // raises no message.
    EXPECT_EQ(window.built_page("dashboard"), nullptr);
    EXPECT_EQ(prompts.calls().size(), 0u);
}

}  // namespace
}  // namespace darsova::testing
