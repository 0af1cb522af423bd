// The attendance page reached through the program's window, rows of darsova_bench_pages (the
// centre's generator takes the roll call of every session of the year, some 290,000 marks on the
// large centre), each timed to the page's paint:
//   "roll_call_open"        the roll call of a held session of a full group (about 30 students),
//                           chosen untimed through the tab's day, group and session, read again
//                           and put into the roll-call table, as choosing the session does it once
//                           its occurrence is obtained;
//   "absence_search_year"   a click on the search tab's search button, the student search over the
//                           school year with its default mark filter (absences and late arrivals):
//                           statistics, marks, and the table filled with the newest 2,000 of them;
//   "absence_search_year_all" the same with every mark listed (present ones included);
//   "attendance_search_tab" the search tab clicked again from the roll-call tab, as a user comes
//                           back to it: its group and teacher lists and the search of its default
//                           period (the last thirty days) read again on the window's thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/attendance/attendance_page.h"
#include "darsova/ui/modules/attendance/search_tab.h"
#include "darsova/ui/modules/attendance/stat_chip.h"
#include "darsova/ui/modules/attendance/student_absences_tab.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

using ui::attendance::SearchTab;
using ui::attendance::StudentAbsencesTab;

// The held occurrence whose roll call has the most marks (the first such, by identifier), with
// what the user chooses to reach it: its group, its day and its weekly session.
struct RollCallChoice {
    Id occurrence = 0, group = 0, session = 0;
    QDate day;
};

RollCallChoice fullest_roll_call() {
    return db::session_scope(db::Read, [](db::Session& s) {
        auto st = s.prepare(std::string(
            "SELECT o.id, se.groupe_id, o.seance_id, o.date_seance FROM \"SEANCES_REALISEES\" o"
            " JOIN \"SEANCES\" se ON se.id = o.seance_id WHERE o.id = (SELECT seance_realisee_id"
            " FROM \"PRESENCES\" GROUP BY seance_realisee_id ORDER BY COUNT(*) DESC, seance_realisee_id"
            " LIMIT 1)"));
        RollCallChoice out;
        if (st.step()) {
            out.occurrence = st.column_int64(0);
            out.group = st.column_int64(1);
            out.session = st.column_int64(2);
            out.day = QDate::fromString(st.column_text(3), Qt::ISODate);
        }
        return out;
    });
}

double seconds_since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The attendance page reached through the program's window.
ui::attendance::AttendancePage* attendance_page(ui::MainWindow& w) {
    const QString key = QStringLiteral("attendance");
    navigate_ms(w, key);
    auto* page = dynamic_cast<ui::attendance::AttendancePage*>(w.built_page(key));
    if (!page) throw std::runtime_error("unexpected page class");
    return page;
}

void BM_RollCallOpen(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;  // a failure must show up as a count, not a box
    const RollCallChoice chosen = fullest_roll_call();
    int students = 0;
    try {
        auto w = open_main_window();
        auto* tab = named_widget<StudentAbsencesTab>(*attendance_page(*w), "attendance_tab_students");
        // The roll call opened as the user opens it, untimed: the day, the group, then the session.
        named_widget<QDateEdit>(*tab, "day_date")->setDate(chosen.day);
        const auto choose = [&](const char* name, Id id) {
            auto* combo = named_widget<QComboBox>(*tab, name);
            combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(id)));
        };
        choose("attendance_group", chosen.group);
        choose("attendance_session", chosen.session);
        if (tab->occurrence() != chosen.occurrence) throw std::runtime_error("the roll call did not open");
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tab->load_sheet(); }, page_area(*w));
            state.SetIterationTime(seconds_since(started));
        }
        students = named_widget<QTableWidget>(*tab, "attendance_table")->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetLabel("roll call of a full group opened (read, table, painted)");
    state.counters["target_ms"] = 30;
    state.counters["no_growth"] = 1;
    state.counters["students"] = students;
    if (prompts.calls().size() || students == 0) state.SkipWithError("the roll call did not open");
}

