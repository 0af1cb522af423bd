// The pay documents on a generated centre, linked into darsova_bench_pages, each built, journalled
// and committed (its file put in place) against a floor: the same texts, read beforehand, drawn
// with raw QPdfWriter (one drawText each, fixed widths).
// - teachers_month_state_pdf: the teachers' month state of the month with the most teacher pay
//   periods (60 on the large centre);
// - driver_payslip_pdf: the payslip of the driver's month with the most element lines and
//   settlements;
// - staff_payslip_pdf: the payslip of a salaried person's computed, partly paid month. The
//   generated centres have no staff pay: the workers fixture adds the staff, and this file gives
//   each of them the month before the observation day, with a bonus, computed, and one settlement.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/payroll_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/staff_pay_reports.h"
#include "darsova/reports/staff_reports.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/staff_pay/pay_months.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "large_centre.h"
#include "workers_fixture.h"

namespace darsova::bench {

namespace {

namespace pdf = reports::pdf_base;
namespace pr = reports::payroll_reports;
namespace dps = services::driver_pay;
namespace sps = services::staff_pay;
namespace tps = services::teacher_pay;
using reports::staff_reports::amount_cell;
using Lines = std::vector<QStringList>;

// The folder is created on the first call and removed with its files when the process ends. The
// documents and their floors share it, so each one uses a file name of its own, which every
// iteration writes again.
QTemporaryDir& out_dir() {
    static QTemporaryDir dir;
    return dir;
}

QString status(const QString& code) {
    return i18n::tr(QStringLiteral("payroll.st_") + code);
}

// Title, then one row of cells per line at fixed widths, a new page when the page is full.
void draw_floor(const QString& path, const QString& title, const Lines& lines) {
    pdf::register_fonts();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // With no margins and 72 dots per inch, coordinates start at the paper's corner and one unit
    // is one point, the scale on which the 14 of row_h rests. The text area is set by hand: 10 mm
    // on the left plus 190 mm of width leaves 10 mm on the right of an A4 page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    // Declared after the writer and so destroyed before it: the painter's end finishes the PDF
    // while the writer still exists, and the document is complete when the function returns.
    QPainter p(&writer);
    const double left = pdf::mm(10), width = pdf::mm(190), row_h = 14;
    double y = pdf::mm(10);
    p.setFont(pdf::document_font(pdf::FONT_BOLD(), pdf::CELL_PT));
    p.drawText(QRectF(left, y, width, row_h), Qt::AlignCenter, title);
    p.setFont(pdf::document_font(pdf::FONT(), pdf::CELL_PT));
    for (const auto& cells : lines) {
        // The condition itself moves y down one row, the first time past the title. On a new page
        // y is set back to 10 mm instead, so that the row which did not fit is drawn at the top.
        // With mm() in points, 10 mm is 28.3 and 287 mm is 813.5, which gives 56 rows under the
        // title and 57 on each later page.
        if ((y += row_h) > pdf::mm(287)) {
            writer.newPage();
            y = pdf::mm(10);
        }
        // The width is shared equally within each line: two cells take 95 mm each, a single cell
        // the whole 190 mm. An empty line draws nothing but still uses up its row; the max keeps
        // the divisor at 1 or more.
        const double cell_w = width / std::max<qsizetype>(1, cells.size());
        for (qsizetype c = 0; c < cells.size(); ++c)
            p.drawText(QRectF(left + c * cell_w, y, cell_w, row_h), Qt::AlignCenter, cells[c]);
    }
}

// The floor's runs: the lines drawn at `file` in the output folder.
void run_floor(benchmark::State& state, const char* file, const QString& title, const Lines& lines) {
    const QString path = out_dir().filePath(QString::fromLatin1(file));
    // Only the drawing is timed. The caller has already read and formatted the texts, so neither
    // the database nor the translation weighs on the floor.
    for (auto _ : state) draw_floor(path, title, lines);
    // The title is not counted, but a header row passed among the lines is.
    state.counters["lines"] = static_cast<double>(lines.size());
}

// The texts of a fixed-salary payslip, as the document shows them.
template <class Summary, class Element>
Lines fixed_payslip_lines(const Lines& identity, const Summary& sum, const std::vector<Element>& elements,
                          const Lines& settlements) {
    // Shared by drivers and staff: Summary needs base, net_du, avances, paye and reste(), Element
    // needs type, libelle and montant. The rows keep the order of insertion, from the identity
    // down to the signature.
    Lines out = identity;
    out.push_back({i18n::tr("payroll.base_salary"), amount_cell(sum.base)});
    // The sign comes from the type and not from the amount: RETENUE is printed with a minus, any
    // other type with a plus, such as the PRIME of 150 that staff_pay_month() adds.
    for (const auto& e : elements)
        out.push_back({i18n::tr(QStringLiteral("payroll.el_") + e.type) + QStringLiteral(" : ") + e.libelle,
                       pdf::signed_amount(e.type == u"RETENUE" ? "-" : "+", e.montant.decimal())});
    out.push_back({i18n::tr("payroll.net_due"), amount_cell(sum.net_du)});
    out.push_back({i18n::tr("payroll.advances"), pdf::signed_amount("-", sum.avances.decimal())});
    out.push_back({i18n::tr("payroll.paid"), pdf::signed_amount("-", sum.paye.decimal())});
    out.push_back({i18n::tr("payroll.rest"), amount_cell(sum.reste())});
    out.insert(out.end(), settlements.begin(), settlements.end());
    out.push_back({i18n::tr("reports.signature")});
    return out;
}

// Prints the rows it is given, in their order and without filtering, so the caller must already
// have kept the valid settlements of the month. A missing reference becomes an empty cell, which
// keeps four cells, and the same widths, on each row.
template <class Reglement>
Lines settlement_lines(db::Session& s, const std::vector<Reglement>& rows) {
    Lines out;
    for (const auto& r : rows) {
        // One read for each settlement, which costs the floor nothing since it happens before the
        // timed loop.
        const auto mode = db::get<models::ModePaiement>(s, r.mode_paiement_id);
        out.push_back({date_text(r.date_reglement), amount_cell(r.montant),
                       i18n::label(mode.libelle_fr, mode.libelle_ar), r.reference.value_or(QString())});
    }
    return out;
}

// ---- Teachers' month state ----------------------------------------------------------------------

QString busiest_teacher_month() {
    // Between months with equally many periods the latest wins, as "yyyy-MM" text sorts by date:
    // 60 periods in both 2024-11 and 2025-02 give 2025-02. An empty table gives 2025-01.
    return db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<QString>(
                "SELECT mois FROM PERIODES_REMUNERATION_ENSEIGNANTS GROUP BY mois ORDER BY COUNT(*) DESC, "
                "mois "
                "DESC LIMIT 1")
            .value_or(QStringLiteral("2025-01"));
    });
}

