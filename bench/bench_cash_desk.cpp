// The cash desk on a generated centre, linked into darsova_bench_pages:
// cash_desk_payer_keystroke: in the finance page reached through the program's window, one
// keystroke of the payer search with a family chosen, which runs the search and reloads that
// family's open dues, names and balance into the table (one amount field per due), to the page's
// paint; cash_desk_payer_typed: with no payer chosen, the commonest first three letters of the
// parents' names typed into the emptied search one by one, each keystroke listing a new set of
// payers, its slowest keystroke to the page's paint; cash_desk_collect_with_receipt: one collection as the
// cashier makes it, from the click on collect (confirmation answered yes) to the receipt preview painted,
// with the payment committed and its receipt PDF built and loaded; the preview is closed untimed. Each
// collection pays 1.00 on the family's oldest due, in the benchmark's private copy of the centre.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/finance/cash_tab.h"
#include "darsova/ui/modules/finance/finance_page.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {

namespace {

using ui::finance::CashTab;

// The families with the most open dues, busiest first, with their family names.
std::vector<std::pair<Id, QString>> busiest_families(int count) {
    return db::session_scope(db::Read, [count](db::Session& s) {
        std::vector<std::pair<Id, QString>> out;
        s.each(
            "SELECT p.id, p.nom FROM \"PARENTS\" p JOIN \"ELEVES_PARENTS\" l ON l.parent_id = p.id JOIN "
            "\"ECHEANCES\" e ON e.eleve_id = l.eleve_id WHERE e.annulee = 0 AND e.montant_paye < "
            "e.montant_net "
            "GROUP BY p.id ORDER BY COUNT(*) DESC, p.id LIMIT ?",
            [&](const db::Statement& row) { out.emplace_back(row.column_int64(0), row.column_text(1)); },
            static_cast<long long>(count));
        if (out.empty() && !centre().families.empty()) out.emplace_back(centre().families.front(), QString());
        return out;
    });
}

// The family with the most open dues.
Id busiest_family() {
    const auto families = busiest_families(1);
    return families.empty() ? 0 : families.front().first;
}

// The finance page reached through the window: the cash desk is its tab in front.
std::pair<std::unique_ptr<ui::MainWindow>, CashTab*> open_cash_desk() {
    auto w = open_main_window();
    const QString key = QStringLiteral("finance");
    navigate_ms(*w, key);
    auto* page = dynamic_cast<ui::finance::FinancePage*>(w->built_page(key));
    if (!page) throw std::runtime_error("unexpected page class");
    CashTab* tab = page->cash();
    bring_tab_to_front(*w, named_widget<QTabWidget>(*page, "finance_tabs"), tab);
    return {std::move(w), tab};
}

// The last keys of a family's name, typed and erased.
std::array<QString, 3> name_keys(const QString& name) {
    return {name.chopped(2), name.chopped(1), name};
}

// Whether the family, chosen, stays listed and chosen through every one of those keystrokes. The
// search lists a fixed number of payers by name: on the ten-times centre the busiest family,
// Saadi, is not listed for "Saad", which finds first the many parents named Saad.
bool stays_chosen(CashTab& tab, Id family, const QString& name) {
    auto* search = named_widget<QLineEdit>(tab, "cash_search");
    auto* payer = named_widget<QComboBox>(tab, "cash_payer");
    tab.select_payer(QStringLiteral("P"), family);
    for (const QString& text : name_keys(name)) {
        search->setText(text);
        const auto chosen = ui::finance::PayerRef::from(payer->currentData());
        if (!chosen || chosen->id != family) return false;
    }
    return true;
}

void BM_CashDeskPayerKeystroke(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    std::size_t dues = 0;
    try {
        auto [w, tab] = open_cash_desk();
        auto* search = named_widget<QLineEdit>(*tab, "cash_search");
        auto* payer = named_widget<QComboBox>(*tab, "cash_payer");
        // The busiest family that its name's keystrokes keep chosen, untimed.
        std::optional<std::pair<Id, QString>> found;
        for (const auto& candidate : busiest_families(50))
            if (stays_chosen(*tab, candidate.first, candidate.second)) {
                found = candidate;
                break;
            }
        if (!found) throw std::runtime_error("no busy family stays listed under its name");
        const auto& [family, name] = *found;
        act_until_painted([&] { tab->select_payer(QStringLiteral("P"), family); }, page_area(*w));
        // The last keys of the family's name, typed and erased: the family stays listed and chosen.
        const auto texts = name_keys(name);
        std::size_t i = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { search->setText(texts[i++ % std::size(texts)]); }, page_area(*w));
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        const auto chosen = ui::finance::PayerRef::from(payer->currentData());
        if (!chosen || chosen->id != family) throw std::runtime_error("the family is no longer chosen");
        dues = tab->dues().size();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetLabel("cash desk: one payer search keystroke with the family's open dues, until painted");
    // A keystroke that keeps the same payer chosen rebuilds none of its dues.
    state.counters["target_ms"] = 10;
    state.counters["target_x5_ms"] = 10;
    state.counters["target_x10_ms"] = 10;
    state.counters["dues"] = static_cast<double>(dues);
    if (dues == 0) state.SkipWithError("the family has no open due");
    if (prompts.calls().size()) state.SkipWithError("the cash desk reported a failure");
}

// The first three letters that begin the most parents' names: the longest lists a search typed
// from nothing refills.
QString commonest_parent_start() {
    return db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<QString>(
                "SELECT substr(nom, 1, 3) FROM \"PARENTS\" WHERE actif = 1 AND length(nom) >= 3 GROUP BY 1 "
                "ORDER BY COUNT(*) DESC, 1 LIMIT 1")
            .value_or(QStringLiteral("Kab"));
    });
}

