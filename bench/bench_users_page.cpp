// The users page reached through the program's window, rows of darsova_bench_pages. The journal is
// first brought, on the centre's copy, to the size a year of the centre writes (40 records a
// student: ~60k on the large centre, ~300k on the five-times one) by copying its own records when
// it holds fewer:
//   "users_page_open"          the page's first open from the navigation: built, its users tab read
//                              and painted;
//   "audit_filter_first_screen" the audit tab as it opens (the last eight days) with one table
//                              chosen (the two busiest in turn): the newest records read (2,000 at
//                              most), their count, the details made readable and painted;
//   "audit_search_first_screen" the same with a typed text instead (a family name, a payment
//                              amount's key, in turn), searched in the action and details of each record;
//   "audit_filter_year", "audit_search_year" both over the whole journal (the period widened to its
//                              first day), where every record of the year is searched.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <chrono>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/users/audit_tab.h"
#include "darsova/ui/modules/users/users_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::users::AuditTab;
using ui::users::UsersPage;

double seconds_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The audit tab's widgets the searches drive, found by name as the tests find them.
struct AuditFilters {
    explicit AuditFilters(const AuditTab& tab)
        : from(named_widget<QDateEdit>(tab, "audit_from")),
          entity(named_widget<QComboBox>(tab, "audit_entity")),
          text(named_widget<QLineEdit>(tab, "audit_text")),
          search(named_widget<QPushButton>(tab, "audit_search")),
          table(named_widget<ui::components::DataTable>(tab, "audit_table")) {}
    QDateEdit* from;
    QComboBox* entity;
    QLineEdit* text;
    QPushButton* search;
    ui::components::DataTable* table;
};

struct OpenedAudit {
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<AuditFilters> tab;
};

// The window on the users page, the audit tab in front; with `year`, its period the whole journal.
OpenedAudit open_audit(bool year) {
    grow_journal_to_a_year();
    OpenedAudit out;
    out.window = open_main_window();
    const QString key = QStringLiteral("users");
    navigate_ms(*out.window, key);
    auto* page = dynamic_cast<UsersPage*>(out.window->built_page(key));
    if (!page) throw std::runtime_error("no users page");
    bring_tab_to_front(*out.window, named_widget<QTabWidget>(*page, "users_tabs"),
                       named_widget<ui::components::LazyTab>(*page, "users_tab_audit"));
    out.tab = std::make_unique<AuditFilters>(*page->audit());
    const auto first = db::session_scope(db::Read, [](db::Session& s) {
        return s.scalar<QString>("SELECT MIN(horodatage) FROM JOURNAL_AUDIT").value_or(QString());
    });
    if (year) out.tab->from->setDate(QDate::fromString(first.left(10), QStringLiteral("yyyy-MM-dd")));
    return out;
}

void BM_UsersPageOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            auto w = open_main_window();
            state.ResumeTiming();
            state.SetIterationTime(navigate_ms(*w, QStringLiteral("users")) / 1000.0);
            state.PauseTiming();
            w.reset();
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "users page: first open, users tab read and painted", 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

// One search per iteration with the filters `set` gives, timed to the tab's paint.
template <class Set>
void audit_search(benchmark::State& state, bool year, Set set) {
    ui::components::ScriptedPrompts prompts;
    long long shown = 0;
    try {
        auto opened = open_audit(year);
        int i = 0;
        for (auto _ : state) {
            set(*opened.tab, i++);
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { opened.tab->search->click(); }, page_area(*opened.window));
            state.SetIterationTime(seconds_since(started));
        }
        shown = opened.tab->table->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["rows_shown"] = static_cast<double>(shown);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void set_table(AuditFilters& tab, int i) {
    const QString busiest[] = {QStringLiteral("PAIEMENTS"), QStringLiteral("SEANCES_REALISEES")};
    tab.text->clear();
    tab.entity->setCurrentIndex(tab.entity->findData(busiest[i % std::size(busiest)]));
}

void set_text(AuditFilters& tab, int i) {
    const QString texts[] = {QStringLiteral("kabbaj"), QStringLiteral("montant")};
    tab.entity->setCurrentIndex(0);
    tab.text->setText(texts[i % std::size(texts)]);
}

void BM_AuditFilter(benchmark::State& state) {
    audit_search(state, false, set_table);
    declare_row(state, "audit viewer as it opens, one table chosen: first screenful painted", 150);
}

void BM_AuditSearch(benchmark::State& state) {
    audit_search(state, false, set_text);
    declare_row(state, "audit viewer as it opens, a text searched: first screenful painted", 150);
}

void BM_AuditFilterYear(benchmark::State& state) {
    audit_search(state, true, set_table);
    declare_row(state, "audit viewer over the year, one table chosen: first screenful painted", 150);
}

void BM_AuditSearchYear(benchmark::State& state) {
    audit_search(state, true, set_text);
    declare_row(state, "audit viewer over the year, a text searched: first screenful painted", 150);
}

}  // namespace

BENCHMARK(BM_UsersPageOpen)
    ->Name("users_page_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(3);
BENCHMARK(BM_AuditFilter)
    ->Name("audit_filter_first_screen")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);
BENCHMARK(BM_AuditSearch)
    ->Name("audit_search_first_screen")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);

BENCHMARK(BM_AuditFilterYear)
    ->Name("audit_filter_year")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);
BENCHMARK(BM_AuditSearchYear)
    ->Name("audit_search_year")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);

}  // namespace darsova::bench