void BM_TeachersMonthState(benchmark::State& state) {
    const QString mois = busiest_teacher_month();
    const QString path = out_dir().filePath(QStringLiteral("etat_enseignants.pdf"));
    // The transaction is opened inside the loop, so each iteration pays for its own commit; the
    // search for the month stays outside the timing.
    for (auto _ : state)
        db::session_scope(
            db::Write, [&](db::Session& s) { pr::teachers_month_state_pdf(s, mois, path, centre().actor); });
    state.SetLabel(
        "teachers' month state PDF of the month with the most pay periods, journalled and committed");
    state.counters["floor_limit"] = 3;
}

void BM_TeachersMonthStateFloor(benchmark::State& state) {
    const QString mois = busiest_teacher_month();
    // The header is the first line drawn. Its seven cells must match the seven pushed for each
    // teacher, or the columns no longer line up; 60 teachers make 61 lines.
    Lines lines = {i18n::tr_all({"nav.teachers", "payroll.mode", "payroll.computed", "payroll.advances",
                                 "payroll.paid", "payroll.rest", "common.status"})};
    // A write transaction although only texts are wanted, because the month overview opens the
    // periods the month still lacks.
    db::session_scope(db::Write, [&](db::Session& s) {
        for (const auto& [t, sum] : tps::ledger.month_overview(s, centre().actor, mois))
            lines.push_back({t.nom_complet(),
                             sum.mode ? i18n::tr(QStringLiteral("payroll.mode_") + *sum.mode) : QString(),
                             amount_cell(sum.calcule), amount_cell(sum.avances), amount_cell(sum.paye),
                             amount_cell(sum.reste()), status(sum.statut)});
    });
    run_floor(state, "etat_enseignants_floor.pdf", i18n::tr("reports.teachers_state", {{"month", mois}}),
              lines);
}

