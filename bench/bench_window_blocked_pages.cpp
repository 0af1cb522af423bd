// The window's thread on the dashboard, in the print centre, the statistics page and the audit
// viewer, rows of darsova_bench_window. Each page is reached through the program's window; the action is
// clicked from the event loop as a user clicks it, and a 1 ms timer measures the loop's longest gap from the
// click until what it started has been handed back and the page painted again (row "window blocked by ...",
// target < 100 ms on both centres; "work_ms" is the whole action, up to the hand-back). The actions, each the
// longest of its page on the large centre:
//   "window_dashboard_first_open"  the dashboard built anew and opened from the navigation, as at
//                                  sign-in (its figures read off the window's thread);
//   "window_print_unpaid"          the print centre's unpaid dues PDF of the whole year (built off
//                                  the window's thread);
//   "window_print_teachers_state"  the print centre's teachers' month state, the longest of the
//                                  pay documents, which are built off the window's thread in a
//                                  write session of their own because they may open pay months;
//   "window_print_student_chosen"  a student document (the student sheet) chosen in the print
//                                  centre's tree after another one: its form with the student field;
//   "window_print_students_excel"  the print centre's Excel export of the students list (its rows
//                                  and its workbook built off the window's thread);
//   "window_print_group_list_chosen", "window_print_timetable_chosen"
//                                  the group list and the timetable chosen in the tree after
//                                  another document: their forms with the choices they read;
//   "window_print_district_excel"  the print centre's Excel export of the students by district;
//   "window_statistics_attendance" the attendance statistic chosen in the catalogue, its period the
//                                  whole school year (every mark of the year);
//   "window_audit_search"          the audit viewer's search of a text found in most records
//                                  ("montant") over the whole journal, brought to a year's size;
//   "window_expenses_journal"      the expenses journal of the whole school year searched again
//                                  (its expenses and every pay settlement and advance);
//   "window_payments_journal"      the finance page's payments journal of the whole school year
//                                  searched again (every payment of the year, cancelled ones too).
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "centre_fixture.h"
#include "darsova/database/engine.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/documents/documents_page.h"
#include "darsova/ui/modules/expenses/expenses_page.h"
#include "darsova/ui/modules/expenses/expenses_tab.h"
#include "darsova/ui/modules/finance/finance_page.h"
#include "darsova/ui/modules/statistics/statistics_page.h"
#include "darsova/ui/modules/users/audit_tab.h"
#include "darsova/ui/modules/users/users_page.h"
#include "loop_gaps.h"
#include "named_widget.h"
#include "window_fixture.h"

namespace darsova::bench {
namespace {

namespace uc = ui::components;

// The school year of the generated centre.
const QDate kYearStart(2024, 9, 1);
const QDate kYearEnd(2025, 6, 30);

// An action that changes nothing on screen is not waited for beyond this.
constexpr qint64 kPaintWaitMs = 1000;

// Notes a paint of the window or of anything inside it.
class PaintSeen : public QObject {
  public:
    explicit PaintSeen(QWidget* window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted = false;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == window_)
            painted = true;
        return false;
    }

