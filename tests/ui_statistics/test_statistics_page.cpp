// The statistics page offscreen: the catalogue by permission, built without reading, the year and
// period controls, what a refresh shows, the no-year message, failed reads, and the export.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/charts.h"
#include "darsova/ui/components/finance_pie.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/statistics/statistics_page.h"
#include "darsova/ui/modules/statistics/statistics_views.h"
#include "statistics_view.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"
#include "support/statement_count.h"
#include "support/test_database.h"

namespace darsova::testing {
namespace {

// The call runs as this file's namespace-scope variables are initialised, outside the test bodies.
// The pointer is kept only to have something to initialise, hence maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_statistics");

using ui::components::PromptKind;
using ui::statistics::StatisticsPage;
using Id = std::int64_t;

// The common ground of the tests: two open school years, a clock fixed on 12 March 2025, scripted
// answers in place of dialogs, and a context holding every permission. That context is on the
// older year although the clock falls inside the newer one, so a page that took the year from
// today's date or from the top of the list would be told apart from one that follows its context.
class StatisticsScreen : public DatabaseTest {
  protected:
    // The flag is set before the base SetUp so that it already has its value when the base runs.
    // The years come before the context, which needs the older one's id.
    void SetUp() override {
        with_curriculum_ = false;
        DatabaseTest::SetUp();
        older = year("2023-2024", "2023-09-01", "2024-06-30");
        current = year("2024-2025", "2024-09-01", "2025-06-30");
        ctx = context(every_permission(), older);
    }
    // Adds an open school year and returns its id, read in the same session as the insert.
    Id year(const char* label, const char* start, const char* end) {
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"ANNEES_SCOLAIRES\" (libelle, date_debut, date_fin, statut, jour_echeance, "
                "frais_inscription) VALUES (?, ?, ?, 'OUVERTE', 5, 0)",
                QString::fromLatin1(label), QString::fromLatin1(start), QString::fromLatin1(end));
            return s.last_insert_id();
        });
    }
    // Makes an actor with exactly these permissions and pairs it with a year; std::nullopt stands
    // for a context with no year chosen.
    ui::components::AppContext context(const std::set<QString>& permissions, std::optional<Id> year_id) {
        return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), year_id};
    }
    void exec(const char* sql) {
        write([&](db::Session& s) { s.exec(sql); });
    }
    // A student of that sex; archived ones still count as transported.
    Id pupil(const char* sexe, const char* statut = "ACTIF") {
        // The counter is raised before use, so the codes run E1, E2 and so on, and differ within a
        // test. It starts at zero again for each test, which has a fixture of its own.
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"ELEVES\" (code, nom, prenom, sexe, souffre_maladie, statut) "
                "VALUES (?, 'N', 'P', ?, 0, ?)",
                QStringLiteral("E%1").arg(++users), QString::fromLatin1(sexe), QString::fromLatin1(statut));
            return s.last_insert_id();
        });
    }
    // Clicks the statistic in the catalogue; a long one is still being read when this returns.
    static void choose(StatisticsPage& page, const char* code) {
        // Rows are matched by the code stored under Qt::UserRole, not by their translated label.
        // Selecting the row that is already current emits no change in Qt, so choosing the same
        // code twice does not start a second read; refresh() is the way to do that. An unknown
        // code records a failure but lets the test go on with the previous statistic still
        // selected.
        const auto view = statistics_view(page);
        for (int i = 0; i < view.catalog->count(); ++i)
            if (view.catalog->item(i)->data(Qt::UserRole).toString() == QLatin1String(code)) {
                view.catalog->setCurrentRow(i);
                return;
            }
        ADD_FAILURE() << "not offered: " << code;
    }
    // Clicks it and waits for what it shows.
    static void pick(StatisticsPage& page, const char* code) {
        // The wait matters for the statistics read in the background; for the others the view is
        // already filled when choose() returns.
        choose(page, code);
        ui::components::wait_for_background();
    }
    // Takes the cells from the page's own rows rather than from the table widget, so sorting on
    // screen does not alter the result. Direction marks are stripped to let plain digits be
    // compared.
    static QStringList column(const StatisticsPage& page, int col) {
        QStringList out;
        for (const auto& row : page.rows)
            out << i18n::strip_bidi(row.at(static_cast<std::size_t>(col)).text());
        return out;
    }

    // Fixes today for the default period: it ends on 12 March 2025 and starts 30 days earlier, on
    // 10 February (18 days to the end of February, then 12).
    const clock::FixedClock at{QDateTime(QDate(2025, 3, 12), QTime(9, 0))};
    ui::components::ScriptedPrompts prompts;
    ui::components::AppContext ctx;
    Id older = 0, current = 0;
    int users = 0;
};

