// The finance documents and lists on a generated centre, linked into darsova_bench_pages:
// - receipt_pdf: the receipt of the payment with the most allocations, built, journalled and
//   committed (its file put in place), against receipt_pdf_floor: the same texts drawn with raw
//   QPdfWriter (one drawText each, fixed widths, texts read beforehand);
// - receipts_pdf_month: the receipts statement of the month with the most payments, against
//   receipts_pdf_month_floor, the same report read and drawn the same way in each timed run;
// - receipts_pdf_default_period: the receipts statement of the period its tab opens on (this month
//   to today), its read included, against the same lines read beforehand and drawn one drawText
//   per line over the same pages; receipts_pdf_empty_period: the same for a period without a
//   payment (tomorrow), what the statement costs whatever it reads;
// - payments_journal_year: in the finance page reached through the program's window, the payments
//   journal tab reloaded for the whole school year, to the page's paint;
// - receipts_tab_refresh: the same with the receipts statement tab and its default period, read on
//   the window's thread (< 100 ms on every centre);
// - unpaid_tab_refresh: the same with the unpaid dues tab and its default filters (the active year);
// - unpaid_pdf_year: the unpaid dues PDF of the active year (every open due), built, journalled
//   and committed, against unpaid_pdf_year_floor: its texts read beforehand and drawn with raw
//   QPdfWriter line by line, one drawText per line, over as many pages as the document takes;
//   unpaid_pdf_year_memory: the resident peak while one is built, above what the process held before (VmHWM
//   reset through /proc/self/clear_refs).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <exception>
#include <functional>
#include <stdexcept>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_amounts.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/receipt_data.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/finance/finance_page.h"
#include "darsova/ui/modules/finance/payments_journal_tab.h"
#include "darsova/ui/modules/finance/receipts_statement_tab.h"
#include "darsova/ui/modules/finance/unpaid_tab.h"
#include "list_floor.h"
#include "named_widget.h"
#include "process_memory.h"
#include "window_fixture.h"

namespace darsova::bench {

namespace {

namespace fr = reports::finance_reports;
namespace pdf = reports::pdf_base;
namespace fin = services::finance;

QTemporaryDir& out_dir() {
    static QTemporaryDir dir;
    return dir;
}

Id busiest_payment() {
    return db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<long long>(
                "SELECT paiement_id FROM \"AFFECTATIONS_PAIEMENTS\" GROUP BY paiement_id ORDER BY COUNT(*) "
                "DESC, "
                "paiement_id LIMIT 1")
            .value_or(0);
    });
}

// First and last day of the month with the most payments.
std::pair<QDate, QDate> busiest_month() {
    const QString key = db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<QString>(
                "SELECT substr(date_paiement, 1, 7) FROM \"PAIEMENTS\" GROUP BY 1 ORDER BY COUNT(*) DESC "
                "LIMIT 1")
            .value_or(QStringLiteral("2024-10"));
    });
    const QDate first = QDate::fromString(key + QStringLiteral("-01"), Qt::ISODate);
    return {first, first.addMonths(1).addDays(-1)};
}

std::pair<QDate, QDate> school_year() {
    return db::session_scope(db::Read, [](db::Session& s) {
        const auto y = db::get<models::AnneeScolaire>(s, centre().year_id);
        return std::pair<QDate, QDate>{y.date_debut, y.date_fin};
    });
}

// Lines of texts drawn top to bottom at fixed widths, one drawText per text: what any PDF of these
// texts costs at least.
void draw_floor(const QString& path, const QString& title, const std::vector<QStringList>& lines) {
    pdf::register_fonts();
    const QFont font = pdf::document_font(pdf::FONT(), pdf::CELL_PT);
    const QFont bold = pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter p(&writer);
    const double left = pdf::mm(10), row_h = 14, bottom = pdf::mm(287);
    double y = pdf::mm(10);
    p.setFont(bold);
    p.drawText(QRectF(left, y, pdf::mm(190), row_h), Qt::AlignCenter, title);
    p.setFont(font);
    for (const auto& cells : lines) {
        y += row_h;
        if (y > bottom) {
            writer.newPage();
            y = pdf::mm(10);
        }
        const double width = pdf::mm(190) / std::max<qsizetype>(1, cells.size());
        for (qsizetype c = 0; c < cells.size(); ++c)
            p.drawText(QRectF(left + c * width, y, width, row_h), Qt::AlignCenter | Qt::TextWordWrap,
                       cells[c]);
    }
}

