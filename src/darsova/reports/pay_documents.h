#pragma once
// What the pay documents of teachers, drivers and salaried staff share: the status and dash
// cells, the month state (a header, one table, a record without identifier) and the payslip of a
// fixed monthly salary (identity, base, element lines, net due, advances, paid, rest, the month's
// settlements, a signature line), which drivers and staff print alike from their own tables.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/foundation/decimal.h"
#include "darsova/foundation/value.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::pay_documents {

// An amount not computed yet, and the single cell of a table with no row.
inline const QString DASH = QStringLiteral("\u2014");

// The translation of "payroll.st_" followed by a payment status code.
QString status_label(const QString& code);

// A section heading in the "h2" style.
void heading(pdf_base::Story& story, const QString& text);

// A vertical space of so many millimetres.
void vertical_space(pdf_base::Story& story, double millimetres);

// The foot of a pay document: a space of 10 mm, then the signature line ("reports.signature").
void signature(pdf_base::Story& story);

// A data table; with no row it holds one row, "—" and an empty cell for every further column.
std::unique_ptr<pdf_base::Table> table_or_dash(const QStringList& headers, std::vector<pdf_base::Row> rows);

// Builds the story at `path` through write_document, which adds `record` to `s` once the file is
// written. Returns path.
QString print(db::Session& s, const services::Actor& actor, const QString& path, pdf_base::Story story,
              const DocumentRecord& record);

// The month state: the centre header and `title`, then one table (table_or_dash), recorded as
// "IMPRESSION" on `entity` without identifier with {"document": document, "mois": mois}.
QString month_state_pdf(db::Session& s, const services::Actor& actor, const QString& path,
                        const QString& title, const QStringList& headers, std::vector<pdf_base::Row> rows,
                        const QString& entity, const char* document, const QString& mois);

// The figures of a fixed-salary pay month, as its summary gives them.
struct FixedPay {
    std::optional<Money> base;    // none before the first computation
    std::optional<Money> net_du;  // none while not computed
    Total avances, paye, reste;
    QString statut;
};
template <class Summary>
FixedPay fixed_pay(const Summary& sum) {
    return {sum.base, sum.net_du, sum.avances, sum.paye, sum.reste(), sum.statut};
}

// A month state row of a fixed salary: the name, net due, advances, paid, rest (unsigned, "—" for
// an absent amount) and the status label.
pdf_base::Row fixed_pay_row(const QString& name, const FixedPay& pay);

// One bonus, allowance or deduction line of a month.
struct PayLine {
    QString type;
    QString libelle;
    Money montant;
};
// One settlement of a month.
struct Settlement {
    QDate date;
    Money montant;
    QString mode;  // the payment mode's label in the interface language
    std::optional<QString> reference;
};
template <class Element>
std::vector<PayLine> pay_lines(const std::vector<Element>& elements) {
    std::vector<PayLine> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.push_back({e.type, e.libelle, e.montant});
    return out;
}
// A settlement as the pay tabs list it (payroll::reads::PaymentLine).
template <class Line>
Settlement settlement(const Line& r) {
    return {r.date, r.montant, r.mode, r.reference};
}

struct FixedPayslip {
    QString title;
    std::vector<std::pair<i18n::Value, i18n::Value>> identity;
    FixedPay pay;
    std::vector<PayLine> lines;           // in the order printed
    std::vector<Settlement> settlements;  // in the order printed
};

// The payslip of a fixed-salary month: title, identity block, the amounts table (base salary,
// each line with its kind and a "+" or, for "RETENUE", "-" sign, net due, advances and paid signed
// "-", rest), the settlements table (date, amount, payment mode, reference), the signature line.
QString fixed_payslip_pdf(db::Session& s, const services::Actor& actor, const QString& path,
                          const FixedPayslip& slip, const DocumentRecord& record);

}  // namespace darsova::reports::pay_documents
