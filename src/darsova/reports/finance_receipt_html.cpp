// The receipt as HTML for Qt's rich-text printing: the same content as the PDF receipt, written
// with the markup that QTextDocument renders (attribute-styled tables, a few inline styles,
// fixed-height one-cell tables as vertical spaces).
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <map>

#include "darsova/foundation/date_text.h"
#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_amounts.h"
#include "darsova/reports/pdf_header.h"
#include "darsova/reports/receipt_data.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/settings/settings.h"

namespace darsova::reports::finance_reports {

namespace {

using i18n::tr;

// Every text from the data or a catalogue goes through here: it is shown, never read as markup.
QString h(const QString& text) {
    // Special characters are replaced in one pass over the source text, so an ampersand added by
    // one replacement is never escaped a second time. The reserved size is a lower bound: each
    // replaced character takes four to six places.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            case '\'':
                out += QLatin1String("&#39;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Builds the right-hand block of the letterhead from the centre's settings: the name, then the
// contact lines that are filled in. A missing key and an empty value count as the same thing.
QString identity_lines(const std::map<QString, QString>& centre) {
    const auto value = [&](const char* key) {
        const auto it = centre.find(QString::fromLatin1(key));
        return it == centre.end() ? QString() : it->second;
    };
    const QString name = value("nom");
    QString out = QStringLiteral("<div style='font-size:14pt;font-weight:bold;color:#1F4E79'>") +
                  h(name.isEmpty() ? tr("dashboard.centre_unnamed") : name) + QStringLiteral("</div>");
    for (const char* key : {"adresse", "ville", "telephone", "email"}) {
        const QString v = value(key);
        if (!v.isEmpty())
            out +=
                QStringLiteral("<div style='font-size:9pt;color:#5D6D7E'>") + h(v) + QStringLiteral("</div>");
    }
    return out;
}

// The logo follows the frame: only a file inside the program's attachments folder is shown.
QString logo_markup(const std::map<QString, QString>& centre) {
    // An empty result comes from a missing key, an empty setting or a file that logo_to_draw does
    // not accept. The caller places the result in a table cell, so the letterhead keeps its shape
    // without a logo.
    const auto it = centre.find(QStringLiteral("logo"));
    if (it == centre.end() || it->second.isEmpty()) return {};
    const QString file = pdf_base::logo_to_draw(it->second);
    if (file.isEmpty()) return {};
    // The path is made absolute first, so that the URL does not depend on the folder the program
    // runs in. Full encoding turns a space in the path into %20.
    const QString uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // Both sides are fixed, so a logo that is not square is stretched to 80 by 80.
    return QStringLiteral("<img src='") + uri + QStringLiteral("' width='80' height='80'>");
}

}  // namespace

// Spacing and padding are zero, so that they add nothing to the height asked for.
QString spacer_html(int px) {
    return QStringLiteral("<table width='100%' cellspacing='0' cellpadding='0'><tr><td height='") +
           QString::number(px) + QStringLiteral("'>&nbsp;</td></tr></table>");
}

// Reads the payment through the same receipt_data::load as receipt_pdf, prepares the table
// fragments first and joins them in page order at the end. Data and translated texts must pass
// through h() exactly once, and cells() already does this for the texts it is given.
QString receipt_html(db::Session& s, std::int64_t payment_id) {
    const auto r = receipt_data::load(s, payment_id);
    const auto& p = r.payment;
    const auto centre = services::settings::centre_info(s);
    const bool rtl = i18n::is_rtl();

    // One row of the information grid. In a right-to-left language the value is written before the
    // label. The 40 % width belongs to the label's cell, so it follows the label to either side.
    const auto cells = [rtl](const QString& k, const QString& v) {
        const QString key = QStringLiteral("<td align='center' bgcolor='#F4F6F9' width='40%'><b>") + h(k) +
                            QStringLiteral("</b></td>");
        const QString value = QStringLiteral("<td align='center'>") + h(v) + QStringLiteral("</td>");
        return QStringLiteral("<tr>") + (rtl ? value + key : key + value) + QStringLiteral("</tr>");
    };

    // Same rows in the same order as the pairs in receipt_pdf; a row added to one receipt has to
    // be added to the other.
    QString info = cells(tr("common.date"), date_text(p.date_paiement)) +
                   cells(tr("finance.payer"), r.payer) + cells(tr("finance.mode"), r.mode);
    // The reference is optional in two ways, absent or empty, and either one drops the row.
    if (p.reference && !p.reference->isEmpty()) info += cells(tr("finance.reference"), *p.reference);
    info += cells(tr("finance.cashier"), r.cashier);

    // One row per receipt line. The five cells follow the order of the five headings in `head`,
    // and nothing ties the two lists together but that order.
    QString detail;
    for (const auto& line : r.lines) {
        detail += QStringLiteral("<tr>");
        // The braced list keeps its strings alive until the loop ends, so taking them by reference
        // is sound.
        for (const QString& text :
             {line.student, line.mois, services::finance::due_category_label(line.categorie), line.label,
              i18n::ltr(pdf_base::pdf_amount(line.amount))})
            detail += QStringLiteral("<td align='center'>") + h(text) + QStringLiteral("</td>");
        detail += QStringLiteral("</tr>");
    }
    QString head;
    for (const char* key :
         {"students.student_col", "finance.month", "finance.category", "finance.label", "finance.amount"})
        head += QStringLiteral("<th bgcolor='#1F4E79'><font color='white'>") + h(tr(key)) +
                QStringLiteral("</font></th>");

    // The two cells of the total are kept apart so that they can change places when the page is
    // assembled. The amount is the payment's own, not a sum of the lines above.
    const QString total_label = QStringLiteral("<td bgcolor='#F4F6F9' width='150' align='center'><b>") +
                                h(tr("finance.total")) + QStringLiteral("</b></td>");
    const QString total_amount = QStringLiteral("<td width='150' align='center'><b>") +
                                 h(i18n::ltr(pdf_base::pdf_amount(p.montant))) + QStringLiteral("</b></td>");

    // The page direction is set once here, on the root element. Where a label has to change sides,
    // the code swaps the cells itself.
    QString html = QStringLiteral("<html dir='") + (rtl ? QStringLiteral("rtl") : QStringLiteral("ltr")) +
                   QStringLiteral(
                       "'><head><style>td, th { font-size: 11pt; }</style></head>"
                       "<body style='font-family:Segoe UI,Tahoma,Arial;font-size:11pt'>");
    // The logo's column is 90 wide for an image of 80, and stays in place when there is no logo.
    html += QStringLiteral(
                "<table width='100%' cellspacing='0' cellpadding='0'><tr><td width='90' valign='middle'>") +
            logo_markup(centre) + QStringLiteral("</td><td align='right' valign='middle'>") +
            identity_lines(centre) + QStringLiteral("</td></tr></table>");
    // The title's own margins are zero, so the distances around it come from the spacers alone: 38
    // above and 57 below.
    html += QStringLiteral("<hr color='#1F4E79' size='1' width='100%'>") + spacer_html(38);
    html += QStringLiteral("<h2 align='center' style='margin-top:0pt;margin-bottom:0pt;color:#1F4E79'><u>") +
            h(tr("reports.receipt_title", {{"n", p.numero_recu}})) + QStringLiteral("</u></h2>") +
            spacer_html(57);
    html +=
        QStringLiteral(
            "<table width='100%' border='1' cellspacing='0' cellpadding='6' style='border-color:#D5DBE3'>") +
        info + QStringLiteral("</table>") + spacer_html(21);
    // The heading row is opened and closed here, while `detail` brings its own row marks. A
    // payment without lines gives a table with headings only.
    html += QStringLiteral(
                "<table width='100%' border='1' cellspacing='0' cellpadding='5' "
                "style='border-color:#D5DBE3'><tr>") +
            head + QStringLiteral("</tr>") + detail + QStringLiteral("</table>") + spacer_html(19);
    // The total swaps its cells by the same rule as cells().
    html += QStringLiteral(
                "<table align='center' cellspacing='0' cellpadding='6' border='1' "
                "style='border-color:#D5DBE3'><tr>") +
            (rtl ? total_amount + total_label : total_label + total_amount) + QStringLiteral("</tr></table>");
    // A cancelled payment's paper must not pass for a valid receipt.
    if (r.cancelled())
        html += spacer_html(19) +
                QStringLiteral("<p align='center' style='font-size:15pt;font-weight:bold;color:#C0392B'>") +
                h(tr("reports.receipt_cancelled", {{"reason", p.motif_annulation.value_or(QString())}})) +
                QStringLiteral("</p>");
    html += QStringLiteral("</body></html>");
    return html;
}

}  // namespace darsova::reports::finance_reports
