#pragma once
// The finance documents: a payment's receipt as a PDF file and as HTML for the print dialog, the
// unpaid dues statement and the receipts statement of a period. Each PDF demands "finances.voir",
// is laid out by the document frame and adds one "IMPRESSION" audit record to the caller's write
// transaction once its file is written. Nothing here commits.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/database/models/finance.h"
#include "darsova/foundation/money.h"
#include "darsova/foundation/value.h"
#include "darsova/reports/document_record.h"
#include "darsova/reports/pdf_elements.h"
#include "darsova/reports/pdf_table.h"
#include "darsova/services/finance/receivables.h"
#include "darsova/services/security/access_control.h"

namespace darsova::db {
class Session;
}

namespace darsova::reports::finance_reports {

// ---- Receipt -----------------------------------------------------------------------------------

// Writes the receipt of a payment, valid or cancelled, as a PDF at `path` and adds the audit
// record "IMPRESSION" on "PAIEMENTS" ({"document": "recu"}) to `s`. Returns `path`.
//
// The file follows the transaction: it is written under a temporary name beside `path` and put in
// place only when `s` commits; when `s` (or the joined scope the call runs in) is rolled back,
// the temporary file is removed and nothing appears at `path`. So a receipt file exists only for
// a payment whose records are committed; a crash between the commit and the move into place is
// settled at the next start-up (db::recover_pending_files). The cash desk therefore calls it inside the write
// transaction (run_service) and uses the file only once that transaction has returned:
//
//     const auto written = run_service(parent, [&](db::Session& s) {
//         return finance_reports::receipt_pdf(s, payment_id, finance_reports::receipt_path(num), actor);
//     });
//     if (written) /* the file is at *written now */;
//
// Without "finances.voir": PermissionDenied before anything is read. A file that cannot be written
// throws before the audit record. A failure to put the file in place at commit makes the commit
// throw (the records stay committed, the old file at `path`, if any, is kept).
QString receipt_pdf(db::Session& s, std::int64_t payment_id, const QString& path,
                    const services::Actor& actor);

// The same receipt as one HTML document for Qt's rich-text printing. Demands no permission and
// writes nothing. A cancelled payment's receipt carries the cancellation notice, as the PDF does.
QString receipt_html(db::Session& s, std::int64_t payment_id);

// "recu_" + the receipt number + ".pdf", every character other than a letter, a digit, "-" and "_"
// replaced by "_" (the number's prefix is a setting: it must not lead outside the folder).
QString receipt_file_name(const QString& numero_recu);
// The receipt's preview file: the folder "recus" of the data directory (created when missing) and
// receipt_file_name().
QString receipt_path(const QString& numero_recu);

// ---- Statements --------------------------------------------------------------------------------
// Their files follow the transaction as the receipt's does: a statement exists only when its
// journal record is committed.

// The unpaid dues of unpaid_list(filters) as a PDF with their total; the audit record
// "IMPRESSION" on "ECHEANCES" with {"document": "impayes", "lignes": rows}. Returns `path`.
QString unpaid_pdf(db::Session& s, const QString& path, const services::Actor& actor,
                   const services::finance::UnpaidFilter& filters = {});

// The receipts statement of start..end (summary, then by mode, category, subject and day); the
// audit record "IMPRESSION" on "PAIEMENTS" with {"document": "recettes", "du": start, "au": end}.
// Returns `path`.
QString receipts_pdf(db::Session& s, const QDate& start, const QDate& end, const QString& path,
                     const services::Actor& actor);

// ---- What the documents share ------------------------------------------------------------------

// "2027-02" -> the month-2 name, a space, "2027"; a key that is not a year and a numeric month
// joined by one hyphen comes back unchanged.
QString month_text(const QString& mois);

// Writes the document and its journal record (write_document): the file reaches `path` once `s`
// commits, or is staged when the thread stages documents. Throws when the document cannot be
// written or recorded, leaving nothing behind.
void build_with_transaction(db::Session& s, const services::Actor& actor, const QString& path,
                            pdf_base::Story story, const DocumentRecord& record);
// A vertical space of `px` pixels in the HTML receipt (a one-cell table: Qt ignores the height of
// an empty block).
QString spacer_html(int px);

}  // namespace darsova::reports::finance_reports