// Taking away finances.voir removes two entries, finance and receipts_cat, so nine codes become
// seven and the rest keep their order. The hidden selector must list the same codes in the same
// order as the catalogue, and the first entry starts out selected.
TEST_F(StatisticsScreen, TheCatalogueLeavesOutTheFinanceViewsWithoutTheRight) {
    const struct {
        std::set<QString> permissions;
        QStringList codes;
    } cases[] = {
        {every_permission(),
         {"by_level", "by_subject", "by_district", "gender", "group_fill", "attendance", "finance",
          "receipts_cat", "transport"}},
        {every_permission_but({"finances.voir"}),
         {"by_level", "by_subject", "by_district", "gender", "group_fill", "attendance", "transport"}},
    };
    for (const auto& c : cases) {
        auto context_ = context(c.permissions, older);
        StatisticsPage page(context_);
        const auto view = statistics_view(page);
        QStringList listed, kinds;
        for (int i = 0; i < view.catalog->count(); ++i)
            listed << view.catalog->item(i)->data(Qt::UserRole).toString();
        for (int i = 0; i < view.kind->count(); ++i) kinds << view.kind->itemData(i).toString();
        EXPECT_EQ(listed, c.codes);
        EXPECT_EQ(kinds, c.codes);
        EXPECT_EQ(view.catalog->currentRow(), 0);
    }
}

// Counts the SQL statements run by each step. Construction must run none, and a second refresh
// must run as many as the first: it reads again instead of reusing old figures, and adds no extra
// reads. The unique_ptr lets the page be built inside the counted lambda and still live after it.
TEST_F(StatisticsScreen, BuiltWithoutReadingThenOneReadPerRefresh) {
    std::unique_ptr<StatisticsPage> page;
    EXPECT_EQ(statements_run([&] { page = std::make_unique<StatisticsPage>(ctx); }), 0);
    const auto view = statistics_view(*page);
    const int first = statements_run([&] { page->refresh(); });
    EXPECT_GT(first, 0);
    EXPECT_EQ(statements_run([&] { page->refresh(); }), first);
    // The selector starts on the context's year; the period is the last 30 days.
    EXPECT_EQ(view.year->currentData().toLongLong(), older);
    EXPECT_EQ(view.year->itemData(0).toLongLong(), current);  // the year that starts last first
    EXPECT_EQ(view.d1->date(), QDate(2025, 2, 10));
    EXPECT_EQ(view.d2->date(), QDate(2025, 3, 12));
}

TEST_F(StatisticsScreen, ControlsFollowWhatTheStatisticNeeds) {
    // The page has to be shown first: isVisible() is false for a child whose window is hidden,
    // whatever the page decided about that control.
    StatisticsPage page(ctx);
    const auto view = statistics_view(page);
    page.show();
    page.refresh();
    const struct {
        const char* code;
        bool year, period;
    } cases[] = {{"by_level", true, false},     {"attendance", false, true}, {"gender", false, false},
                 {"finance", true, false},      {"transport", false, false}, {"by_district", false, false},
                 {"receipts_cat", true, false}, {"group_fill", true, false}};
    for (const auto& c : cases) {
        pick(page, c.code);
        EXPECT_EQ(view.kind->currentData().toString(), QLatin1String(c.code));
        EXPECT_EQ(view.year->isVisible(), c.year) << c.code;
        EXPECT_EQ(view.lbl_year->isVisible(), c.year) << c.code;
        EXPECT_EQ(view.d1->isVisible(), c.period) << c.code;
        EXPECT_EQ(view.lbl_to->isVisible(), c.period) << c.code;
        EXPECT_EQ(view.title->text(), i18n::tr(QStringLiteral("statistics.") + c.code));
        // The ring card only for the monthly finance.
        EXPECT_EQ(view.finance_pie->isVisible(), QLatin1String(c.code) == QLatin1String("finance")) << c.code;
        EXPECT_EQ(view.chart->isVisible(), QLatin1String(c.code) != QLatin1String("finance")) << c.code;
    }
    EXPECT_TRUE(prompts.calls().empty());
}

