/*
 * Holds small helpers for forms about people and their papers: optional dates, file choosers, a
 * district list, table cells, a search and attachments. Questions and warnings go through
 * prompts(), and labels through i18n::tr. Choosing a file writes into a line or returns a value;
 * nothing here stores it, which is left to the caller.
 */
#include "darsova/ui/components/driver_fields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "darsova/database/attachment_files.h"
#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/choice.h"
#include "darsova/ui/components/data_table.h"
#include "darsova/ui/components/date_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/path_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::components {

DateField* opt_date(const std::optional<QDate>& d) {
    auto* field = new DateField;
    field->set_date(d);
    return field;
}

std::optional<QDate> opt_value(const DateField* w) {
    return w->date();
}

void browse(QWidget* parent, QLineEdit* line, const QString& filt) {
    const auto path = prompts().open_file(parent, i18n::tr("common.browse"), QString(), filt);
    if (path && !path->isEmpty()) line->setText(*path);
}

// The button takes its name from the line, so the line must be named before this call: "permit"
// gives "permit_browse". The line is the connection's context, so the connection ends with it;
// parent is captured as a plain pointer and must live as long as the button can be clicked.
QHBoxLayout* file_row(QWidget* parent, QLineEdit* line) {
    auto* row = new QHBoxLayout;
    line->setReadOnly(true);
    path_field(line);
    auto* button = new QPushButton(i18n::tr("common.browse"));
    button->setObjectName(line->objectName() + QStringLiteral("_browse"));
    QObject::connect(button, &QPushButton::clicked, line,
                     [parent, line] { guarded(parent, [&] { browse(parent, line); }); });
    row->addWidget(line, 1);
    row->addWidget(button);
    return row;
}

void fill_districts(QComboBox* combo, const std::vector<services::Choice>& active,
                    const std::optional<services::Choice>& stored, std::optional<std::int64_t> keep) {
    std::vector<ComboItem> places;
    for (const auto& c : active) places.push_back({c.label, QVariant::fromValue(c.id)});
    const auto kept =
        stored ? std::optional<ComboItem>({stored->label, QVariant::fromValue(stored->id)}) : std::nullopt;
    // Without keep, an invalid QVariant is passed, meaning that no identifier is asked for.
    fill_combo(combo, with_stored(std::move(places), kept), i18n::tr("common.none"),
               keep ? QVariant::fromValue(*keep) : QVariant());
}

std::vector<i18n::Value> settlement_cells(const services::drivers::reads::SettlementRow& r) {
    return {fmt_date(r.date), r.mois, fmt_money(r.montant), r.mode, text_cell(r.reference)};
}

// Any status other than ANNULEE is shown as VALIDE, so a new status value would need its own case
// here.
std::vector<i18n::Value> advance_cells(const services::drivers::reads::AdvanceRow& a) {
    // A cancelled advance ("ANNULEE") shows the common cancelled status.
    return {fmt_date(a.date), fmt_money(a.montant), fmt_money(a.balance), text_cell(a.motif),
            status_text(a.statut == status::ANNULEE ? status::ANNULE : status::VALIDE)};
}

QString file_heading(const QString& name, const QString& code, const QString& status) {
    return (i18n::is_rtl() ? QString(QChar(0x200F)) : QString()) + name + QStringLiteral(" (") + code +
           QStringLiteral(") \u2014 ") + status_text(status);
}

std::vector<TableRow> matching(const std::vector<SearchedRow>& rows, const QString& typed) {
    // The typed text is folded here but the haystack is not, so whoever fills SearchedRow must
    // fold it with toCaseFolded() or matches are missed. " AB-12 " is searched as "ab-12". Rows
    // keep their order.
    const QString needle = typed.trimmed().toCaseFolded();
    std::vector<TableRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        if (needle.isEmpty() || r.haystack.contains(needle)) out.push_back(r.row);
    return out;
}

std::optional<AskedDocument> ask_document(QWidget* parent) {
    const auto path = prompts().open_file(parent, i18n::tr("drivers.add_document"), QString(),
                                          QString::fromLatin1(DOCUMENT_FILTER));
    // Leaving the chooser without a file ends here, before the type is asked. Further down only a
    // missing type counts as dismissed; an empty one is returned as it is.
    if (!path || path->isEmpty()) return std::nullopt;
    const auto kind =
        prompts().get_text(parent, i18n::tr("drivers.add_document"), i18n::tr("drivers.doc_type"));
    if (!kind) return std::nullopt;
    return AskedDocument{*path, *kind};
}

void open_attachments(QWidget* parent, const std::vector<QString>& paths) {
    for (const QString& stored : paths) {
        const auto file = db::openable_attachment(stored);
        // A path that cannot be opened brings its own warning, and the loop goes on to the
        // remaining ones.
        if (!file.ok()) {
            prompts().warn(parent, i18n::tr(file.error_key, {{"path", stored}}));
            continue;
        }
        prompts().open_url(QUrl::fromLocalFile(file.path));
    }
}

}  // namespace darsova::ui::components