// ---- Driver payslip -----------------------------------------------------------------------------

Id fullest_driver_month() {
    // Adds the two counts for each period, leaving out settlements that are not VALIDE, as the
    // payslip's floor does: 4 elements and 2 valid settlements (6) beat 5 elements alone. The
    // lowest id wins a tie, and 0 means there is no period at all.
    return db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<long long>(
                "SELECT p.id FROM PERIODES_PAIE_CHAUFFEURS p ORDER BY "
                "(SELECT COUNT(*) FROM ELEMENTS_PAIE_CHAUFFEURS e WHERE e.periode_id = p.id) + "
                "(SELECT COUNT(*) FROM REGLEMENTS_CHAUFFEURS r WHERE r.periode_id = p.id AND r.statut = "
                "'VALIDE') DESC, p.id LIMIT 1")
            .value_or(0);
    });
}

void BM_DriverPayslip(benchmark::State& state) {
    const Id period = fullest_driver_month();
    const QString path = out_dir().filePath(QStringLiteral("bulletin_chauffeur.pdf"));
    for (auto _ : state)
        db::session_scope(db::Write,
                          [&](db::Session& s) { pr::driver_payslip_pdf(s, period, path, centre().actor); });
    state.SetLabel("driver payslip PDF of the fullest month, journalled and committed");
    state.counters["floor_limit"] = 3;
    state.counters["no_growth"] = 1;  // one month of one driver, whatever the centre's size
}

void BM_DriverPayslipFloor(benchmark::State& state) {
    const Id period = fullest_driver_month();
    Lines lines;
    QString title;
    // Reading is enough here, since the summary concerns one period that already exists. The title
    // and lines are declared outside so that they outlive the session, which is closed before the
    // drawing starts.
    db::session_scope(db::Read, [&](db::Session& s) {
        const auto p = db::get<models::PeriodePaieChauffeur>(s, period);
        const auto d = db::get<models::Chauffeur>(s, p.chauffeur_id);
        const auto sum = dps::ledger.summary(s, period);
        title = i18n::tr("reports.driver_payslip", {{"month", p.mois}});
        lines = fixed_payslip_lines(
            {{i18n::tr("transport.driver"),
              d.nom_complet() + QStringLiteral(" (") + d.code + QStringLiteral(")")},
             {i18n::tr("parents.cin"), d.cin},
             {i18n::tr("payroll.month"), p.mois},
             {i18n::tr("common.status"), status(sum.statut)}},
            sum, db::select<models::ElementPaieChauffeur>(s, " WHERE periode_id = ? ORDER BY id", period),
            settlement_lines(s, db::select<models::ReglementChauffeur>(
                                    s, " WHERE periode_id = ? AND statut = 'VALIDE' ORDER BY id", period)));
    });
    run_floor(state, "bulletin_chauffeur_floor.pdf", title, lines);
}

// ---- Staff payslip ------------------------------------------------------------------------------

// The month before the observation day for every salaried person, once per process on the copy:
// opened, a bonus, computed, and half of its net paid; returns the first person's period.
Id staff_pay_month() {
    // The static runs the preparation once, and the benchmark, its floor and their repetitions
    // then share the same period. If the lambda throws, the static stays unset and the next call
    // tries again.
    static const Id first = [] {
        prepare_workers();
        const auto& actor = centre().actor;
        // An observation day of 2025-03-31 gives 2025-02: addMonths falls back to the last day of
        // a shorter month and never spills into the next one.
        const QString mois = observation_day().addMonths(-1).toString(QStringLiteral("yyyy-MM"));
        return db::session_scope(db::Write, [&](db::Session& s) {
            Id first_period = 0;
            for (const auto& [person, sum] : sps::ledger.month_overview(s, actor, mois)) {
                // Taken before the skip below, so that a month computed earlier can still be the
                // one returned.
                if (!first_period) first_period = sum.period_id;
                if (sum.net_du) continue;  // already paid on this copy
                // The bonus must come before the computation to count in the net. The net is then
                // read from a new summary, because sum was taken while the month was still open
                // and holds none.
                sps::ledger.add_element(s, actor, sum.period_id, QStringLiteral("PRIME"),
                                        QStringLiteral("Assiduité"), Money(150));
                sps::ledger.compute_period(s, actor, sum.period_id);
                const auto net = *sps::ledger.summary(s, sum.period_id).net_du;
                // Half of the net, to two decimals, leaves both a paid part and a rest to print:
                // 3150.00 gives 1575.00. The payment is dated the first of the observation month:
                // on the 15th, -15 + 1 goes back 14 days.
                sps::ledger.record_payment(s, actor, sum.period_id,
                                           Money::of((net.decimal() / Decimal::from_string("2")).quantize(2)),
                                           centre().cash_mode_id,
                                           observation_day().addDays(-observation_day().day() + 1));
            }
            if (!first_period) throw std::runtime_error("the centre has no salaried staff");
            return first_period;
        });
    }();
    return first;
}