// One active pupil and two archived ones have transport, and one active pupil has none, so the
// figures are 3 and 1. Subtracting the transported from the active would give 2 - 3 = -1, which is
// why those without are counted on their own. The enrolments belong to the newer year while the
// context is on the older one, and they still count.
TEST_F(StatisticsScreen, TransportCountsThoseWithoutDirectly) {
    exec("INSERT INTO \"QUARTIERS\" (nom_fr, nom_ar, actif) VALUES ('Anfa', 'أنفا', 1)");
    // The literal ids 1, here and in the enrolments below, rely on these being the first rows of
    // their tables.
    exec(
        "INSERT INTO \"GROUPES_TRANSPORT\" (code, quartier_id, capacite_maximale, statut) VALUES ('G', 1, "
        "40, 'ACTIF')");
    const Id a = pupil("M"), b = pupil("F"), gone = pupil("F", "ARCHIVE"), gone2 = pupil("M", "ARCHIVE");
    (void)b;
    for (const Id e : {a, gone, gone2})
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"INSCRIPTIONS_TRANSPORT\" (eleve_id, annee_id, groupe_transport_id, "
                "type_trajet, "
                "tarif_mensuel, date_debut, statut, exception_autorisee) "
                "VALUES (?, ?, 1, 'ALLER', 100, '2024-09-01', 'ACTIVE', 0)",
                e, current);
        });
    StatisticsPage page(ctx);
    const auto view = statistics_view(page);
    pick(page, "transport");
    EXPECT_EQ(column(page, 1), (QStringList{"3", "1"}));
    EXPECT_EQ(view.chart->state().series.at(0).values, (std::vector<double>{3, 1}));
    EXPECT_EQ(i18n::strip_bidi(view.summary->text()),
              QStringLiteral("3 élève(s) transporté(s) pour 2 élève(s) actif(s)"));
}

// The years are deleted before the page is built, so its selector stays empty. The sex view is
// picked first to put two rows in the table; by_level then changes the title and the summary but
// must leave those rows. Transport afterwards shows that the page still works once the message has
// appeared.
TEST_F(StatisticsScreen, WithoutAnySchoolYearTheYearViewsSaySoAndKeepTheirTable) {
    exec("DELETE FROM \"ANNEES_SCOLAIRES\"");
    pupil("F");
    auto none = context(every_permission(), std::nullopt);
    StatisticsPage page(none);
    const auto view = statistics_view(page);
    pick(page, "gender");
    // A copy, so the later comparison is with the rows as they were at this point.
    const auto shown = page.rows;
    ASSERT_EQ(shown.size(), 2u);
    pick(page, "by_level");
    EXPECT_EQ(view.summary->text(), i18n::tr("dashboard.alert_no_year"));
    EXPECT_EQ(view.title->text(), i18n::tr("statistics.by_level"));
    EXPECT_EQ(page.rows.size(), shown.size());
    EXPECT_EQ(view.year->count(), 0);
    pick(page, "transport");  // needs no year
    EXPECT_EQ(page.rows.size(), 2u);
    EXPECT_TRUE(prompts.calls().empty());
}

