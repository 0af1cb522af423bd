// The transport page and its enrolment dialog, reached through the program's window on the
// centre's copy with school transport on, rows of darsova_bench_pages:
//   "transport_page_open"  the page shown again through the navigation with the groups tab in
//                          front and its first group selected: the groups and that group's
//                          students read and listed, timed to the page's paint;
//   "enrolment_keystroke"  one key typed in the enrolment dialog's search: up to 200 students read,
//                          the proposals of the one selected and the pick-up points of his group,
//                          timed to the dialog's next paint.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <chrono>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/transport/enrolment_dialog.h"
#include "darsova/ui/modules/transport/groups_tab.h"
#include "darsova/ui/modules/transport/transport_page.h"
#include "declared_row.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::transport::TransportPage;

ui::components::DataTable* groups_table(TransportPage& page) {
    return named_widget<ui::components::DataTable>(*page.groups(), "transport_groups_table");
}

struct OpenedPage {
    std::unique_ptr<ui::MainWindow> window;
    TransportPage* page = nullptr;
};

// The window with the transport page visited once, the groups tab in front with a group selected.
OpenedPage open_groups() {
    db::session_scope(db::Write, [](db::Session& s) {
        services::settings::save_transport_choice(s, centre().actor, true);
    });
    OpenedPage out;
    out.window = open_main_window();
    const QString key = QStringLiteral("transport");
    navigate_ms(*out.window, key);
    out.page = dynamic_cast<TransportPage*>(out.window->built_page(key));
    if (!out.page) throw std::runtime_error("unexpected page class");
    auto* groups = groups_table(*out.page);
    if (!groups->model()->rowCount()) throw std::runtime_error("no transport group listed");
    groups->view()->selectRow(0);
    return out;
}

void BM_TransportPageOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_groups();
        for (auto _ : state) {
            state.PauseTiming();
            navigate_ms(*opened.window, QStringLiteral("students"));
            state.ResumeTiming();
            state.SetIterationTime(navigate_ms(*opened.window, QStringLiteral("transport")) / 1000.0);
        }
        if (!named_widget<ui::components::DataTable>(*opened.page->groups(), "transport_students_table")
                 ->model()
                 ->rowCount())
            throw std::runtime_error("the selected group lists no student");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "transport page open (groups tab), until painted", 50);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

void BM_EnrolmentKeystroke(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    try {
        auto opened = open_groups();
        const QVariant group = groups_table(*opened.page)->selected_id();
        auto dialog = std::make_unique<ui::transport::EnrollDialog>(opened.window->ctx, group.toLongLong(),
                                                                    opened.page);
        if (!dialog->ready()) throw std::runtime_error("the enrolment dialog did not open");
        dialog->show();
        auto* search = named_widget<QLineEdit>(*dialog, "search");
        const QString texts[] = {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("a")};
        std::size_t i = 0;
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { search->setText(texts[i++ % std::size(texts)]); },
                              [&] { return static_cast<QWidget*>(dialog.get()); });
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        if (!named_widget<QComboBox>(*dialog, "student")->count())
            throw std::runtime_error("the search found no student");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    declare_row(state, "enrolment dialog: one keystroke of the search, until painted", 20);
    if (prompts.calls().size()) state.SkipWithError("the page reported a failure");
}

}  // namespace

BENCHMARK(BM_TransportPageOpen)
    ->Name("transport_page_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_EnrolmentKeystroke)
    ->Name("enrolment_keystroke")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(10);

}  // namespace darsova::bench