// staff_pay_month(), or 0 with the run skipped when the centre cannot give it.
Id staff_pay_month(benchmark::State& state) {
    // Zero can only mean failure, since staff_pay_month() throws rather than return it. The
    // callers leave on zero before their loop, and the run is reported with the exception's text.
    try {
        return staff_pay_month();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return 0;
    }
}

void BM_StaffPayslip(benchmark::State& state) {
    const Id period = staff_pay_month(state);
    if (!period) return;
    const QString path = out_dir().filePath(QStringLiteral("bulletin_personnel.pdf"));
    for (auto _ : state)
        db::session_scope(db::Write, [&](db::Session& s) {
            reports::staff_pay_reports::staff_payslip_pdf(s, period, path, centre().actor);
        });
    state.SetLabel("salaried staff payslip PDF of a computed, partly paid month, journalled and committed");
    state.counters["floor_limit"] = 3;
    state.counters["no_growth"] = 1;
}

void BM_StaffPayslipFloor(benchmark::State& state) {
    const Id period = staff_pay_month(state);
    if (!period) return;
    Lines lines;
    QString title;
    db::session_scope(db::Read, [&](db::Session& s) {
        const auto p = db::get<models::PeriodePaiePersonnel>(s, period);
        const auto person = db::get<models::PersonnelSalarie>(s, p.personnel_id);
        const auto sum = sps::ledger.summary(s, period);
        title = i18n::tr("reports.staff_payslip", {{"month", p.mois}});
        // valid_payments() is asked by person, not by month, so the settlements of other periods
        // are dropped here; the driver's floor does this in its SQL.
        std::vector<models::ReglementPersonnel> mine;
        for (const auto& r : sps::ledger.valid_payments(s, person.id))
            if (r.periode_id == period) mine.push_back(r);
        lines = fixed_payslip_lines(
            {{i18n::tr("staff.person"),
              person.nom_complet() + QStringLiteral(" (") + person.code + QStringLiteral(")")},
             {i18n::tr("staff.type"), i18n::tr(reports::staff_reports::staff_type_key(person.categorie))},
             {i18n::tr("parents.cin"), person.cin.value_or(QString())},
             {i18n::tr("payroll.month"), p.mois},
             {i18n::tr("common.status"), status(sum.statut)}},
            sum, db::select<models::ElementPaiePersonnel>(s, " WHERE periode_id = ? ORDER BY id", period),
            settlement_lines(s, mine));
    });
    run_floor(state, "bulletin_personnel_floor.pdf", title, lines);
}

void configure(benchmark::internal::Benchmark* b) {
    // Each function is entered five times, with ten iterations each, so anything before its loop
    // runs again for every repetition unless a static keeps it. The document and its floor share
    // these settings and stay comparable.
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(10);
}

}  // namespace

// Each floor bears its document's name followed by _floor; keep the two in step when renaming.
BENCHMARK(BM_TeachersMonthState)->Name("teachers_month_state_pdf")->Apply(configure);
BENCHMARK(BM_TeachersMonthStateFloor)->Name("teachers_month_state_pdf_floor")->Apply(configure);
BENCHMARK(BM_DriverPayslip)->Name("driver_payslip_pdf")->Apply(configure);
BENCHMARK(BM_DriverPayslipFloor)->Name("driver_payslip_pdf_floor")->Apply(configure);
BENCHMARK(BM_StaffPayslip)->Name("staff_payslip_pdf")->Apply(configure);
BENCHMARK(BM_StaffPayslipFloor)->Name("staff_payslip_pdf_floor")->Apply(configure);

}  // namespace darsova::bench
