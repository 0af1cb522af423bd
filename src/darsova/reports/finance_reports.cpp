/*
 * Lays out the PDF receipt of one payment and provides the writing step that the finance
 * statements share. receipt_pdf checks the permission, loads the payment, appends the page
 * elements to a flow from top to bottom and hands that flow to build_with_transaction. From there
 * write_document receives the drawing as a callback, together with the audit record, inside the
 * caller's session. The flow is moved along this path, so it serves for one document only.
 * receipt_path is a separate step: it prepares the folder and gives callers a path to pass in.
 */
#include "darsova/reports/finance_reports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/database/pending_files.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/receipt_data.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::reports::finance_reports {

namespace {

using i18n::tr;
using pdf_base::mm;
namespace m = models;

// Same red as the cancellation notice of the HTML receipt, where it is written as #C0392B; change
// both together.
const QColor CANCELLED_RED{0xC0, 0x39, 0x2B};

pdf_base::ElementPtr space_mm(double height) {
    return std::make_unique<pdf_base::Spacer>(0, mm(height));
}

}  // namespace

// The callback draws into the temporary name it is given, never into `path`. It moves the story
// out, so it can run only once, and it captures by reference, so it must run before this function
// returns.
void build_with_transaction(db::Session& s, const services::Actor& actor, const QString& path,
                            pdf_base::Story story, const DocumentRecord& record) {
    write_document(
        s, actor, path, [&](const QString& temporary) { pdf_base::build(temporary, std::move(story)); },
        record);
}

// ---- What the documents share ------------------------------------------------------------------

QString month_text(const QString& mois) {
    // "2027-02" splits into "2027" and "02"; the number conversion drops the leading zero, so the
    // key looked up is "months.2". "2027" alone (one part) and "2027-02-01" (three parts) come
    // back as they are.
    const QStringList parts = mois.split(QLatin1Char('-'));
    if (parts.size() != 2) return mois;
    bool ok = false;
    const int month = parts[1].toInt(&ok);
    if (!ok) return mois;
    return tr(QStringLiteral("months.%1").arg(month)) + QLatin1Char(' ') + parts[0];
}

namespace {

// The receipt's information grid: one row per (label, value), the label bold on a pale fill;
// columns of 60 % and 40 % of the portrait width, the label on the left in French and on the
// right in Arabic.
std::unique_ptr<pdf_base::Table> info_block(const std::vector<std::pair<QString, QString>>& pairs) {
    const auto st = pdf_base::styles();
    const double width = pdf_base::portrait_width_mm();
    const bool rtl = i18n::is_rtl();
    pdf_base::ParagraphStyle rk = st.normal;
    rk.name = QStringLiteral("rk");
    rk.align = pdf_base::Align::Centre;
    rk.size = 10;
    rk.leading = 13;
    // Copied once size and alignment are set, so label and value differ only in the style's name;
    // the bold comes from the markup around the label.
    pdf_base::ParagraphStyle rv = rk;
    rv.name = QStringLiteral("rv");

    // Must agree with the swap below: the pale fill is placed by column number and would otherwise
    // land on the value in Arabic.
    const int key_col = rtl ? 1 : 0;
    std::vector<std::vector<pdf_base::Cell>> rows;
    pdf_base::TableStyle style;
    style.valign = pdf_base::VAlign::Middle;
    style.grid = pdf_base::Rule{};
    style.pad_top = style.pad_bottom = 3;
    style.pad_left = style.pad_right = 6;
    for (const auto& [k, v] : pairs) {
        std::vector<pdf_base::Cell> row;
        row.push_back(
            pdf_base::cell_of(std::make_unique<pdf_base::Paragraph>("<b>" + pdf_base::esc(k) + "</b>", rk)));
        row.push_back(pdf_base::cell_of(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(v), rv)));
        if (rtl) std::swap(row[0], row[1]);
        // Taken before the row is added, so the size is the index of the row being built: 0 for
        // the first pair.
        style.cell_fills.emplace_back(static_cast<int>(rows.size()), key_col, pdf_base::PALE);
        rows.push_back(std::move(row));
    }
    // The wide column is the left one in both languages: the label's in French, the value's in Arabic.
    return std::make_unique<pdf_base::Table>(std::vector<double>{mm(width * 0.6), mm(width * 0.4)},
                                             std::move(rows), 0, std::move(style));
}

}  // namespace

