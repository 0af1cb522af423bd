/*
 * Describes the printable documents in one table and binds each to the report that writes it. The
 * page's values arrive as a map by parameter key; a binding takes out what it needs through the
 * small typed readers, then calls the report with the session, the path and the actor. The keys in
 * build_docs must therefore match, letter for letter, those the bindings read. Payroll documents
 * about one person first go through pay_period, which turns a person and a month into the period
 * id their reports expect.
 */
#include "darsova/ui/modules/documents/document_registry.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

#include "darsova/reports/annual_report.h"
#include "darsova/reports/driver_reports.h"
#include "darsova/reports/expense_reports.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/group_reports.h"
#include "darsova/reports/payroll_reports.h"
#include "darsova/reports/registration_form_report.h"
#include "darsova/reports/staff_pay_reports.h"
#include "darsova/reports/student_list_reports.h"
#include "darsova/reports/student_reports.h"
#include "darsova/reports/teacher_list_reports.h"
#include "darsova/reports/timetable_reports.h"
#include "darsova/reports/transport_list_reports.h"
#include "darsova/reports/transport_reports.h"
#include "darsova/services/common.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/staff_pay/pay_months.h"
#include "darsova/services/teacher_pay/pay_months.h"

namespace darsova::ui::documents {

namespace {

using components::BuildSession;
using services::Actor;

// A value the page always gives; a missing key is a programming error, not a user's.
const QVariant& value(const Values& v, const char* key) {
    // Two cases are kept apart here: an absent key throws, while a key present with an invalid
    // QVariant is returned as it is and means that nothing was chosen. The reference points into
    // the map, so it lasts no longer than the caller's values.
    const auto it = v.find(QString::fromLatin1(key));
    if (it == v.end()) throw std::out_of_range(std::string("document parameter missing: ") + key);
    return it->second;
}

// For a parameter the report cannot do without: no choice throws here instead of turning into id
// 0, which is what toLongLong gives for an invalid value.
std::int64_t id(const Values& v, const char* key) {
    const QVariant& x = value(v, key);
    if (!x.isValid()) throw std::invalid_argument(std::string("document parameter without value: ") + key);
    return x.toLongLong();
}

// No choice becomes nullopt, but the key itself must still be there, or value throws.
std::optional<std::int64_t> opt_id(const Values& v, const char* key) {
    const QVariant& x = value(v, key);
    if (!x.isValid()) return std::nullopt;
    return x.toLongLong();
}

// No choice gives an empty string without any error, unlike id; whoever receives the text has to
// deal with it.
QString text(const Values& v, const char* key) {
    return value(v, key).toString();
}

// An empty but valid string stays a value of its own; only an invalid QVariant becomes nullopt.
std::optional<QString> opt_text(const Values& v, const char* key) {
    const QVariant& x = value(v, key);
    if (!x.isValid()) return std::nullopt;
    return x.toString();
}

QDate date(const Values& v, const char* key) {
    return value(v, key).toDate();
}

// The parameters shared by several documents.
const Param Y{"annee_id", "year", "registrations.year"};
// The parameters ending in true are those whose bindings read them with opt_id or opt_text, so
// leaving them open is accepted. Keep the two in step: the same parameter read with id would throw
// as soon as nothing is chosen.
const Param LV{"niveau_id", "level", "registrations.level", true};
const Param SB{"matiere_id", "subject", "groups.subject", true};
const Param GR{"groupe_id", "group", "groups.name", true};
const Param DI{"quartier_id", "district", "students.district", true};
const Param D1{"start", "date", "finance.from"};
const Param D2{"end", "date", "finance.to"};
// Read by of_month and of_period under this very key, so renaming it means changing both.
const Param MOIS{"mois", "month", "payroll.month"};

// ---- The bindings: each document's values handed to its report --------------------------------

using PlainReport = QString (*)(db::Session&, const QString&, const Actor&);
using MonthReport = QString (*)(db::Session&, const QString&, const QString&, const Actor&);
using PeriodReport = QString (*)(db::Session&, std::int64_t, const QString&, const Actor&);

// A document without parameters.
template <PlainReport Report>
QString plain(db::Session& s, const Values&, const QString& path, const Actor& a) {
    // The report is a template argument, so each use yields an ordinary function with the same
    // signature as the handwritten bindings and can sit in the table beside them.
    return Report(s, path, a);
}

// A month's state of every person ("mois").
template <MonthReport Report>
QString of_month(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return Report(s, text(v, "mois"), path, a);
}

// One person's month ("person", "mois"): the period is opened in this same write when missing,
// so that it is kept only with the document. A staff category only narrows the page's list.
template <PayKind Kind, PeriodReport Report>
QString of_period(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    // The person and the month are read before pay_period is called, so a missing person throws
    // before any period is opened. The report then receives the period's id, not the person's.
    return Report(s, pay_period(s, a, Kind, id(v, "person"), text(v, "mois")), path, a);
}

QString student_sheet(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::student_reports::student_sheet_pdf(s, id(v, "eleve_id"), path, a);
}

QString group_list(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::group_reports::group_list_pdf(s, id(v, "groupe_id"), path, a);
}

QString unpaid(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    // Both filters may stay empty, and an empty one reaches the report as nullopt.
    services::finance::UnpaidFilter f;
    f.annee_id = opt_id(v, "annee_id");
    f.categorie = opt_text(v, "categorie");
    return reports::finance_reports::unpaid_pdf(s, path, a, f);
}

QString receipts(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::finance_reports::receipts_pdf(s, date(v, "start"), date(v, "end"), path, a);
}

QString expenses(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::expense_reports::expenses_pdf(s, date(v, "start"), date(v, "end"), path, a);
}

QString staff_cost(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    // The two months may come in either order: March then January gives the same list as January
    // then March, because month_range sorts them first.
    return reports::expense_reports::staff_cost_pdf(s, month_range(text(v, "m1"), text(v, "m2")), path, a);
}

QString transport_passengers(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::transport_reports::group_passengers_pdf(s, id(v, "gid"), path, a);
}

QString driver_sheet(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::driver_reports::driver_sheet_pdf(s, id(v, "did"), path, a);
}

QString registration_form(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    // The student is required; the year may be left without a value.
    return reports::registration_form_report::registration_form_pdf(s, id(v, "eleve_id"),
                                                                    opt_id(v, "annee_id"), path, a);
}

// Used for both the PDF and the Excel rows of the students list, so that the two always apply the
// same five filters. A filter added here reaches both.
reports::student_list_reports::StudentFilters student_filters(const Values& v) {
    reports::student_list_reports::StudentFilters f;
    f.annee_id = opt_id(v, "annee_id");
    f.niveau_id = opt_id(v, "niveau_id");
    f.matiere_id = opt_id(v, "matiere_id");
    f.groupe_id = opt_id(v, "groupe_id");
    f.quartier_id = opt_id(v, "quartier_id");
    return f;
}

ExcelRows student_rows(db::Session& s, const reports::student_list_reports::StudentFilters& f) {
    auto r = reports::student_list_reports::students_sheet(s, f);
    // The sheet's name comes first, then the headers and the rows, which are moved out of the
    // local result.
    return {QStringLiteral("ELEVES"), std::move(r.headers), std::move(r.rows)};
}

QString students_list(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::student_list_reports::students_list_pdf(s, path, a, student_filters(v));
}

ExcelRows students_list_rows(db::Session& s, const Values& v) {
    return student_rows(s, student_filters(v));
}

QString students_by_district(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    return reports::student_list_reports::students_by_district_pdf(s, opt_id(v, "annee_id"), path, a);
}

// The ordinary students list of the year, not grouped.
ExcelRows students_by_district_rows(db::Session& s, const Values& v) {
    reports::student_list_reports::StudentFilters f;
    // Only the year is set; the other filters keep their defaults, so nothing else narrows the
    // list.
    f.annee_id = opt_id(v, "annee_id");
    return student_rows(s, f);
}

// The group's students whatever the year.
ExcelRows group_list_rows(db::Session& s, const Values& v) {
    reports::student_list_reports::StudentFilters f;
    // Read with id, since this document is about one group: without a choice it throws instead of
    // listing every student.
    f.groupe_id = id(v, "groupe_id");
    return student_rows(s, f);
}

ExcelRows teachers_list_rows(db::Session& s, const Values&) {
    auto r = reports::teacher_list_reports::teachers_rows(s);
    // These rows go through rows_of to become Excel rows, a step the students' sheet does not
    // need.
    return {QStringLiteral("ENSEIGNANTS"), std::move(r.headers), reports::excel::rows_of(std::move(r.rows))};
}

QString timetable(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    // The keys here are "teacher_id", "group_id" and "room_id", as in this document's own
    // parameters. The shared GR is keyed "groupe_id" and would not be found.
    reports::timetable_reports::TimetableFilters f;
    f.annee_id = opt_id(v, "annee_id");
    f.teacher_id = opt_id(v, "teacher_id");
    f.group_id = opt_id(v, "group_id");
    f.room_id = opt_id(v, "room_id");
    return reports::timetable_reports::timetable_pdf(s, path, a, f);
}

QString annual_financial(db::Session& s, const Values& v, const QString& path, const Actor& a) {
    // The year is required here, while the other documents that take one read it with opt_id.
    return reports::annual_report::annual_financial_pdf(s, id(v, "annee_id"), path, a);
}

// Each row gives, in order, the key, the group, the permission, the parameters, the PDF binding,
// then optionally the Excel rows and the kind of session. The fields go by position, so a row that
// sets the session but has no Excel rows must write nullptr between them.
std::vector<Doc> build_docs() {
    const Param student{"eleve_id", "student", "nav.students"};
    // Both entries use the key "person" and differ in the list they offer, which lets of_period
    // serve teachers and drivers alike. Index 0 is the teacher, 1 the driver.
    const Param person_month[] = {{"person", "teacher", "groups.teacher"},
                                  {"person", "driver", "transport.driver"}};
    // Asks for a write session. Rows built on of_period need it, because pay_period may have to
    // open the month before the report reads it.
    constexpr auto opens_months = BuildSession::Write;
    return {
        {"student_sheet", "students", perm::DOCUMENTS_VOIR, {student}, student_sheet},
        {"registration_form", "students", perm::DOCUMENTS_VOIR, {student, Y}, registration_form},
        {"students_list",
         "students",
         perm::DOCUMENTS_VOIR,
         {Y, LV, SB, GR, DI},
         students_list,
         students_list_rows},
        {"students_by_district",
         "students",
         perm::DOCUMENTS_VOIR,
         {Y},
         students_by_district,
         students_by_district_rows},
        {"group_list",
         "pedagogy",
         perm::DOCUMENTS_VOIR,
         {{"groupe_id", "group", "groups.name"}},
         group_list,
         group_list_rows},
        {"teachers_list",
         "pedagogy",
         perm::DOCUMENTS_VOIR,
         {},
         plain<reports::teacher_list_reports::teachers_list_pdf>,
         teachers_list_rows},
        {"timetable",
         "pedagogy",
         perm::DOCUMENTS_VOIR,
         {Y,
          {"teacher_id", "teacher", "groups.teacher", true},
          {"group_id", "group", "groups.name", true},
          {"room_id", "room", "pedagogy.room", true}},
         timetable},
        {"unpaid",
         "finance",
         perm::FINANCES_VOIR,
         {Y, {"categorie", "category", "finance.category", true}},
         unpaid},
        {"receipts", "finance", perm::FINANCES_VOIR, {D1, D2}, receipts},
        {"expenses", "finance", perm::DEPENSES_VOIR, {D1, D2}, expenses},
        {"annual_financial", "finance", perm::FINANCES_VOIR, {Y}, annual_financial},
        {"staff_cost",
         "payroll",
         perm::DOCUMENTS_VOIR,
         {{"m1", "month", "finance.from"}, {"m2", "month", "finance.to"}},
         staff_cost},
        {"teachers_month_state",
         "payroll",
         perm::PAIE_ENSEIGNANTS_VOIR,
         {MOIS},
         of_month<reports::payroll_reports::teachers_month_state_pdf>,
         nullptr,
         opens_months},
        {"teacher_statement",
         "payroll",
         perm::PAIE_ENSEIGNANTS_VOIR,
         {person_month[0], MOIS},
         of_period<PayKind::Teacher, reports::payroll_reports::teacher_statement_pdf>,
         nullptr,
         opens_months},
        {"drivers_month_state",
         "payroll",
         perm::PAIE_CHAUFFEURS_VOIR,
         {MOIS},
         of_month<reports::payroll_reports::drivers_month_state_pdf>,
         nullptr,
         opens_months},
        {"driver_payslip",
         "payroll",
         perm::PAIE_CHAUFFEURS_VOIR,
         {person_month[1], MOIS},
         of_period<PayKind::Driver, reports::payroll_reports::driver_payslip_pdf>,
         nullptr,
         opens_months},
        {"staff_payslip",
         "payroll",
         perm::PAIE_PERSONNEL_VOIR,
         {{"categorie", "staff_type", "staff.type"}, {"person", "staff", "staff.person"}, MOIS},
         of_period<PayKind::Staff, reports::staff_pay_reports::staff_payslip_pdf>,
         nullptr,
         opens_months},
        {"driver_advances",
         "payroll",
         perm::PAIE_CHAUFFEURS_VOIR,
         {},
         plain<reports::transport_list_reports::driver_advances_pdf>},
        {"transport_groups",
         "transport",
         perm::DOCUMENTS_VOIR,
         {},
         plain<reports::transport_list_reports::transport_groups_pdf>},
        {"transport_passengers",
         "transport",
         perm::DOCUMENTS_VOIR,
         {{"gid", "tgroup", "transport.group"}},
         transport_passengers},
        {"drivers_list",
         "transport",
         perm::CHAUFFEURS_DONNEES_SENSIBLES,
         {},
         plain<reports::transport_list_reports::drivers_list_pdf>},
        {"driver_sheet",
         "transport",
         perm::CHAUFFEURS_DONNEES_SENSIBLES,
         {{"did", "driver", "transport.driver"}},
         driver_sheet},
        {"driver_alerts",
         "transport",
         perm::CHAUFFEURS_DONNEES_SENSIBLES,
         {},
         plain<reports::driver_reports::alerts_pdf>},
        {"contracts_state",
         "transport",
         perm::CHAUFFEURS_DONNEES_SENSIBLES,
         {},
         plain<reports::transport_list_reports::contracts_state_pdf>},
    };
}

}  // namespace

const std::vector<Doc>& docs() {
    // Built once and never changed afterwards, which keeps the pointers handed out by find_doc
    // valid.
    static const std::vector<Doc> table = build_docs();
    return table;
}

const Doc* find_doc(const QString& key) {
    const auto& all = docs();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const Doc& d) { return key == QLatin1String(d.key); });
    // An unknown key gives nullptr, so the caller has to test the result before using it.
    return it == all.end() ? nullptr : &*it;
}

std::vector<QString> month_range(const QString& m1, const QString& m2) {
    // minmax compares the keys as text, which puts the months in order only if text order is also
    // date order. It returns references to m1 and m2, and these outlive their use here. Equal keys
    // give the same month at both ends.
    const auto& [lo, hi] = std::minmax(m1, m2);
    // month_bounds refuses a key that is not a year and a month from 1 to 12.
    return services::common::iter_months(services::common::month_bounds(lo).first,
                                         services::common::month_bounds(hi).first);
}

std::int64_t pay_period(db::Session& s, const Actor& actor, PayKind kind, std::int64_t person,
                        const QString& mois) {
    switch (kind) {
        case PayKind::Driver:
            return services::driver_pay::ledger.get_period(s, actor, person, mois).id;
        case PayKind::Staff:
            return services::staff_pay::ledger.get_period(s, actor, person, mois).id;
        // The teacher case leaves the switch for the return below it, so that every path returns a
        // value. A new kind of pay needs its own case, or it would end up in the teachers' ledger.
        case PayKind::Teacher:
            break;
    }
    return services::teacher_pay::ledger.get_period(s, actor, person, mois).id;
}

}  // namespace darsova::ui::documents
