// The expense documents of a school year on a generated centre, linked into darsova_bench_pages:
// - expense_statement_year: the expense statement of the whole school year (every expense and the
//   pay lines of teachers, drivers and salaried staff, as the administrator sees them), built,
//   journalled and committed, against expense_statement_year_floor: the same texts drawn with raw
//   QPdfWriter (one drawText each, fixed columns, the journal read beforehand);
// - staff_cost_statement_year: the teacher and driver cost statement of the year's ten months,
//   against staff_cost_statement_year_floor, drawn the same way from the report read beforehand.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/expense_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/common.h"
#include "darsova/services/expenses/money_out_journal.h"
#include "darsova/services/payroll/staff_costs.h"

namespace darsova::bench {

namespace {

namespace er = reports::expense_reports;
namespace es = services::expenses;
namespace pdf = reports::pdf_base;

// The directory is made on the first call and shared by the four benchmarks, so each writes under
// its own file name. Being a static QTemporaryDir, it is removed with its contents when the
// process exits normally.
QTemporaryDir& out_dir() {
    static QTemporaryDir dir;
    return dir;
}

// The two dates are copied out of the row inside the session, so callers can use them after it has
// closed.
std::pair<QDate, QDate> school_year() {
    return db::session_scope(db::Read, [](db::Session& s) {
        const auto y = db::get<models::AnneeScolaire>(s, centre().year_id);
        return std::pair<QDate, QDate>{y.date_debut, y.date_fin};
    });
}

// The months come in the order iter_months gives them; the staff cost floor builds its title from
// the first and the last, so the list must not be empty there.
std::vector<QString> year_months() {
    const auto [start, end] = school_year();
    return services::common::iter_months(start, end);
}

// What any PDF of these rows costs at least: the title, then each row's texts in equal columns,
// one drawText per text, a new page when the page is full.
void floor_pdf(const QString& path, const QString& title, const std::vector<QStringList>& rows) {
    // This whole function runs inside the timed loop, so registering fonts, setting up the writer
    // and writing the file all count towards the floor.
    pdf::register_fonts();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi one painter unit is one point, so a line of 14 is 14 points high. The writer's own
    // margins are zero because the body rectangle below leaves 10 mm on each side: 10 + 190 + 10
    // across and 10 + 277 + 10 down an A4 page.
    writer.setResolution(72);
    QPainter painter(&writer);
    const QRectF body(pdf::mm(10), pdf::mm(10), pdf::mm(190), pdf::mm(277));
    constexpr double line = 14;
    painter.setFont(pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT));
    painter.drawText(QRectF(body.left(), body.top(), body.width(), line), Qt::AlignCenter, title);
    painter.setFont(pdf::document_font(pdf::FONT(), pdf::CELL_PT));
    double top = body.top() + line;
    for (const auto& cells : rows) {
        // The check comes before the row is drawn, so no row crosses the bottom edge. 277 mm is
        // about 785 points, or 56 lines of 14: the first page holds the title and 55 rows, later
        // pages 56 rows.
        if (top + line > body.bottom()) {
            writer.newPage();
            top = body.top();
        }
        // Widths are worked out row by row: two cells get 95 mm each, six get about 31.7 mm. The
        // minimum of 1 avoids dividing by zero on an empty row, which draws nothing but still
        // takes a line.
        const double column = body.width() / static_cast<double>(std::max<qsizetype>(1, cells.size()));
        double left = body.left();
        for (const auto& text : cells) {
            // Wrapping never makes a row taller, since the next one starts exactly one line lower
            // whatever the text's length.
            painter.drawText(QRectF(left, top, column, line), Qt::AlignCenter | Qt::TextWordWrap, text);
            left += column;
        }
        top += line;
    }
}

void BM_ExpenseStatementYear(benchmark::State& state) {
    const auto [start, end] = school_year();
    const QString path = out_dir().filePath(QStringLiteral("etat_depenses.pdf"));
    // A write session is opened for each iteration, so its opening and its commit are timed with
    // the document; every iteration writes to the same path.
    for (auto _ : state)
        db::session_scope(db::Write,
                          [&](db::Session& s) { er::expenses_pdf(s, start, end, path, centre().actor); });
    state.SetLabel("expense statement of a year");
    state.counters["floor_limit"] = 3;
}

void BM_ExpenseStatementYearFloor(benchmark::State& state) {
    const auto [start, end] = school_year();
    std::vector<QStringList> rows;
    db::session_scope(db::Read, [&](db::Session& s) {
        // The journal is limited to the sources the actor may see, the same actor the timed
        // statement is built for.
        const auto lines = es::outflows(s, start, end, std::nullopt, es::visible_sources(centre().actor));
        for (const auto& [category, total] : es::outflows_by_category(s, start, end))
            rows.push_back({category, pdf::pdf_amount(total)});
        // Category totals come first, then the journal lines in the reverse of the order outflows
        // returned them. The last cell's translation key is built from the line's source, so a
        // source needs its own "expenses.src_" entry.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            rows.push_back({date_text(it->date), it->category, it->label, it->beneficiary,
                            pdf::pdf_amount(it->amount), i18n::tr("expenses.src_" + it->source)});
    });
    const QString title =
        i18n::tr("reports.expenses_state", {{"start", date_text(start)}, {"end", date_text(end)}});
    const QString path = out_dir().filePath(QStringLiteral("etat_depenses_floor.pdf"));
    // Only drawing is timed: rows and title are ready before the loop.
    for (auto _ : state) floor_pdf(path, title, rows);
    // Counts category totals and journal lines together, without the title.
    state.counters["lines"] = static_cast<double>(rows.size());
}