// ---- Receipt -----------------------------------------------------------------------------------

QString receipt_file_name(const QString& numero_recu) {
    // The code limit is needed because isLetterOrNumber also accepts accented and Arabic letters.
    // "R/2027-15" gives "recu_R_2027-15.pdf".
    QString safe = numero_recu;
    for (QChar& c : safe)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return QStringLiteral("recu_") + safe + QStringLiteral(".pdf");
}

QString receipt_path(const QString& numero_recu) {
    const QDir folder(QDir(config::data_dir()).filePath(QStringLiteral("recus")));
    // mkpath also succeeds when the folder is already there, so this throws only when it cannot be
    // made.
    if (!folder.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create the folder " + folder.path().toStdString());
    return folder.filePath(receipt_file_name(numero_recu));
}

QString receipt_pdf(db::Session& s, std::int64_t payment_id, const QString& path,
                    const services::Actor& actor) {
    actor.require(perm::FINANCES_VOIR);
    const auto r = receipt_data::load(s, payment_id);
    const auto& p = r.payment;
    const auto st = pdf_base::styles();

    auto flow = pdf_base::header_flowables(s, tr("reports.receipt_title", {{"n", p.numero_recu}}));
    flow.insert(flow.begin() + 1, space_mm(4));  // header and title 10 mm apart

    std::vector<std::pair<QString, QString>> pairs = {{tr("common.date"), date_text(p.date_paiement)},
                                                      {tr("finance.payer"), r.payer},
                                                      {tr("finance.mode"), r.mode}};
    if (p.reference && !p.reference->isEmpty()) pairs.emplace_back(tr("finance.reference"), *p.reference);
    pairs.emplace_back(tr("finance.cashier"), r.cashier);

    // Replaces the last element that header_flowables returned with a 15 mm space. It has to come
    // before anything else is appended, or it would overwrite that element instead.
    flow.back() = space_mm(15);
    flow.push_back(info_block(pairs));
    flow.push_back(space_mm(6));

    // The cells follow the order of the five headings passed to data_table below.
    std::vector<pdf_base::Row> rows;
    for (const auto& line : r.lines)
        rows.push_back({line.student, month_text(line.mois),
                        services::finance::due_category_label(line.categorie), line.label,
                        pdf_base::pdf_amount(line.amount)});
    flow.push_back(pdf_base::data_table({tr("students.student_col"), tr("finance.month"),
                                         tr("finance.category"), tr("finance.label"), tr("finance.amount")},
                                        rows));
    flow.push_back(space_mm(4));
    // The total printed is the amount held by the payment, not a sum of the rows.
    flow.push_back(pdf_base::total_box(tr("finance.total"), pdf_base::pdf_amount(p.montant)));

    if (p.remarque && !p.remarque->isEmpty())
        flow.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(*p.remarque), st.normal));
    if (r.cancelled()) {
        // A copy of the title style with only the colour changed. The notice is added below the
        // usual content, so a cancelled receipt still shows its lines and total. A missing reason
        // is printed as an empty text.
        auto cancel = pdf_base::styles().title;
        cancel.colour = CANCELLED_RED;
        flow.push_back(space_mm(6));
        flow.push_back(std::make_unique<pdf_base::Paragraph>(
            pdf_base::esc(
                tr("reports.receipt_cancelled", {{"reason", p.motif_annulation.value_or(QString())}})),
            cancel));
    }
    flow.push_back(space_mm(14));
    flow.push_back(std::make_unique<pdf_base::Paragraph>(pdf_base::esc(tr("reports.signature")), st.normal));

    // The record carries the payment's id. `p` refers into `r`, so `r` has to live until this
    // call.
    build_with_transaction(
        s, actor, path, std::move(flow),
        {QStringLiteral("IMPRESSION"), QStringLiteral("PAIEMENTS"), p.id, Json{{"document", "recu"}}});
    return path;
}

}  // namespace darsova::reports::finance_reports
