/*
 * Builds the contract form, turns its fields into the service's data and saves them. save() tests
 * the start date, takes the fields through data() and closes the dialog only if the service call
 * gave a result; otherwise it stays open with its entries. The optional parent contract changes
 * just the window title and the parent identifier sent.
 */
#include "darsova/ui/modules/drivers/contract_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <map>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::drivers {

namespace {

using components::named;
namespace ds = services::drivers;

// " A12 " becomes "A12"; a text of spaces alone becomes no value, not an empty string.
std::optional<QString> trimmed_or_none(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

QString contract_kind_text(const QString& code) {
    // Spelled out whole, so that every key shown is one the catalogues are checked for.
    static const std::map<QString, const char*> keys = {
        {contract_type::CDI, "drivers.contract_CDI"},
        {contract_type::CDD, "drivers.contract_CDD"},
        {contract_type::AUTRE, "drivers.contract_AUTRE"},
    };
    // A code outside the table is shown as it is, so the contract list still has something to
    // display for it.
    const auto it = keys.find(code);
    return it != keys.end() ? i18n::tr(it->second) : code;
}

ContractDialog::ContractDialog(components::AppContext& context, std::int64_t driver,
                               std::optional<std::int64_t> amended, QWidget* parent)
    : QDialog(parent), ctx(context), driver_id(driver), parent_contract(amended) {
    setWindowTitle(i18n::tr(parent_contract ? "drivers.amendment" : "drivers.contract"));
    components::fit_dialog(this, 460);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addLayout(form);

    kind = named(new QComboBox, "type_contrat");
    std::vector<components::ComboItem> kinds;
    // The code travels as the entry's data and the translation is only its text, so what data()
    // sends does not depend on the language.
    for (const char* code : ds::CONTRACT_TYPES)
        kinds.push_back({contract_kind_text(QString::fromLatin1(code)), QString::fromLatin1(code)});
    components::fill_combo(kind, kinds);
    ref = named(new QLineEdit, "reference");
    signed_on = named(components::opt_date(components::qdate()), "date_signature");
    start = named(components::opt_date(components::qdate()), "date_debut");
    end = named(components::opt_date(), "date_fin");
    scan = named(new QLineEdit, "scan");
    notes = named(new QLineEdit, "observations");

    form->addRow(i18n::tr("drivers.contract_type"), kind);
    form->addRow(i18n::tr("finance.reference"), ref);
    form->addRow(i18n::tr("drivers.signed"), signed_on);
    form->addRow(components::required_label(i18n::tr("common.start")), start);
    form->addRow(i18n::tr("common.end"), end);
    form->addRow(i18n::tr("drivers.scan"), components::file_row(this, scan));
    form->addRow(i18n::tr("drivers.observations"), notes);
    save_button = state.save_bar(this, layout, [this] { save(); });
}

ds::ContractData ContractDialog::data() const {
    ds::ContractData d;
    d.kind = kind->currentData().toString();
    // An empty start becomes a null date here. save() rules that out beforehand; another caller of
    // data() has to allow for it.
    d.start = components::opt_value(start).value_or(QDate());
    d.end = components::opt_value(end);
    d.reference = trimmed_or_none(ref->text());
    d.signed_on = components::opt_value(signed_on);
    d.parent_id = parent_contract;
    // Only an empty field means no scan. The path is not trimmed, as spaces can belong to a file
    // name.
    if (!scan->text().isEmpty()) d.scan = scan->text();
    d.notes = trimmed_or_none(notes->text());
    return d;
}

void ContractDialog::save() {
    // Tested on the field itself, because data() would already have replaced a missing date with a
    // null one.
    if (!components::opt_value(start)) {
        components::prompts().warn(this,
                                   i18n::tr("errors.field_required", {{"field", i18n::tr("common.start")}}));
        return;
    }
    const ds::ContractData sent = data();
    const auto saved = components::run_service(
        this, [&](db::Session& s) { return ds::save_contract(s, ctx.actor, driver_id, sent).id; });
    // No result leaves the dialog open, so the user can correct the fields and save again.
    if (saved) accept();
}

}  // namespace darsova::ui::drivers