void BM_StaffCostStatementYear(benchmark::State& state) {
    const auto months = year_months();
    const QString path = out_dir().filePath(QStringLiteral("cout_personnel.pdf"));
    for (auto _ : state)
        db::session_scope(db::Write,
                          [&](db::Session& s) { er::staff_cost_pdf(s, months, path, centre().actor); });
    state.SetLabel("staff cost statement of a year");
    state.counters["floor_limit"] = 3;
}

void BM_StaffCostStatementYearFloor(benchmark::State& state) {
    const auto months = year_months();
    const auto report = db::session_scope(
        db::Read, [&](db::Session& s) { return services::payroll::staff_cost(s, centre().actor, months); });
    std::vector<QStringList> rows;
    // Pointers let one loop walk both lists without copying them. Settlements and advances share a
    // cell: 2,000 paid and 500 advanced show as 2,500.
    for (const auto* lines : {&report.teachers, &report.drivers})
        for (const auto& l : *lines)
            rows.push_back({l.person, l.mois, pdf::pdf_amount(l.due), pdf::pdf_amount(l.paid + l.advances),
                            pdf::pdf_amount(l.rest())});
    // Three totals of five amounts add 15 rows of a single cell, each drawn across the full 190
    // mm. The braced list holds copies, so the value returned by combined() lasts through the
    // loop.
    for (const auto& t : {report.teachers_total, report.drivers_total, report.combined()})
        for (const auto& v : {t.due, t.advances, t.paid, t.rest, t.open_advances})
            rows.push_back({pdf::pdf_amount(v)});
    const QString title =
        i18n::tr("reports.staff_cost", {{"period", months.front() + " - " + months.back()}});
    const QString path = out_dir().filePath(QStringLiteral("cout_personnel_floor.pdf"));
    for (auto _ : state) floor_pdf(path, title, rows);
    state.counters["lines"] = static_cast<double>(rows.size());
}

}  // namespace

// With the iteration count fixed, the function is entered once per repetition: five times, two
// documents each, with its untimed preparation repeated every time.
BENCHMARK(BM_ExpenseStatementYear)
    ->Name("expense_statement_year")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(2);
// Same unit, repetitions and iterations as the statement it is set against, so the two rows
// compare like for like.
BENCHMARK(BM_ExpenseStatementYearFloor)
    ->Name("expense_statement_year_floor")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(2);
BENCHMARK(BM_StaffCostStatementYear)
    ->Name("staff_cost_statement_year")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(2);
BENCHMARK(BM_StaffCostStatementYearFloor)
    ->Name("staff_cost_statement_year_floor")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(2);

}  // namespace darsova::bench