void BM_ReceiptPdf(benchmark::State& state) {
    const Id pid = busiest_payment();
    const QString path = out_dir().filePath(QStringLiteral("recu.pdf"));
    for (auto _ : state)
        db::session_scope(db::Write, [&](db::Session& s) { fr::receipt_pdf(s, pid, path, centre().actor); });
    state.SetLabel("receipt PDF of the payment with the most allocations, journalled and committed");
    state.counters["floor_limit"] = 3;
    state.counters["no_growth"] = 1;  // one payment, whatever the centre's size
}

void BM_ReceiptPdfFloor(benchmark::State& state) {
    const Id pid = busiest_payment();
    std::vector<QStringList> lines;
    QString title;
    db::session_scope(db::Read, [&](db::Session& s) {
        const auto r = reports::receipt_data::load(s, pid);
        title = i18n::tr("reports.receipt_title", {{"n", r.payment.numero_recu}});
        lines = {{i18n::tr("common.date"), date_text(r.payment.date_paiement)},
                 {i18n::tr("finance.payer"), r.payer},
                 {i18n::tr("finance.mode"), r.mode},
                 {i18n::tr("finance.cashier"), r.cashier}};
        for (const auto& l : r.lines)
            lines.push_back(
                {l.student, l.mois, l.categorie, l.label, reports::pdf_base::pdf_amount(l.amount)});
        lines.push_back({i18n::tr("finance.total"), reports::pdf_base::pdf_amount(r.payment.montant)});
    });
    const QString path = out_dir().filePath(QStringLiteral("recu_floor.pdf"));
    for (auto _ : state) draw_floor(path, title, lines);
    state.counters["lines"] = static_cast<double>(lines.size());
}

void BM_ReceiptsPdfMonth(benchmark::State& state) {
    const auto [start, end] = busiest_month();
    const QString path = out_dir().filePath(QStringLiteral("recettes.pdf"));
    for (auto _ : state)
        db::session_scope(db::Write,
                          [&](db::Session& s) { fr::receipts_pdf(s, start, end, path, centre().actor); });
    state.SetLabel("receipts statement PDF of the busiest month");
    state.counters["floor_limit"] = 2;
    state.counters["floor_x5"] = 1;
}