  private:
    QWidget* window_;
};

struct Blocked {
    double longest_gap_ms = 0;
    double work_ms = 0;  // from the click to the hand-back
};

// Clicks from the event loop and measures its gaps until no task runs off the window's thread and
// the window has painted since (what the action showed), or kPaintWaitMs after the hand-back.
Blocked blocked_by(QWidget* window, const std::function<void()>& click) {
    PaintSeen seen(window);
    QElapsedTimer clock, after;
    bool handed_back = false;
    double work = 0;
    const LoopGaps gaps = loop_gaps(
        [&] {
            clock.start();
            click();
            seen.painted = false;  // the button's own repaint inside the click is not the result
        },
        [&] {
            if (uc::background_running()) {
                seen.painted = false;
                return false;
            }
            if (!handed_back) {
                handed_back = true;
                work = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                after.start();
            }
            return seen.painted || after.elapsed() > kPaintWaitMs;
        });
    return {gaps.longest_gap_ms, work};
}

// The page of `key` in a new window, reached through its navigation entry.
template <class Page>
Page* open_page(std::unique_ptr<ui::MainWindow>& w, const QString& key) {
    w = open_main_window();
    navigate_ms(*w, key);
    auto* page = dynamic_cast<Page*>(w->built_page(key));
    if (!page) throw std::runtime_error("no page " + key.toStdString());
    return page;
}

// One click per iteration, `prepare` first (untimed); each file dialog is answered with a new file.
void window_blocked(benchmark::State& state, const char* label, ui::MainWindow& w,
                    const std::function<void()>& prepare, const std::function<void()>& click) {
    uc::ScriptedPrompts prompts;
    QTemporaryDir out;
    double work = 0;
    int n = 0;
    try {
        for (auto _ : state) {
            prompts.answer_file(out.filePath(QStringLiteral("document-%1").arg(n++)));
            if (prepare) prepare();
            const Blocked r = blocked_by(&w, click);
            state.SetIterationTime(r.longest_gap_ms / 1e3);
            work += r.work_ms;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (prompts.count(uc::PromptKind::Warn) + prompts.count(uc::PromptKind::Critical) +
            prompts.count(uc::PromptKind::Info) >
        0)
        state.SkipWithError("the action reported a failure or was refused");
    state.counters["work_ms"] = work / static_cast<double>(state.iterations());
    state.counters["target_ms"] = 100;
    state.counters["target_x5_ms"] = 100;
    state.counters["target_x10_ms"] = 100;  // where the row also runs on the ten-times centre
    state.counters["no_growth"] = 1;        // the same bound on both centres
    state.SetLabel(label);
}

// ---- The dashboard -----------------------------------------------------------------------------

// The dashboard built from nothing and opened from the navigation, as at sign-in (the page the
// window made dropped first, untimed): its figures read off the window's thread.
void BM_DashboardFirstOpen(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    try {
        w = open_main_window();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const QString key = QStringLiteral("dashboard");
    window_blocked(
        state, "window blocked by the dashboard's first open (built, read, painted)", *w,
        [&] { drop_first_page(*w, key); }, [&] { w->go_to(key); });
}

// ---- The print centre --------------------------------------------------------------------------

// The document of `key` chosen in the tree, its dates set to the whole school year; every list
// keeps the page's first choice (the active year, the current month, any category).
void choose_document(ui::documents::DocumentsPage& page, const QString& key) {
    auto* tree = named_widget<QTreeWidget>(page, "documents_tree");
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !found; ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            if (tree->topLevelItem(i)->child(j)->data(0, Qt::UserRole).toString() == key)
                found = tree->topLevelItem(i)->child(j);
    if (!found) throw std::runtime_error("the print centre offers no " + key.toStdString());
    tree->setCurrentItem(found);
    // The parameters' fields, each named after its key ("documents_start").
    const auto* form = named_widget<QWidget>(page, "documents_form");
    for (auto* date : form->findChildren<QDateEdit*>(QString(), Qt::FindDirectChildrenOnly))
        date->setDate(date->objectName() == QLatin1String("documents_start") ? kYearStart : kYearEnd);
}

void print_centre(benchmark::State& state, const char* label, const char* key) {
    std::unique_ptr<ui::MainWindow> w;
    QPushButton* pdf = nullptr;
    try {
        auto* page = open_page<ui::documents::DocumentsPage>(w, QStringLiteral("documents"));
        choose_document(*page, QString::fromLatin1(key));
        pdf = named_widget<QPushButton>(*page, "documents_pdf");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(state, label, *w, {}, [pdf] { pdf->click(); });
}

void BM_PrintUnpaid(benchmark::State& state) {
    print_centre(state,
                 "window blocked by the print centre's longest document, the unpaid dues PDF of the year",
                 "unpaid");
}

void BM_PrintTeachersState(benchmark::State& state) {
    print_centre(state,
                 "window blocked by the print centre's longest pay document, the teachers' month state "
                 "(built off the window's thread in a write session)",
                 "teachers_month_state");
}

void BM_PrintStudentChosen(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    ui::documents::DocumentsPage* page = nullptr;
    try {
        page = open_page<ui::documents::DocumentsPage>(w, QStringLiteral("documents"));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(
        state, "window blocked by a student document chosen in the print centre (its student field)", *w,
        [&] { act_until_painted([&] { choose_document(*page, QStringLiteral("unpaid")); }, page_area(*w)); },
        [page] { choose_document(*page, QStringLiteral("student_sheet")); });
}

// A document of the print centre chosen in its tree after another one (chosen untimed): its form
// with the choices it reads.
void print_choice(benchmark::State& state, const char* label, const char* key) {
    std::unique_ptr<ui::MainWindow> w;
    ui::documents::DocumentsPage* page = nullptr;
    try {
        page = open_page<ui::documents::DocumentsPage>(w, QStringLiteral("documents"));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(
        state, label, *w,
        [&] { act_until_painted([&] { choose_document(*page, QStringLiteral("unpaid")); }, page_area(*w)); },
        [page, key] { choose_document(*page, QString::fromLatin1(key)); });
}

void BM_PrintGroupListChosen(benchmark::State& state) {
    print_choice(state, "window blocked by the group list chosen in the print centre (its group choices)",
                 "group_list");
}

void BM_PrintTimetableChosen(benchmark::State& state) {
    print_choice(state, "window blocked by the timetable chosen in the print centre (its choices)",
                 "timetable");
}

void BM_PrintDistrictExcel(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    QPushButton* excel = nullptr;
    try {
        auto* page = open_page<ui::documents::DocumentsPage>(w, QStringLiteral("documents"));
        choose_document(*page, QStringLiteral("students_by_district"));
        excel = named_widget<QPushButton>(*page, "documents_excel");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(state, "window blocked by the print centre's Excel export of the students by district", *w,
                   {}, [excel] { excel->click(); });
}

void BM_PrintStudentsExcel(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    QPushButton* excel = nullptr;
    try {
        auto* page = open_page<ui::documents::DocumentsPage>(w, QStringLiteral("documents"));
        choose_document(*page, QStringLiteral("students_list"));
        excel = named_widget<QPushButton>(*page, "documents_excel");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(state, "window blocked by the print centre's Excel export of the students list", *w, {},
                   [excel] { excel->click(); });
}

// ---- The statistics page -----------------------------------------------------------------------

// The attendance statistic clicked in the catalogue from the first one (chosen untimed), its
// period the whole school year.
void BM_StatisticsAttendance(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    QListWidget* catalog = nullptr;
    int row = -1;
    try {
        auto* page = open_page<ui::statistics::StatisticsPage>(w, QStringLiteral("statistics"));
        named_widget<QDateEdit>(*page, "statistics_from")->setDate(kYearStart);
        named_widget<QDateEdit>(*page, "statistics_to")->setDate(kYearEnd);
        row = named_widget<QComboBox>(*page, "statistics_kind")->findData(QStringLiteral("attendance"));
        if (row <= 0) throw std::runtime_error("the attendance statistic is not offered after another one");
        catalog = named_widget<QListWidget>(*page, "statistics_catalog");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(
        state, "window blocked by the attendance statistic of the school year chosen in the statistics page",
        *w, [&] { act_until_painted([&] { catalog->setCurrentRow(0); }, page_area(*w)); },
        [catalog, row] { catalog->setCurrentRow(row); });
}

// ---- The audit viewer --------------------------------------------------------------------------

void BM_AuditSearch(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    QPushButton* search = nullptr;
    try {
        grow_journal_to_a_year();
        auto* page = open_page<ui::users::UsersPage>(w, QStringLiteral("users"));
        bring_tab_to_front(*w, named_widget<QTabWidget>(*page, "users_tabs"),
                           named_widget<ui::components::LazyTab>(*page, "users_tab_audit"));
        const ui::users::AuditTab& tab = *page->audit();
        const auto first = db::session_scope(db::Read, [](db::Session& s) {
            return s.scalar<QString>("SELECT MIN(horodatage) FROM JOURNAL_AUDIT").value_or(QString());
        });
        named_widget<QDateEdit>(tab, "audit_from")
            ->setDate(QDate::fromString(first.left(10), QStringLiteral("yyyy-MM-dd")));
        named_widget<QComboBox>(tab, "audit_user")->setCurrentIndex(0);
        named_widget<QComboBox>(tab, "audit_entity")->setCurrentIndex(0);
        named_widget<QLineEdit>(tab, "audit_text")->setText(QStringLiteral("montant"));
        search = named_widget<QPushButton>(tab, "audit_search");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(state, "window blocked by the audit viewer's search of a text over the whole journal", *w,
                   {}, [search] { search->click(); });
}

// ---- The expenses journal ----------------------------------------------------------------------

void BM_ExpensesJournal(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    ui::components::DataTable* table = nullptr;
    QPushButton* search = nullptr;
    try {
        auto* tab = open_page<ui::expenses::ExpensesPage>(w, QStringLiteral("expenses"))->journal();
        search = named_widget<QPushButton>(*tab, "expenses_search_button");
        named_widget<QDateEdit>(*tab, "expenses_from")->setDate(kYearStart);
        named_widget<QDateEdit>(*tab, "expenses_to")->setDate(kYearEnd);
        table = named_widget<ui::components::DataTable>(*tab, "expenses_table");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(state, "window blocked by the expenses journal of the school year searched", *w, {},
                   [search] { search->click(); });
    state.counters["rows"] = table->model()->rowCount();
}

// ---- The payments journal ----------------------------------------------------------------------

// The journal's tab brought to the front as a click on it does, then its period set to the school
// year: each click of its search button reads every payment of the year.
void BM_PaymentsJournal(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> w;
    ui::components::DataTable* table = nullptr;
    QPushButton* search = nullptr;
    try {
        auto* page = open_page<ui::finance::FinancePage>(w, QStringLiteral("finance"));
        auto* tabs = named_widget<QTabWidget>(*page, "finance_tabs");
        bring_tab_to_front(*w, tabs, tabs->widget(1));
        search = named_widget<QPushButton>(*page, "payments_search_button");
        named_widget<QDateEdit>(*page, "payments_from")->setDate(kYearStart);
        named_widget<QDateEdit>(*page, "payments_to")->setDate(kYearEnd);
        table = named_widget<ui::components::DataTable>(*page, "payments_table");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window_blocked(state, "window blocked by the payments journal of the school year searched", *w, {},
                   [search] { search->click(); });
    state.counters["rows"] = table->model()->rowCount();
}

[[maybe_unused]] const bool registered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> rows[] = {
        {"window_dashboard_first_open", BM_DashboardFirstOpen},
        {"window_print_unpaid", BM_PrintUnpaid},
        {"window_print_teachers_state", BM_PrintTeachersState},
        {"window_print_student_chosen", BM_PrintStudentChosen},
        {"window_print_students_excel", BM_PrintStudentsExcel},
        {"window_print_group_list_chosen", BM_PrintGroupListChosen},
        {"window_print_timetable_chosen", BM_PrintTimetableChosen},
        {"window_print_district_excel", BM_PrintDistrictExcel},
        {"window_statistics_attendance", BM_StatisticsAttendance},
        {"window_audit_search", BM_AuditSearch},
        {"window_expenses_journal", BM_ExpensesJournal},
        {"window_payments_journal", BM_PaymentsJournal},
    };
    for (const auto& [name, fn] : rows)
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3);
    return true;
}();

}  // namespace
}  // namespace darsova::bench