void BM_CashDeskPayerTyped(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    const QString word = commonest_parent_start();
    double listed = 0;
    try {
        auto [w, tab] = open_cash_desk();
        auto* search = named_widget<QLineEdit>(*tab, "cash_search");
        auto* payer = named_widget<QComboBox>(*tab, "cash_payer");
        named_widget<QRadioButton>(*tab, "cash_kind_parent")->setChecked(true);
        for (auto _ : state) {
            // The field emptied untimed, no payer chosen; then the word typed letter by letter, each
            // keystroke to the page's paint. A run's time is its slowest keystroke.
            act_until_painted([&] { search->clear(); }, page_area(*w));
            if (payer->currentIndex() > 0) throw std::runtime_error("a payer is chosen");
            double slowest = 0;
            for (qsizetype n = 1; n <= word.size(); ++n) {
                const auto started = std::chrono::steady_clock::now();
                act_until_painted([&] { search->setText(word.left(n)); }, page_area(*w));
                slowest = std::max(
                    slowest,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            }
            state.SetIterationTime(slowest);
            listed = payer->count() - 1;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetLabel("cash desk: payer search typed letter by letter from an empty field, slowest keystroke");
    state.counters["target_ms"] = 10;
    state.counters["target_x5_ms"] = 10;
    state.counters["target_x10_ms"] = 10;
    state.counters["listed"] = listed;
    if (prompts.calls().size()) state.SkipWithError("the cash desk reported a failure");
}

// Notes a paint of a widget or of any of its children.
class PaintWatch : public QObject {
  public:
    bool seen = false;
    void watch(QWidget* w) {
        seen = false;
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen = true;
        return false;
    }
};

void BM_CashDeskCollectWithReceipt(benchmark::State& state) {
    ui::components::AppContext ctx{centre().actor, centre().year_id};
    ui::components::ScriptedPrompts prompts;
    const Id family = busiest_family();
    CashTab tab(ctx);
    tab.show();
    tab.refresh();  // as the finance page does when the cash desk comes to the front
    tab.select_payer(QStringLiteral("P"), family);
    std::optional<double> shown_ms;
    for (auto _ : state) {
        state.PauseTiming();
        if (tab.dues().empty()) {
            state.SkipWithError("the family has no open due left");
            break;
        }
        tab.spin(0)->set_amount(Money(1));
        prompts.answer_confirm(true);
        // The preview is closed as soon as it has been painted; the time until then is the
        // collection's.
        bool closed = false;
        PaintWatch painted;
        QDialog* watched = nullptr;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || closed) return;
            if (modal != watched) {
                watched = modal;
                painted.watch(modal);
                modal->update();
                return;
            }
            if (!painted.seen) return;
            state.PauseTiming();
            closed = true;
            modal->reject();
        });
        closer.start();
        state.ResumeTiming();
        tab.collect();
        if (!closed) {
            state.SkipWithError("no receipt preview was shown");
            break;
        }
        state.ResumeTiming();
    }
    state.SetLabel("cash desk: one payment collected, its receipt PDF built and its preview painted");
    state.counters["target_ms"] = 50;
    state.counters["target_x5_ms"] = 50;
    state.counters["no_growth"] = 1;  // one family's payment, whatever the centre's size
    if (prompts.calls().size() != prompts.calls(ui::components::PromptKind::Confirm).size())
        state.SkipWithError("the cash desk reported a failure");
}

}  // namespace

BENCHMARK(BM_CashDeskPayerKeystroke)
    ->Name("cash_desk_payer_keystroke")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_CashDeskPayerTyped)
    ->Name("cash_desk_payer_typed")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);
BENCHMARK(BM_CashDeskCollectWithReceipt)
    ->Name("cash_desk_collect_with_receipt")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(4);

}  // namespace darsova::bench