// The statement is mostly the month's sums, as the annual report is its year's: a floor that only
// draws them would leave out most of its work. The floor reads the same report through the same
// reader in every timed run, then draws it raw; the reader's own speed is held by the receipts
// statement row of darsova_bench.
void BM_ReceiptsPdfMonthFloor(benchmark::State& state) {
    const auto [start, end] = busiest_month();
    const auto lines_now = [start = start, end = end] {
        std::vector<QStringList> lines;
        const auto report =
            db::session_scope(db::Read, [&](db::Session& s) { return fin::receipts_report(s, start, end); });
        lines.push_back({i18n::tr("finance.total"), reports::pdf_base::pdf_amount(report.total)});
        lines.push_back({i18n::tr("finance.payments_count"), QString::number(report.count)});
        lines.push_back({i18n::tr("finance.cancelled_count"), QString::number(report.cancelled_count)});
        for (const auto* section : {&report.by_mode, &report.by_category, &report.by_subject})
            for (const auto& [k, v] : *section) lines.push_back({k, reports::pdf_base::pdf_amount(v)});
        for (const auto& [d, v] : report.by_day)
            lines.push_back({date_text(d), reports::pdf_base::pdf_amount(v)});
        return lines;
    };
    const QString path = out_dir().filePath(QStringLiteral("recettes_floor.pdf"));
    const QString title =
        i18n::tr("reports.receipts", {{"start", date_text(start)}, {"end", date_text(end)}});
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto drawn = lines_now();
        draw_floor(path, title, drawn);
        lines = drawn.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// The period the receipts statement tab opens on: the first of this month to today.
std::pair<QDate, QDate> default_period() {
    const QDate today = clock::today();
    return {QDate(today.year(), today.month(), 1), today};
}

void receipts_of_default_period(db::Session& s, const QString& path) {
    const auto [start, end] = default_period();
    fr::receipts_pdf(s, start, end, path, centre().actor);
}

// A period without a payment (tomorrow): what the statement costs whatever it reads, its frame,
// journal record and file.
std::pair<QDate, QDate> empty_period() {
    const QDate tomorrow = clock::today().addDays(1);
    return {tomorrow, tomorrow};
}

void receipts_of_empty_period(db::Session& s, const QString& path) {
    const auto [start, end] = empty_period();
    fr::receipts_pdf(s, start, end, path, centre().actor);
}

void BM_ReceiptsPdfDefault(benchmark::State& state) {
    list_document(state, "recettes_periode.pdf", receipts_of_default_period,
                  "receipts statement PDF of the tab's default period, its read included");
    state.counters["floor_limit"] = 2;
    state.counters["floor_x5"] = 1;
    state.counters["target_x10_ms"] = 100;  // the tab's period, whatever the centre's size
}

void BM_ReceiptsPdfEmpty(benchmark::State& state) {
    list_document(state, "recettes_vide.pdf", receipts_of_empty_period,
                  "receipts statement PDF of a period without payments, its read included");
    state.counters["floor_limit"] = 2;
    state.counters["floor_x5"] = 1;
    state.counters["no_growth"] = 1;  // nothing to read, whatever the centre's size
}

// The statement's lines of start..end read beforehand, drawn one drawText per line over the same
// pages as `document` takes.
void receipts_line_floor(benchmark::State& state, const char* file, const std::pair<QDate, QDate>& period,
                         void (*document)(db::Session&, const QString&)) {
    const auto [start, end] = period;
    line_floor(
        state, file, i18n::tr("reports.receipts", {{"start", date_text(start)}, {"end", date_text(end)}}), {},
        [start = start, end = end](db::Session& s) {
            std::vector<QStringList> lines;
            const auto report = fin::receipts_report(s, start, end);
            lines.push_back({i18n::tr("finance.total"), reports::pdf_base::pdf_amount(report.total)});
            lines.push_back({i18n::tr("finance.payments_count"), QString::number(report.count)});
            lines.push_back({i18n::tr("finance.cancelled_count"), QString::number(report.cancelled_count)});
            for (const auto* section : {&report.by_mode, &report.by_category, &report.by_subject}) {
                lines.push_back({i18n::tr("finance.label"), i18n::tr("finance.amount")});
                for (const auto& [k, v] : *section) lines.push_back({k, reports::pdf_base::pdf_amount(v)});
            }
            lines.push_back({i18n::tr("common.date"), i18n::tr("finance.amount")});
            for (const auto& [d, v] : report.by_day)
                lines.push_back({date_text(d), reports::pdf_base::pdf_amount(v)});
            return lines;
        },
        document);
}

// The statement's lines read beforehand, drawn one drawText per line over the same pages.
void BM_ReceiptsPdfDefaultFloor(benchmark::State& state) {
    receipts_line_floor(state, "recettes_periode_floor.pdf", default_period(), receipts_of_default_period);
}

void BM_ReceiptsPdfEmptyFloor(benchmark::State& state) {
    receipts_line_floor(state, "recettes_vide_floor.pdf", empty_period(), receipts_of_empty_period);
}

fin::UnpaidFilter active_year_unpaid() {
    fin::UnpaidFilter f;
    f.annee_id = centre().year_id;
    return f;
}

void BM_UnpaidPdfYear(benchmark::State& state) {
    list_document(
        state, "impayes.pdf",
        [](db::Session& s, const QString& path) {
            fr::unpaid_pdf(s, path, centre().actor, active_year_unpaid());
        },
        "unpaid dues PDF of the active year, journalled and committed");
    state.counters["floor_limit"] = 2;
    state.counters["floor_x5"] = 1;
}

void BM_UnpaidPdfYearFloor(benchmark::State& state) {
    line_floor(
        state, "impayes_floor.pdf", i18n::tr("reports.unpaid"),
        i18n::tr_all({"students.code", "nav.students", "finance.parent", "students.phone", "finance.month",
                      "finance.category", "finance.rest", "finance.due_date"}),
        [](db::Session& s) {
            std::vector<QStringList> lines;
            for (const auto& r : fin::unpaid_list(s, active_year_unpaid()))
                lines.push_back({r.eleve->code, r.eleve->nom, r.eleve->parent, r.eleve->telephone, r.mois,
                                 services::finance::due_category_label(r.categorie),
                                 reports::pdf_base::pdf_amount(r.reste), date_text(r.date_limite)});
            return lines;
        },
        [](db::Session& s, const QString& path) {
            fr::unpaid_pdf(s, path, centre().actor, active_year_unpaid());
        });
}

void BM_UnpaidPdfYearMemory(benchmark::State& state) {
    const QString path = list_out_dir().filePath(QStringLiteral("impayes_memoire.pdf"));
    double peak = 0, heap = 0;
    for (auto _ : state) {
        const long before = reset_peak_kb();
        const long heap_before = status_kb("RssAnon");
        AnonPeak anon;
        db::session_scope(db::Write, [&](db::Session& s) {
            fr::unpaid_pdf(s, path, centre().actor, active_year_unpaid());
        });
        heap = std::max(heap, static_cast<double>(anon.stop() - heap_before) / 1024.0);
        peak = std::max(peak, static_cast<double>(status_kb("VmHWM") - before) / 1024.0);
    }
    state.SetLabel("memory of the unpaid dues PDF of the active year, above the process");
    state.counters["peak_rss_mb"] = peak;
    state.counters["heap_mb"] = heap;  // its anonymous part, the document's own
    state.counters["target_mb"] = 40;
    state.counters["target_x5_mb"] = 120;
}

// The finance page reached through the program's window, the tab holding `content` brought to the
// front, then each run its reload (what its button does), to the page's paint.
template <class Tab>
void finance_tab_reload(benchmark::State& state, Tab* (ui::finance::FinancePage::*make)(),
                        const std::function<void(Tab&)>& prepare, const std::function<double(Tab&)>& rows) {
    ui::components::ScriptedPrompts prompts;
    double shown = 0;
    try {
        auto w = open_main_window();
        const QString key = QStringLiteral("finance");
        navigate_ms(*w, key);
        auto* page = dynamic_cast<ui::finance::FinancePage*>(w->built_page(key));
        if (!page) throw std::runtime_error("unexpected page class");
        Tab* tab = (page->*make)();
        bring_tab_to_front(*w, named_widget<QTabWidget>(*page, "finance_tabs"), tab);
        prepare(*tab);
        for (auto _ : state) {
            const auto started = std::chrono::steady_clock::now();
            act_until_painted([&] { tab->refresh(); }, page_area(*w));
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        shown = rows(*tab);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["target_ms"] = 150;
    state.counters["rows"] = shown;
    if (!prompts.calls().empty()) state.SkipWithError("the tab reported a failure");
}

void BM_PaymentsJournalYear(benchmark::State& state) {
    const auto [start, end] = school_year();
    finance_tab_reload<ui::finance::PaymentsTab>(
        state, &ui::finance::FinancePage::payments,
        [start = start, end = end](ui::finance::PaymentsTab& tab) {
            named_widget<QDateEdit>(tab, "payments_from")->setDate(start);
            named_widget<QDateEdit>(tab, "payments_to")->setDate(end);
        },
        [](ui::finance::PaymentsTab& tab) {
            return static_cast<double>(
                named_widget<ui::components::DataTable>(tab, "payments_table")->model()->rowCount());
        });
    state.SetLabel("payments journal reloaded for the whole school year, until painted");
}

void BM_UnpaidTabRefresh(benchmark::State& state) {
    finance_tab_reload<ui::finance::UnpaidTab>(
        state, &ui::finance::FinancePage::unpaid, [](ui::finance::UnpaidTab&) {},
        [](ui::finance::UnpaidTab& tab) {
            return static_cast<double>(
                named_widget<ui::components::DataTable>(tab, "unpaid_table")->model()->rowCount());
        });
    state.SetLabel("unpaid dues tab reloaded for the active year, until painted");
}

// The receipts statement tab reads its period on the window's thread: its default period (this
// month to today) read again, to the page's paint.
void BM_ReceiptsTabRefresh(benchmark::State& state) {
    finance_tab_reload<ui::finance::ReceiptsTab>(
        state, &ui::finance::FinancePage::receipts, [](ui::finance::ReceiptsTab&) {},
        [](ui::finance::ReceiptsTab& tab) {
            return static_cast<double>(
                named_widget<ui::components::DataTable>(tab, "receipts_by_day")->model()->rowCount());
        });
    state.SetLabel("receipts statement tab reloaded for its default period, until painted");
    state.counters["target_ms"] = 100;
    state.counters["target_x5_ms"] = 100;
    state.counters["target_x10_ms"] = 100;
}

}  // namespace

BENCHMARK(BM_ReceiptPdf)->Name("receipt_pdf")->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(10);
BENCHMARK(BM_ReceiptPdfFloor)
    ->Name("receipt_pdf_floor")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(10);
BENCHMARK(BM_ReceiptsPdfMonth)
    ->Name("receipts_pdf_month")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(4);
BENCHMARK(BM_ReceiptsPdfMonthFloor)
    ->Name("receipts_pdf_month_floor")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(4);
DARSOVA_LIST_DOC(BM_ReceiptsPdfDefault, "receipts_pdf_default_period", 4);
DARSOVA_LIST_DOC(BM_ReceiptsPdfEmpty, "receipts_pdf_empty_period", 4);
DARSOVA_LIST_DOC(BM_UnpaidPdfYear, "unpaid_pdf_year", 1);
BENCHMARK(BM_UnpaidPdfYearMemory)
    ->Name("unpaid_pdf_year_memory")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(1)
    ->Iterations(1);
BENCHMARK(BM_PaymentsJournalYear)
    ->Name("payments_journal_year")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);
BENCHMARK(BM_ReceiptsTabRefresh)
    ->Name("receipts_tab_refresh")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);
BENCHMARK(BM_UnpaidTabRefresh)
    ->Name("unpaid_tab_refresh")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->Iterations(4);

}  // namespace darsova::bench