// The count on the search tab's marks chip, found by its caption as the user finds it.
QString marks_chip(const SearchTab& tab) {
    const QString caption = i18n::tr("attendance.chip_marks");
    for (const auto* chip : tab.findChildren<ui::attendance::StatChip*>())
        if (chip->caption() == caption) return named_widget<QLabel>(*chip, "ChipValue")->text();
    throw std::runtime_error("no chip captioned with the marks");
}

// The search tab brought to the front, the school year and the marks chosen, then each run a
// click on its search button, to the page's paint with the result (the search runs off the
// window's thread under its progress dialog).
void search_year(benchmark::State& state, const QString& marks) {
    ui::components::ScriptedPrompts prompts;
    double marks_counted = 0;
    int rows = 0;
    try {
        auto w = open_main_window();
        auto* page = attendance_page(*w);
        SearchTab* tab = page->search();
        bring_tab_to_front(*w, named_widget<QTabWidget>(*page, "attendance_tabs"), tab);
        named_widget<QDateEdit>(*tab, "search_from")->setDate(QDate(2024, 9, 1));
        named_widget<QDateEdit>(*tab, "search_to")->setDate(QDate(2025, 6, 30));
        auto* status = named_widget<QComboBox>(*tab, "search_status");
        status->setCurrentIndex(status->findData(marks));
        auto* search = named_widget<QPushButton>(*tab, "search_button");
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { search->click(); }, page_area(*w));
            state.SetIterationTime(seconds_since(started));
        }
        marks_counted = marks_chip(*tab).toDouble();
        rows = named_widget<ui::components::DataTable>(*tab, "search_table")->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["target_ms"] = 150;
    state.counters["marks"] = marks_counted;
    state.counters["rows"] = rows;
    if (prompts.calls().size()) state.SkipWithError("the search reported a failure");
}

void BM_AbsenceSearchYear(benchmark::State& state) {
    search_year(state, QStringLiteral("ABS"));
    state.SetLabel("absence search over the school year (absences and late), clicked to painted");
}

void BM_AbsenceSearchYearAll(benchmark::State& state) {
    search_year(state, QStringLiteral("ALL"));
    state.SetLabel("absence search over the school year (every mark), clicked to painted");
}

// The search tab shown once (built and read, untimed), then each run the roll-call tab brought to the
// front (untimed) and the search tab clicked again, to the page's paint.
void BM_SearchTabShown(benchmark::State& state) {
    ui::components::ScriptedPrompts prompts;
    int rows = 0;
    try {
        auto w = open_main_window();
        auto* page = attendance_page(*w);
        SearchTab* tab = page->search();
        auto* tabs = named_widget<QTabWidget>(*page, "attendance_tabs");
        bring_tab_to_front(*w, tabs, tab);
        const int search = tabs->currentIndex();
        const int roll_call =
            tabs->indexOf(named_widget<StudentAbsencesTab>(*page, "attendance_tab_students"));
        for (auto _ : state) {
            act_until_painted([&] { tabs->setCurrentIndex(roll_call); }, page_area(*w));
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tabs->setCurrentIndex(search); }, page_area(*w));
            state.SetIterationTime(seconds_since(started));
        }
        rows = named_widget<ui::components::DataTable>(*tab, "search_table")->model()->rowCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetLabel("attendance: the search tab shown again from the roll call, until painted");
    // It reads on the window's thread, which it holds until painted, on every centre.
    state.counters["target_ms"] = 100;
    state.counters["target_x5_ms"] = 100;
    state.counters["target_x10_ms"] = 100;
    state.counters["rows"] = rows;
    if (prompts.calls().size()) state.SkipWithError("the tab reported a failure");
}

}  // namespace

BENCHMARK(BM_RollCallOpen)
    ->Name("roll_call_open")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK(BM_AbsenceSearchYear)
    ->Name("absence_search_year")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK(BM_AbsenceSearchYearAll)
    ->Name("absence_search_year_all")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK(BM_SearchTabShown)
    ->Name("attendance_search_tab")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);

}  // namespace darsova::bench