// Renaming a table makes the next read of it fail, and the name is put back straight after so that
// later reads work. The two cases end differently: transport falls back to its empty view, rows of
// 0 and 0, while the finance keeps its earlier rows and summary. The prompt counts add up over the
// test, hence 1 and then 2.
TEST_F(StatisticsScreen, AFailedReadIsShownOnce) {
    StatisticsPage page(ctx);
    const auto view = statistics_view(page);
    pick(page, "gender");
    exec("ALTER TABLE \"ELEVES\" RENAME TO \"ELEVES_X\"");
    pick(page, "transport");
    exec("ALTER TABLE \"ELEVES_X\" RENAME TO \"ELEVES\"");
    EXPECT_EQ(prompts.calls(PromptKind::Critical).size(), 1u);
    EXPECT_EQ(column(page, 1), (QStringList{"0", "0"}));

    // The monthly finance keeps what was shown. It reads the payments' sums kept by day.
    pick(page, "finance");
    const auto shown = page.rows;
    const QString summary = view.summary->text();
    exec("ALTER TABLE \"TOTAUX_PAIEMENTS_JOUR\" RENAME TO \"TOTAUX_X\"");
    page.refresh();
    // The wait must come before the name is restored, or the background read could still find its
    // table and succeed.
    ui::components::wait_for_background();
    exec("ALTER TABLE \"TOTAUX_X\" RENAME TO \"TOTAUX_PAIEMENTS_JOUR\"");
    EXPECT_EQ(prompts.calls(PromptKind::Critical).size(), 2u);
    EXPECT_EQ(page.rows.size(), shown.size());
    EXPECT_EQ(view.summary->text(), summary);
}

