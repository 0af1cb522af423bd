/*
 * Builds the five reference tabs by handing each RefTab a set of functions: one turns the stored
 * records into table rows, one turns a single record into the form's values, and one writes the
 * form back and returns the id of the stored record. What ties them together is the string keys: a
 * form field, the map filled for it and the read in the save function must use the same key. Cells
 * are tied to their column titles by position alone. Cycles, levels and subjects send the whole
 * form on every save, while rooms and districts send the whole form for a new record and only the
 * changed fields for an existing one.
 */
#include "darsova/ui/modules/pedagogy/reference_tabs.h"

#include <QStringList>

#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/structure_reads.h"

namespace darsova::ui::pedagogy {

namespace {

using components::AppContext;
using components::Field;
using components::FieldValues;
using components::RefTab;
using components::TableRow;
using Id = std::int64_t;
namespace ped = services::pedagogy;
namespace ped_reads = services::pedagogy::reads;

// Both arguments are literals, but only the label is a translation key; the first is the key under
// which the value travels. A field is mandatory unless the caller passes false, as the districts
// do for the Arabic name.
Field text(const char* key, const char* label, bool required = true) {
    return Field(QString::fromUtf8(key), i18n::tr(label), QStringLiteral("text"), required);
}

// The key must stay the one that flag() reads and that every record map below fills.
Field active_box() {
    return Field(QStringLiteral("actif"), i18n::tr("pedagogy.active"), QStringLiteral("bool"));
}

// Optional, from 0 to 1000000, starting at 0. The key is read back with num(d, "ordre").
Field order_field() {
    return Field(QStringLiteral("ordre"), i18n::tr("pedagogy.order"), QStringLiteral("int"), false, {}, 0,
                 1000000, 0);
}

// The widest amount the money columns hold: a stored fee is shown and saved as it is, never
// brought down to a narrower range of the form.
const Decimal& widest_amount() {
    return services::common::MAX_AMOUNT;
}

// A value that is not set converts to an empty string, so a blank field reaches the service as
// empty text and not as an error here.
QString txt(const FieldValues& d, const char* key) {
    return d.value(QString::fromUtf8(key)).toString();
}

// The conversion reports no failure: a value that is missing or not a number comes out as 0.
int num(const FieldValues& d, const char* key) {
    return d.value(QString::fromUtf8(key)).toInt();
}

bool flag(const FieldValues& d) {
    return d.value(QStringLiteral("actif")).toBool();
}

}  // namespace

// The text is looked up at the time of the call, so the cells carry the language in force when the
// rows are read.
QString yes_no(bool v) {
    return i18n::tr(v ? "common.yes" : "common.no");
}

RefTab* cycles_tab(AppContext& ctx, bool can_edit, QWidget* parent) {
    // A copy, because the save function below runs long after this one has returned. It also means
    // that the tab writes with the actor known when it was built.
    const services::Actor actor = ctx.actor;
    // Runs again at each reading of the list and holds no state. The id goes beside the cells, not
    // in one, and the cells must follow the order of the titles given to the RefTab.
    auto rows = [](db::Session& s) {
        std::vector<TableRow> out;
        for (const auto& c : ped_reads::cycles(s))
            out.emplace_back(c.id,
                             std::vector<i18n::Value>{c.code, c.libelle_fr, c.libelle_ar,
                                                      static_cast<long long>(c.ordre), yes_no(c.actif)});
        return out;
    };
    // Fills the form from a fresh read of the one record, not from the table's cells, whose active
    // column holds only a translated word.
    auto item = [](db::Session& s, Id id) {
        const auto c = ped_reads::cycle(s, id);
        return QVariantMap{{"code", c.code},
                           {"fr", c.libelle_fr},
                           {"ar", c.libelle_ar},
                           {"ordre", static_cast<qlonglong>(c.ordre)},
                           {"actif", c.actif}};
    };
    // The id is passed through as it comes: empty for a new cycle, set for the one being edited.
    // Every field is sent each time, so the form must hold all the values of the record before it
    // is saved.
    auto save = [actor](db::Session& s, std::optional<Id> id, const FieldValues& d) -> std::optional<Id> {
        return ped::save_cycle(s, actor, txt(d, "code"), txt(d, "fr"), txt(d, "ar"), num(d, "ordre"), id,
                               flag(d))
            .id;
    };
    return new RefTab(ctx,
                      i18n::tr_all({"pedagogy.code", "pedagogy.label_fr", "pedagogy.label_ar",
                                    "pedagogy.order", "pedagogy.active"}),
                      {text("code", "pedagogy.code"), text("fr", "pedagogy.label_fr"),
                       text("ar", "pedagogy.label_ar"), order_field(), active_box()},
                      rows, item, save, can_edit, {}, parent);
}

RefTab* levels_tab(AppContext& ctx, bool can_edit, QWidget* parent) {
    const services::Actor actor = ctx.actor;
    // Passed to the form as a function, not as a finished list, so the choices are read from a
    // session when they are asked for and not when the tab is built.
    auto cycles = [](db::Session& s) {
        std::vector<components::ComboItem> out;
        for (const auto& c : ped_reads::cycle_choices(s))
            out.push_back({c.label, QVariant::fromValue(static_cast<qlonglong>(c.id))});
        return out;
    };
    // Each element pairs a level with the text of its cycle, so that no row needs a lookup of its
    // own.
    auto rows = [](db::Session& s) {
        std::vector<TableRow> out;
        for (const auto& [n, cycle] : ped_reads::level_rows(s))
            out.emplace_back(n.id,
                             std::vector<i18n::Value>{n.code, cycle, n.libelle_fr, n.libelle_ar,
                                                      static_cast<long long>(n.ordre), yes_no(n.actif)});
        return out;
    };
    // Here the cycle is its id, where the table shows its text. It is a qlonglong like the data of
    // the combo's choices, so that the two compare as the same type.
    auto item = [](db::Session& s, Id id) {
        const auto n = ped_reads::level(s, id);
        return QVariantMap{{"cycle", static_cast<qlonglong>(n.cycle_id)},
                           {"code", n.code},
                           {"fr", n.libelle_fr},
                           {"ar", n.libelle_ar},
                           {"ordre", static_cast<qlonglong>(n.ordre)},
                           {"actif", n.actif}};
    };
    auto save = [actor](db::Session& s, std::optional<Id> id, const FieldValues& d) -> std::optional<Id> {
        // No cycle to choose: the mandatory reference refuses the write.
        const QVariant cycle = d.value(QStringLiteral("cycle"));
        const Id cycle_id = cycle.isValid() ? cycle.toLongLong() : 0;
        return ped::save_level(s, actor, cycle_id, txt(d, "code"), txt(d, "fr"), txt(d, "ar"),
                               num(d, "ordre"), id, flag(d))
            .id;
    };
    // The form asks for the cycle first while the table starts with the code: the two orders are
    // independent, since fields are matched by key and cells by position.
    return new RefTab(
        ctx,
        i18n::tr_all({"pedagogy.code", "pedagogy.cycle", "pedagogy.label_fr", "pedagogy.label_ar",
                      "pedagogy.order", "pedagogy.active"}),
        {Field(QStringLiteral("cycle"), i18n::tr("pedagogy.cycle"), QStringLiteral("combo"), true, cycles),
         text("code", "pedagogy.code"), text("fr", "pedagogy.label_fr"), text("ar", "pedagogy.label_ar"),
         order_field(), active_box()},
        rows, item, save, can_edit, {}, parent);
}

// Subjects have no order field, and their abbreviation is mandatory like both labels.
RefTab* subjects_tab(AppContext& ctx, bool can_edit, QWidget* parent) {
    const services::Actor actor = ctx.actor;
    auto rows = [](db::Session& s) {
        std::vector<TableRow> out;
        for (const auto& m : ped_reads::subjects(s))
            out.emplace_back(
                m.id, std::vector<i18n::Value>{m.libelle_fr, m.libelle_ar, m.abreviation, yes_no(m.actif)});
        return out;
    };
    auto item = [](db::Session& s, Id id) {
        const auto m = ped_reads::subject(s, id);
        return QVariantMap{
            {"fr", m.libelle_fr}, {"ar", m.libelle_ar}, {"abbr", m.abreviation}, {"actif", m.actif}};
    };
    // The argument order is French label, Arabic label, abbreviation. All three are strings, so a
    // swap would compile and store them in the wrong columns.
    auto save = [actor](db::Session& s, std::optional<Id> id, const FieldValues& d) -> std::optional<Id> {
        return ped::save_subject(s, actor, txt(d, "fr"), txt(d, "ar"), txt(d, "abbr"), id, flag(d)).id;
    };
    return new RefTab(
        ctx,
        i18n::tr_all({"pedagogy.label_fr", "pedagogy.label_ar", "pedagogy.abbreviation", "pedagogy.active"}),
        {text("fr", "pedagogy.label_fr"), text("ar", "pedagogy.label_ar"),
         text("abbr", "pedagogy.abbreviation"), active_box()},
        rows, item, save, can_edit, {}, parent);
}

RefTab* rooms_tab(AppContext& ctx, bool can_edit, QWidget* parent) {
    const services::Actor actor = ctx.actor;
    auto rows = [](db::Session& s) {
        std::vector<TableRow> out;
        for (const auto& r : ped_reads::rooms(s))
            out.emplace_back(
                r.id, std::vector<i18n::Value>{r.nom, static_cast<long long>(r.capacite), yes_no(r.actif)});
        return out;
    };
    auto item = [](db::Session& s, Id id) {
        const auto r = ped_reads::room(s, id);
        return QVariantMap{{"nom", r.nom}, {"cap", static_cast<qlonglong>(r.capacite)}, {"actif", r.actif}};
    };
    auto save = [actor](db::Session& s, std::optional<Id> id, const FieldValues& d) -> std::optional<Id> {
        // Without an id there is nothing to compare with, so the whole form is sent. Example for
        // an edit: a room stored with 800 places is renamed; the field stops at 500, but only the
        // name is marked as changed, so 800 stays.
        if (!id) return ped::save_room(s, actor, txt(d, "nom"), num(d, "cap"), id, flag(d)).id;
        // An edit sends what the user changed: a capacity beyond the field's range stays as stored.
        ped::RoomChange change;
        // A member left unset means that the field was not touched. When nothing was changed the
        // update is still called, with an empty change.
        if (d.changed(QStringLiteral("nom"))) change.nom = txt(d, "nom");
        if (d.changed(QStringLiteral("cap"))) change.capacity = num(d, "cap");
        if (d.changed(QStringLiteral("actif"))) change.active = flag(d);
        return ped::update_room(s, actor, *id, change).id;
    };
    return new RefTab(ctx, i18n::tr_all({"pedagogy.room", "pedagogy.capacity", "pedagogy.active"}),
                      {text("nom", "pedagogy.room"),
                       Field(QStringLiteral("cap"), i18n::tr("pedagogy.capacity"), QStringLiteral("int"),
                             false, {}, 1, 500, 20),
                       active_box()},
                      rows, item, save, can_edit, {}, parent);
}

RefTab* districts_tab(AppContext& ctx, bool can_edit, QWidget* parent) {
    const services::Actor actor = ctx.actor;
    auto rows = [](db::Session& s) {
        std::vector<TableRow> out;
        for (const auto& q : ped_reads::districts(s)) {
            // No fee, or a fee of zero, is no transport fee: the cell stays empty.
            const bool has_fee = q.tarif_transport && *q.tarif_transport > Decimal(0);
            // The fee is dereferenced only when has_fee is true, which includes the test that it
            // exists. A missing fee and a stored 0 give the same empty cell.
            out.emplace_back(
                q.id, std::vector<i18n::Value>{
                          q.nom_fr, q.nom_ar, has_fee ? components::fmt_money(*q.tarif_transport) : QString(),
                          yes_no(q.actif)});
        }
        return out;
    };
    auto item = [](db::Session& s, Id id) {
        const auto q = ped_reads::district(s, id);
        QVariantMap out{{"fr", q.nom_fr}, {"ar", q.nom_ar}, {"actif", q.actif}};
        // Without a stored fee the key is left out of the map. The amount goes in as plain decimal
        // text, not through fmt_money, which is for display in the table.
        if (q.tarif_transport) out.insert(QStringLiteral("fee"), q.tarif_transport->to_qstring());
        return out;
    };
    auto save = [actor](db::Session& s, std::optional<Id> id, const FieldValues& d) -> std::optional<Id> {
        // A fee of 0 is no fee: the district's pupils ride at their group's fee.
        const Money fee = d.amount(QStringLiteral("fee"));
        // An amount of 1500.00 is kept; 0, or anything below it, becomes an empty optional.
        // Creation and edit both use this value, so the rule is the same for the two.
        const std::optional<Money> tarif = fee.sign() > 0 ? std::optional<Money>(fee) : std::nullopt;
        if (!id) return ped::save_district(s, actor, txt(d, "fr"), txt(d, "ar"), tarif, id, flag(d)).id;
        // An edit sends what the user changed; the rest stays as stored.
        ped::DistrictChange change;
        if (d.changed(QStringLiteral("fr"))) change.nom_fr = txt(d, "fr");
        // An emptied box sends an optional that holds an empty text, which differs from leaving
        // the member unset.
        if (d.changed(QStringLiteral("ar"))) change.nom_ar = std::optional<QString>(txt(d, "ar"));
        // Whether the fee is sent depends on the user's change, not on its amount: an untouched
        // fee is not sent even when it is positive.
        if (d.changed(QStringLiteral("fee"))) change.tarif = tarif;
        if (d.changed(QStringLiteral("actif"))) change.active = flag(d);
        return ped::update_district(s, actor, *id, change).id;
    };
    return new RefTab(
        ctx,
        i18n::tr_all({"pedagogy.label_fr", "pedagogy.label_ar", "pedagogy.transport_fee", "pedagogy.active"}),
        {text("fr", "pedagogy.label_fr"), text("ar", "pedagogy.label_ar", false),
         Field(QStringLiteral("fee"), i18n::tr("pedagogy.transport_fee"), QStringLiteral("money"), false, {},
               0, widest_amount(), QStringLiteral("0.00")),
         active_box()},
        rows, item, save, can_edit, {}, parent);
}

}  // namespace darsova::ui::pedagogy
