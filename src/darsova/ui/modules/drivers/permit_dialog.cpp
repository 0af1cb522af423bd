/*
 * Loads one licence and the category list, shows them as editable fields, and saves either a whole
 * new licence or only the changes to an existing one. The constructor does the read and fills the
 * widgets; data() takes a snapshot of them all. save() sends that snapshot as it is for a new
 * licence, and filters it through the form state for an edit. permit_id alone decides which way is
 * taken.
 */
#include "darsova/ui/modules/drivers/permit_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/services/drivers/reads.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::drivers {

namespace {

using components::named;
namespace ds = services::drivers;
namespace ds_reads = services::drivers::reads;

// Blanks at both ends are dropped and a text of blanks only counts as none: "  abc " gives "abc",
// "   " gives no value.
std::optional<QString> trimmed_or_none(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Unlike trimmed_or_none(), keeps the path exactly as it stands, since blanks can be part of a
// file name. An empty line means that no new scan was chosen.
std::optional<QString> chosen(const QLineEdit* line) {
    return line->text().isEmpty() ? std::nullopt : std::optional<QString>(line->text());
}

}  // namespace

PermitDialog::PermitDialog(components::AppContext& context, std::int64_t driver,
                           std::optional<std::int64_t> permit, QWidget* parent)
    : QDialog(parent), ctx(context), driver_id(driver), permit_id(permit) {
    setWindowTitle(i18n::tr("drivers.permit"));
    components::fit_dialog(this, 480);
    // A failed read leaves the constructor by exception here, which is why `read` is used below
    // without a check.
    const auto read = components::query(
        [&](db::Session& s) { return ds_reads::permit_form(s, driver_id, permit_id); }, this, true);
    // Empty for a new licence, so each field below falls back to a blank.
    const auto& p = read->permit;

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    numero = named(new QLineEdit(p ? p->numero : QString()), "numero");
    cats = named(new QListWidget, "categories");
    cats->setMaximumHeight(130);
    for (const auto& c : read->categories) {
        // A category deactivated since stays ticked under its own name, marked as no longer
        // offered: saving unchanged keeps it, unticking it removes it.
        auto* item = new QListWidgetItem(
            read->not_offered.count(c.id) ? components::not_offered_text(c.label) : c.label, cats);
        // The id travels with the item, and data() reads it back from the same role, so the label
        // shown plays no part in saving.
        item->setData(Qt::UserRole, QVariant::fromValue(c.id));
        // Replaces the default flags: a row can be ticked but not selected, so a highlighted row
        // cannot be mistaken for a chosen category.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(read->checked.count(c.id) ? Qt::Checked : Qt::Unchecked);
    }
    issued = named(components::opt_date(p ? p->date_delivrance : std::nullopt), "date_delivrance");
    expires = named(components::opt_date(p ? p->date_expiration : std::nullopt), "date_expiration");
    authority = named(new QLineEdit(p ? p->autorite.value_or(QString()) : QString()), "autorite");
    verified = named(components::opt_date(p ? p->date_verification : std::nullopt), "date_verification");
    // Both scan lines start empty even in an edit, so a text found there on saving stands for a
    // newly chosen file.
    recto = named(new QLineEdit, "scan_recto");
    verso = named(new QLineEdit, "scan_verso");
    notes = named(new QLineEdit(p ? p->observations.value_or(QString()) : QString()), "observations");
    auto* hint = new QLabel(i18n::tr("drivers.permit_hint"));
    hint->setObjectName(QStringLiteral("Muted"));
    hint->setWordWrap(true);

    form->addRow(components::required_label(i18n::tr("drivers.permit_number")), numero);
    form->addRow(components::required_label(i18n::tr("drivers.categories")), cats);
    form->addRow(i18n::tr("drivers.issued"), issued);
    form->addRow(i18n::tr("drivers.expires"), expires);
    form->addRow(i18n::tr("drivers.authority"), authority);
    form->addRow(i18n::tr("drivers.verified_on"), verified);
    form->addRow(QString(), hint);
    form->addRow(i18n::tr("drivers.scan_front"), components::file_row(this, recto));
    form->addRow(i18n::tr("drivers.scan_back"), components::file_row(this, verso));
    form->addRow(i18n::tr("drivers.observations"), notes);
    // Only an edit has loaded values to compare with, and the call waits until all the fields are
    // filled. save() depends on it to tell changed fields from untouched ones.
    if (p) state.loaded(this);
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "permit_save");
}

// Takes every field, changed or not; leaving out the untouched ones is the work of save(). The
// number goes out as typed, without trimming.
ds::PermitData PermitDialog::data() const {
    ds::PermitData d;
    d.numero = numero->text();
    for (int i = 0; i < cats->count(); ++i)
        if (cats->item(i)->checkState() == Qt::Checked)
            d.category_ids.push_back(cats->item(i)->data(Qt::UserRole).toLongLong());
    d.issued = components::opt_value(issued);
    d.expires = components::opt_value(expires);
    d.authority = trimmed_or_none(authority->text());
    d.verified_on = components::opt_value(verified);
    d.scan_recto = chosen(recto);
    d.scan_verso = chosen(verso);
    d.notes = trimmed_or_none(notes->text());
    return d;
}

void PermitDialog::save() {
    const ds::PermitData sent = data();
    // One snapshot serves both paths. A new licence sends it whole and returns early, since there
    // are no stored values to keep.
    if (!permit_id) {
        const auto saved = components::run_service(
            this, [&](db::Session& s) { return ds::save_permit(s, ctx.actor, driver_id, sent).id; });
        if (saved) accept();
        return;
    }
    // An edit sends what the user changed: the stored values of the rest stay as they are.
    ds::PermitChange change;
    // The state decides by widget whether a field is sent, but the value comes from the snapshot,
    // so the trimming and the blank-as-none rule hold for edits too.
    change.numero = state.given(numero, sent.numero);
    // The categories go as one complete list, not as additions and removals: with 1 and 2 stored,
    // ticking 3 sends 1, 2 and 3.
    change.category_ids = state.given(cats, sent.category_ids);
    change.issued = state.given(issued, sent.issued);
    change.expires = state.given(expires, sent.expires);
    change.verified_on = state.given(verified, sent.verified_on);
    change.authority = state.given(authority, sent.authority);
    change.notes = state.given(notes, sent.notes);
    // The scans need no comparison with loaded values: chosen() already gives none when no file
    // was picked, and the stored scan then stays.
    change.scan_recto = sent.scan_recto;
    change.scan_verso = sent.scan_verso;
    const std::int64_t id = *permit_id;
    const auto saved = components::run_service(
        this, [&](db::Session& s) { return ds::update_permit(s, ctx.actor, driver_id, id, change).id; });
    // When the service refuses or fails, the dialog stays open with everything as typed.
    if (saved) accept();
}

}  // namespace darsova::ui::drivers
