// The print centre's transport and driver lists, the annual financial report and the registration
// form on a generated centre (transport included), linked into darsova_bench_pages. Each
// document is built, journalled and committed (its file put in place), against its _floor: the
// same texts drawn with raw QPdfWriter (one drawText each, fixed widths, texts read beforehand).
// The annual report of the active year reads its sums over the year in its timed part, against
// the same lines read beforehand and drawn one drawText per line over the same pages (at most
// twice that, on the five-times centre too), and declares its 120 ms target on every centre.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>

#include "centre_fixture.h"
#include "darsova/database/base.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/annual_report.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/registration_form_report.h"
#include "darsova/reports/transport_list_reports.h"
#include "darsova/services/drivers/printed_lists.h"
#include "darsova/services/expenses/reads.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/statistics/finance.h"
#include "darsova/services/transport/printed_lists.h"
#include "list_floor.h"

namespace darsova::bench {

namespace {

namespace pdf = reports::pdf_base;
namespace ds_lists = services::drivers::printed_lists;
namespace ts_lists = services::transport::printed_lists;
namespace tlr = reports::transport_list_reports;

// Turns an optional date into cell text: 5 March 2024 gives "05/03/2024", and an empty optional
// gives an empty string. The cell is then still present in its line and the cells after it keep
// their columns. Plain dates can be passed too, since they convert to an engaged optional.
QString day_text(const std::optional<QDate>& d) {
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The student with the most active group enrolments, and the year of the centre.
Id busiest_student() {
    // Counts the ACTIVE rows per student and keeps the top one. Equal counts are settled by the
    // lower eleve_id, so the form benchmark and its floor, which each run this query, get the same
    // student on the same data. With no active enrolment the result is 0.
    return db::session_scope(db::Read, [](db::Session& s) {
        return s
            .scalar<long long>(
                "SELECT eleve_id FROM \"INSCRIPTIONS_GROUPES\" WHERE statut = 'ACTIVE' "
                "GROUP BY eleve_id ORDER BY COUNT(*) DESC, eleve_id LIMIT 1")
            .value_or(0);
    });
}

// The lambda hands list_document the drawing call alone: the session and the output path come from
// list_document, the acting user from the centre fixture.
void BM_TransportGroups(benchmark::State& state) {
    list_document(
        state, "groupes.pdf",
        [](db::Session& s, const QString& p) { return tlr::transport_groups_pdf(s, p, centre().actor); },
        "transport groups list PDF, journalled and committed");
}
// Takes its rows from transport_groups_list and turns them into plain strings, one cell for each
// of the seven headings and in the same order.
void BM_TransportGroupsFloor(benchmark::State& state) {
    list_floor(
        state, "groupes_floor.pdf", i18n::tr("reports.transport_groups"),
        i18n::tr_all({"students.code", "students.district", "transport.driver", "transport.vehicle",
                      "groups.enrolled", "groups.capacity", "common.status"}),
        [](db::Session& s) {
            std::vector<QStringList> lines;
            for (const auto& row : ts_lists::transport_groups_list(s)) {
                const auto& g = row.group;
                // District, driver and vehicle are written as their id numbers. A group with no
                // driver or no vehicle gets "0" in that cell, so the line still has seven cells.
                lines.push_back({g.code, QString::number(g.quartier_id),
                                 QString::number(g.chauffeur_id.value_or(0)),
                                 QString::number(g.vehicule_id.value_or(0)), QString::number(row.riders),
                                 QString::number(g.capacite_maximale), i18n::tr("status." + g.statut)});
            }
            return lines;
        });
}

// Same shape as the transport groups benchmark, on the drivers list; the callback gets its session
// and path from list_document.
void BM_DriversList(benchmark::State& state) {
    list_document(
        state, "chauffeurs.pdf",
        [](db::Session& s, const QString& p) { return tlr::drivers_list_pdf(s, p, centre().actor); },
        "drivers list PDF (landscape), journalled and committed");
}
// The eight headings fix the cell order of the lines built below; a column added to one has to be
// added to the other at the same place.
void BM_DriversListFloor(benchmark::State& state) {
    list_floor(
        state, "chauffeurs_floor.pdf", i18n::tr("reports.drivers_list"),
        i18n::tr_all({"students.code", "parents.name", "parents.cin", "students.phone", "parents.phone2",
                      "drivers.categories", "drivers.expires", "common.status"}),
        [](db::Session& s) {
            std::vector<QStringList> lines;
            // Each entry unpacks into the driver, the text of the categories and an expiry date. A
            // missing second phone or expiry becomes an empty cell, which keeps the status in the
            // eighth column. The status text is looked up by a key built from the stored code:
            // ACTIF gives "status.ACTIF".
            for (const auto& [d, cats, expiry] : ds_lists::drivers_list(s))
                lines.push_back({d.code, d.nom_complet(), d.cin, d.telephone,
                                 d.telephone2.value_or(QString()), cats, day_text(expiry),
                                 i18n::tr("status." + d.statut)});
            return lines;
        },
        true);
}

void BM_ContractsState(benchmark::State& state) {
    list_document(
        state, "contrats.pdf",
        [](db::Session& s, const QString& p) { return tlr::contracts_state_pdf(s, p, centre().actor); },
        "drivers' contracts state PDF, journalled and committed");
}
// The contract type is translated through a key made of "drivers.contract_" and the stored type,
// so a new type needs its own translation entry to read properly here.
void BM_ContractsStateFloor(benchmark::State& state) {
    list_floor(state, "contrats_floor.pdf", i18n::tr("reports.contracts_state"),
               i18n::tr_all({"transport.driver", "drivers.contract_type", "finance.reference", "common.start",
                             "common.end", "transport.days_left"}),
               [](db::Session& s) {
                   std::vector<QStringList> lines;
                   // The days left are tested for presence, not for being non-zero: a contract
                   // with 0 days left prints "0", and one without a count prints an empty cell.
                   // Reference and end date are likewise left empty when absent.
                   for (const auto& [d, c, left] : ds_lists::contracts_state(s))
                       lines.push_back({d.nom_complet(), i18n::tr("drivers.contract_" + c.type_contrat),
                                        c.reference.value_or(QString()), day_text(c.date_debut),
                                        day_text(c.date_fin), left ? QString::number(*left) : QString()});
                   return lines;
               });
}

void BM_DriverAdvances(benchmark::State& state) {
    list_document(
        state, "avances.pdf",
        [](db::Session& s, const QString& p) { return tlr::driver_advances_pdf(s, p, centre().actor); },
        "drivers' advances state PDF with its total, journalled and committed");
    // Its floor draws the same advances on every centre: held to it there too (and on x10).
    state.counters["floor_x5"] = 1;
}
void BM_DriverAdvancesFloor(benchmark::State& state) {
    list_floor(state, "avances_floor.pdf", i18n::tr("reports.driver_advances"),
               i18n::tr_all({"transport.driver", "common.date", "payroll.amount", "payroll.imputed",
                             "payroll.balance", "common.reason"}),
               [](db::Session& s) {
                   std::vector<QStringList> lines;
                   // The result is kept in a variable because it is used twice: its rows make the
                   // lines, and its open amount makes the closing one.
                   const auto advances = ds_lists::driver_advances_state(s);
                   for (const auto& [d, a, imputed, balance] : advances.rows)
                       lines.push_back({d.nom_complet(), day_text(a.date_avance), pdf::pdf_amount(a.montant),
                                        pdf::pdf_amount(imputed), pdf::pdf_amount(balance),
                                        a.motif.value_or(QString())});
                   // Added after the loop, so it comes last and is there even when no advance
                   // exists; the floor then still has one line to draw.
                   lines.push_back({i18n::tr("overview.open_advances"), pdf::pdf_amount(advances.open)});
                   return lines;
               });
}

// A named function where the other documents use a lambda, because both the benchmark and its
// floor pass it on. The year is always the fixture's, the same one the floor reads its sums for.
void annual_report(db::Session& s, const QString& p) {
    reports::annual_report::annual_financial_pdf(s, centre().year_id, p, centre().actor);
}

// The counters are set on the state once list_document has returned, and are reported with this
// row.
void BM_AnnualFinancial(benchmark::State& state) {
    list_document(state, "annuel.pdf", annual_report,
                  "annual financial report of the active year (landscape), its read included, journalled and "
                  "committed");
    state.counters["target_ms"] = 120;
    state.counters["target_x10_ms"] = 120;
    // A ratio to the floor, not a time: against a floor of 40 ms, 2 stands for 80 ms. The 120
    // above is an absolute figure in milliseconds and does not move with the floor.
    state.counters["floor_limit"] = 2;
    state.counters["floor_x5"] = 1;
}
// The heading list given to line_floor is empty because the report holds several tables: their
// column titles are pushed among the lines, each where its table starts.
void BM_AnnualFinancialFloor(benchmark::State& state) {
    // The report's two pages hold a year's sums: the document reads them in its timed part, the
    // floor draws the very lines it prints, read beforehand, over the same pages: the summary, the
    // section titles, the months and their total, and the categories by the names the document
    // gives them (the embedded font subsets grow with the glyphs drawn).
    line_floor(
        state, "annuel_floor.pdf", i18n::tr("reports.annual_financial"), {},
        [](db::Session& s) {
            namespace stats = services::statistics;
            using i18n::tr;
            std::vector<QStringList> lines;
            // Not const, because the outflow categories are sorted in place further down. The
            // reference f points into this object, which therefore has to outlive the lines built
            // from it.
            auto a = stats::annual_finance(s, centre().year_id);
            const auto& f = a.monthly;
            // Summed once and used twice, in the summary and in the total line under the months,
            // so the two places show the same figures.
            const Total billed = stats::series_total(f.billed), receipts = stats::series_total(f.receipts),
                        outflows = stats::series_total(f.outflows),
                        outstanding = stats::series_total(f.outstanding);
            lines.push_back({tr("statistics.billed"), pdf::pdf_amount(billed)});
            lines.push_back({tr("dashboard.series_receipts"), pdf::pdf_amount(receipts)});
            lines.push_back({tr("dashboard.series_expenses"), pdf::pdf_amount(outflows)});
            // The balance is receipts less outflows, not billed less receipts: 500 received and
            // 300 spent give 200, whatever was billed.
            lines.push_back({tr("statistics.balance"), pdf::pdf_amount(receipts - outflows)});
            lines.push_back({tr("statistics.outstanding_now"), pdf::pdf_amount(outstanding)});
            lines.push_back({tr("statistics.by_month")});
            lines.push_back(i18n::tr_all({"finance.month", "statistics.billed", "dashboard.series_receipts",
                                          "dashboard.series_expenses", "statistics.balance",
                                          "statistics.outstanding_now"}));
            // The months are indexed with Qt's signed type and the amount series with std::size_t,
            // hence the cast to k. Both count the same month, so each of the four series must hold
            // a value for every entry of months.
            for (qsizetype i = 0; i < f.months.size(); ++i) {
                const auto k = static_cast<std::size_t>(i);
                // With 100 billed, 80 received and 30 spent, the month's balance cell shows 50.
                // The outstanding amount comes from its own series and is not worked out from the
                // other cells.
                lines.push_back({f.months[i], pdf::pdf_amount(f.billed[k]), pdf::pdf_amount(f.receipts[k]),
                                 pdf::pdf_amount(f.outflows[k]),
                                 pdf::pdf_amount(f.receipts[k] - f.outflows[k]),
                                 pdf::pdf_amount(f.outstanding[k])});
            }
            lines.push_back({tr("finance.total"), pdf::pdf_amount(billed), pdf::pdf_amount(receipts),
                             pdf::pdf_amount(outflows), pdf::pdf_amount(receipts - outflows),
                             pdf::pdf_amount(outstanding)});
            const QStringList two_columns = i18n::tr_all({"finance.category", "finance.amount"});
            // Takes the translation key of a series, not its text, and joins the two translated
            // parts with a dash. Both category tables use it for their title.
            const auto by_category = [](const char* series) {
                return tr("finance.by_category") + QStringLiteral(" \u2014 ") + tr(series);
            };
            lines.push_back({by_category("dashboard.series_receipts")});
            lines.push_back(two_columns);
            // Receipts are drawn in the order annual_finance returns them; the sort below concerns
            // the outflows alone.
            for (const auto& [code, amount] : a.receipts_by_category)
                lines.push_back({services::finance::due_category_label(code), pdf::pdf_amount(amount)});
            // Maps each expense category code to its label in one pass, so the loop over the
            // outflows needs no query per line. Should a code come twice, the later label replaces
            // the earlier.
            std::map<QString, QString> labels;
            for (const auto& c : services::expenses::reads::categories_by_code(s))
                labels[c.code] = i18n::label(c.libelle_fr, c.libelle_ar);
            // Largest amount first: the comparison is written with y before x. Being stable, it
            // leaves equal amounts in the order they were read: A 50, B 80, C 50 becomes B, A, C.
            // It must run before the loop that pushes the lines.
            std::stable_sort(a.outflows_by_category.begin(), a.outflows_by_category.end(),
                             [](const auto& x, const auto& y) { return y.second < x.second; });
            lines.push_back({by_category("dashboard.series_expenses")});
            lines.push_back(two_columns);
            for (const auto& [code, amount] : a.outflows_by_category) {
                // A code with no known category is printed as it is. Using find instead of the
                // index operator also avoids adding an empty label to the map.
                const auto l = labels.find(code);
                lines.push_back({l == labels.end() ? code : l->second, pdf::pdf_amount(amount)});
            }
            return lines;
        },
        annual_report, true);
}

void BM_RegistrationForm(benchmark::State& state) {
    // Looked up before list_document is called and captured by value, so the search for the
    // student is no part of the callback that draws the form.
    const Id student = busiest_student();
    list_document(
        state, "formulaire.pdf",
        [student](db::Session& s, const QString& p) {
            return reports::registration_form_report::registration_form_pdf(s, student, centre().year_id, p,
                                                                            centre().actor);
        },
        "registration form of the student with the most enrolments, journalled and committed");
    state.counters["no_growth"] = 1;  // one student, whatever the centre's size
}
void BM_RegistrationFormFloor(benchmark::State& state) {
    const Id student = busiest_student();
    list_floor(
        state, "formulaire_floor.pdf", i18n::tr("reports.registration_form"),
        i18n::tr_all({"groups.subject", "groups.name", "common.start", "groups.fee", "wizard.reduction"}),
        [student](db::Session& s) {
            std::vector<QStringList> lines;
            const auto e = db::get<models::Eleve>(s, student);
            // The identity is laid out as five lines of one cell. A missing phone or address keeps
            // its line with an empty text, so the number of lines does not depend on how complete
            // the student's record is.
            lines = {{e.code},
                     {e.nom},
                     {e.prenom},
                     {e.telephone.value_or(QString())},
                     {e.adresse.value_or(QString())}};
            for (const auto& g : services::registrations::student_enrollments(s, student, true))
                lines.push_back({g.nom_groupe_inscription, day_text(g.date_debut),
                                 pdf::pdf_amount(g.tarif_mensuel), pdf::pdf_amount(g.reduction_mensuelle)});
            // The commitment text closes the form, after the enrolments, and is present even for a
            // student who has none.
            lines.push_back({i18n::tr("reports.registration_commitment")});
            return lines;
        });
}

}  // namespace

// These registrations name the document's function alone. Its floor above bears the same name
// followed by Floor, so the two are best renamed together.
DARSOVA_LIST_DOC(BM_TransportGroups, "transport_groups_pdf", 5);
DARSOVA_LIST_DOC(BM_DriversList, "drivers_list_pdf", 5);
DARSOVA_LIST_DOC(BM_ContractsState, "contracts_state_pdf", 5);
DARSOVA_LIST_DOC(BM_DriverAdvances, "driver_advances_pdf", 5);
DARSOVA_LIST_DOC(BM_AnnualFinancial, "annual_financial_pdf", 3);
DARSOVA_LIST_DOC(BM_RegistrationForm, "registration_form_pdf", 10);

}  // namespace darsova::bench