// Drives the hidden selector directly, which must lead to the same reads as the catalogue. The
// check comes straight after each change, before any events are processed, so a read done on the
// window's thread has already finished and one sent to the background is still reported as
// running.
TEST_F(StatisticsScreen, TheLongStatisticsAreReadOffTheWindowsThread) {
    StatisticsPage page(ctx);
    const auto view = statistics_view(page);
    for (const char* code : {"by_level", "by_subject", "by_district", "gender", "group_fill", "transport"}) {
        view.kind->setCurrentIndex(view.kind->findData(QString::fromLatin1(code)));
        EXPECT_FALSE(ui::components::background_running()) << code;
    }
    for (const char* code : {"attendance", "finance", "receipts_cat"}) {
        view.kind->setCurrentIndex(view.kind->findData(QString::fromLatin1(code)));
        EXPECT_TRUE(ui::components::background_running()) << code;
        // Without this wait, a task left from one code could make the check pass for the next.
        ui::components::wait_for_background();
        EXPECT_EQ(view.title->text(), i18n::tr(QStringLiteral("statistics.") + code));
    }
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(StatisticsScreen, ALongStatisticShowsItsEmptyViewWhileReadAndALaterChoiceWinsOverIt) {
    pupil("M");
    pupil("F");
    pupil("F");
    StatisticsPage page(ctx);
    const auto view = statistics_view(page);
    pick(page, "gender");
    ASSERT_EQ(column(page, 1), (QStringList{"1", "2"}));
    const QString gender_summary = view.summary->text();

    // The sex view chosen again before the attendance's read came back stays in front.
    choose(page, "attendance");
    // Makes sure the read is still pending when the other statistic is chosen; had it already
    // finished, the checks below would prove nothing about a late result.
    ASSERT_TRUE(ui::components::background_running());
    choose(page, "gender");
    ui::components::wait_for_background();
    EXPECT_EQ(view.kind->currentData().toString(), QStringLiteral("gender"));
    EXPECT_EQ(view.title->text(), i18n::tr(QStringLiteral("statistics.gender")));
    EXPECT_EQ(column(page, 1), (QStringList{"1", "2"}));
    EXPECT_EQ(view.summary->text(), gender_summary);

    // While the attendance is read, what a failed read would leave stands; then its read.
    choose(page, "attendance");
    ASSERT_TRUE(ui::components::background_running());
    const auto empty = ui::statistics::empty_view(QStringLiteral("attendance"));
    EXPECT_EQ(page.rows.size(), empty.rows.size());
    EXPECT_EQ(view.summary->text(), empty.summary);
    ui::components::wait_for_background();
    // The expected figures come from the same read function, given the dates now in the fields.
    // The year is std::nullopt because this statistic goes by period.
    const auto read = write([&](db::Session& s) {
        return ui::statistics::read_view(s, QStringLiteral("attendance"), std::nullopt, view.d1->date(),
                                         view.d2->date());
    });
    EXPECT_EQ(view.summary->text(), read.summary);
    EXPECT_EQ(page.rows.size(), read.rows.size());
    EXPECT_TRUE(prompts.calls().empty());
}

// Waits (processing events) until `done` holds, at most `ms` milliseconds.
bool eventually(const std::function<bool()>& done, int ms) {
    // Serves where wait_for_background() would not do, because the task has yet to be started by a
    // timer that needs the event loop. The condition is tested once more after the deadline, so a
    // change made by the last batch of events still counts. The limit is approximate, since
    // handling events can run past it.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A period typed into the fields reads again by itself once the typing stops (no refresh needed),
// off the window's thread, and it is the last period typed whose figures are shown.
TEST_F(StatisticsScreen, AChangedPeriodReadsAgainAndTheLastOneWins) {
    StatisticsPage page(ctx);
    const auto view = statistics_view(page);
    page.show();
    pick(page, "attendance");
    ASSERT_EQ(page.shown_period, std::pair(QDate(2025, 2, 10), QDate(2025, 3, 12)));
    // The start is moved before the end, so the period is in order at each step. Only the third
    // change completes the expected period, 1 December to 31 January; the two before it still end
    // on 12 March.
    view.d1->setDate(QDate(2025, 1, 1));
    view.d1->setDate(QDate(2024, 12, 1));
    view.d2->setDate(QDate(2025, 1, 31));
    EXPECT_FALSE(ui::components::background_running()) << "nothing is read while the dates change";
    const auto last = std::pair(QDate(2024, 12, 1), QDate(2025, 1, 31));
    // Polls for the period instead of waiting for the background, as no task exists yet at this
    // point.
    EXPECT_TRUE(eventually([&] { return page.shown_period == last; }, 3000));
    ui::components::wait_for_background();
    EXPECT_EQ(page.shown_period, last);

    // A statistic without a period reads nothing when the dates change.
    pick(page, "gender");
    view.d1->setDate(QDate(2024, 11, 1));
    // To show that nothing happens, the test must outlast the delay: twice its length gives a
    // timer started by the date change time to fire. When all is well this runs for the full time.
    EXPECT_FALSE(
        eventually([] { return ui::components::background_running(); }, 2 * StatisticsPage::PERIOD_WAIT_MS));
    EXPECT_EQ(page.shown_period, std::nullopt);
    EXPECT_TRUE(prompts.calls().empty());
}

// Two girls and one boy make the two orders differ: sorted downwards on the count the screen shows
// 2 then 1, while the page's rows stay 1 then 2.
TEST_F(StatisticsScreen, ExportWritesTheStatisticsOwnOrderAndOpensIt) {
    pupil("M");
    pupil("F");
    pupil("F");
    QTemporaryDir out;
    StatisticsPage page(ctx);
    const auto view = statistics_view(page);
    pick(page, "gender");
    view.table->view()->sortByColumn(1, Qt::DescendingOrder);  // girls first on screen
    const QString path = out.filePath("stats.xlsx");
    // The answer is set before the click, since the click asks for the file name and finishes the
    // export before it returns. The chosen name differs from the proposed
    // statistiques_gender.xlsx, which shows that the user's choice is the one used.
    prompts.answer_file(path);
    view.btn_export->click();
    const auto asked = prompts.calls(PromptKind::SaveFile);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(QFileInfo(asked[0].text).fileName(), QStringLiteral("statistiques_gender.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(path));
    const auto opened = prompts.calls(PromptKind::OpenUrl);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].text.endsWith(QStringLiteral("stats.xlsx")));
    EXPECT_EQ(column(page, 1), (QStringList{"1", "2"}));  // what was written: boys then girls

    // A cancelled dialog writes nothing; without the right the button is off.
    prompts.answer_file(std::nullopt);
    view.btn_export->click();
    // The count still includes the first export, so 1 means that the cancelled one opened nothing.
    EXPECT_EQ(prompts.calls(PromptKind::OpenUrl).size(), 1u);
    auto reader = context(every_permission_but({"documents.exporter"}), older);
    StatisticsPage restricted(reader);
    EXPECT_FALSE(statistics_view(restricted).btn_export->isEnabled());
}

}  // namespace
}  // namespace darsova::testing
