#pragma once
// The building blocks the driver, staff, expense and transport dialogs share: a date that may stay
// blank (the toolkit's DateField), the row of a file chosen through a chooser, the district list,
// the pay cells and heading of a person's file and attached documents.
// The widgets come without parent, for the caller's layout to own.
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/services/drivers/reads.h"
#include "darsova/ui/components/table_model.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace darsova::services {
struct Choice;
}

namespace darsova::ui::components {

class DateField;

// The file types a driver's papers may be: what the chooser lists and what the services accept.
inline constexpr const char* DOCUMENT_FILTER = "Documents (*.pdf *.png *.jpg *.jpeg)";

// A blank-able date field showing `d`, or blank for none.
components::DateField* opt_date(const std::optional<QDate>& d = std::nullopt);
// The date shown, or none when the field is blank (or holds no readable date).
std::optional<QDate> opt_value(const components::DateField* w);

// Opens the file chooser (titled "common.browse", filter `filt`) and writes the chosen path into
// `line`; a cancel leaves the line as it was.
void browse(QWidget* parent, QLineEdit* line, const QString& filt = QString::fromLatin1(DOCUMENT_FILTER));
// The read-only line with its browse button beside it. The path reaches the line only through the
// chooser: it is never typed.
QHBoxLayout* file_row(QWidget* parent, QLineEdit* line);

// Fills a district combo: "common.none", then the active districts, then the stored district when
// the list no longer offers it (withdrawn), so that it is shown and kept unless changed; `keep`
// (the stored identifier) is selected.
void fill_districts(QComboBox* combo, const std::vector<services::Choice>& active,
                    const std::optional<services::Choice>& stored, std::optional<std::int64_t> keep);

// The cells of a settlement (date, month, amount, mode, reference) and of an advance (date, amount,
// balance, reason, status) as the driver and staff pay files list them.
std::vector<i18n::Value> settlement_cells(const services::drivers::reads::SettlementRow& r);
std::vector<i18n::Value> advance_cells(const services::drivers::reads::AdvanceRow& a);

// The heading of a person's file: name, code and status. In an Arabic window it starts from the
// right even though the name is in Latin letters (a leading right-to-left mark sets the
// paragraph's direction).
QString file_heading(const QString& name, const QString& code, const QString& status);

// A list row with the folded texts a search looks in, and the rows whose texts hold the typed text
// (trimmed, letter case aside; "%" and "_" are letters like any other): every row for a blank one.
struct SearchedRow {
    components::TableRow row;
    QString haystack;
};
std::vector<components::TableRow> matching(const std::vector<SearchedRow>& rows, const QString& typed);

// A document to attach, as asked by ask_document.
struct AskedDocument {
    QString path;
    QString kind;
};
// Asks for the file (among DOCUMENT_FILTER), then its type, under "drivers.add_document"; none
// when either question is dismissed or no file is chosen.
std::optional<AskedDocument> ask_document(QWidget* parent);

// Hands each stored path to the desktop when it resolves to a file inside the data folder's
// attachments (db::openable_attachment); tells the user why otherwise.
void open_attachments(QWidget* parent, const std::vector<QString>& paths);

}  // namespace darsova::ui::components
