/*
 * Builds a page of seven tabs for school years and reference lists, each created when it is first
 * shown. The constructor settles permissions and the two year buttons, then registers a factory
 * per tab; the accessors later reach the real tab inside its lazy holder. The years tab is
 * described here through three callbacks that list, load and save a year. Its two buttons act on
 * the selected year in a service call and announce the change through the context only if that
 * call succeeded.
 */
#include "darsova/ui/modules/pedagogy/pedagogy_page.h"

#include <QVBoxLayout>

#include "darsova/database/stored_codes.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/common.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/pedagogy/reference_tabs.h"
#include "darsova/ui/modules/pedagogy/subject_levels_tab.h"

namespace darsova::ui::pedagogy {

namespace {

using components::Field;
using components::FieldValues;
using components::TableRow;
using Id = std::int64_t;
namespace ped = services::pedagogy;
namespace ped_reads = services::pedagogy::reads;

// Turns the table's QVariant into an optional id, so that a missing selection cannot be mistaken
// for id 0.
std::optional<Id> selected(components::RefTab* tab) {
    const QVariant id = tab->selected_id();
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}

}  // namespace

PedagogyPage::PedagogyPage(components::AppContext& ctx_, QWidget* parent) : QWidget(parent), ctx(ctx_) {
    setObjectName(QStringLiteral("Page"));
    const services::Actor actor = ctx.actor;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(components::page_header(i18n::tr("nav.pedagogy")));
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("pedagogy_tabs"));
    layout->addWidget(tabs, 1);

    // Two permissions split the page. Managing pedagogy opens the years, cycles, levels, subjects
    // and rooms for editing, while managing settings governs the districts and the two year
    // buttons. A user may thus edit years without being able to activate or close one.
    const bool can_manage = actor.can(perm::PEDAGOGIE_GERER);
    const bool can_settings = actor.can(perm::PARAMETRES_GERER);

    // Both buttons are created now, without a parent, although the tab that shows them is built
    // later; build_years_tab() hands them to it.
    btn_active = new QPushButton(i18n::tr("pedagogy.set_active_year"));
    btn_active->setObjectName(QStringLiteral("pedagogy_set_active"));
    components::allow(btn_active, can_settings);
    connect(btn_active, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { set_active(); }); });
    btn_close = new QPushButton(i18n::tr("pedagogy.toggle_year"));
    btn_close->setObjectName(QStringLiteral("Danger"));
    // The object name is taken by "Danger", so the button's individual name is attached
    // separately.
    components::own_name(btn_close, "pedagogy_toggle_year");
    components::allow(btn_close, can_settings);
    connect(btn_close, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { toggle_year(); }); });

    // Each tab is built on its first show: under the style sheet, building the seven reference
    // tabs at once was most of the page's first open.
    using components::LazyTab;
    // Only stores the factory in a holder and adds that holder to the tab bar, in the order of the
    // calls below.
    const auto add = [this](const char* title, LazyTab::Make make) {
        auto* tab = new LazyTab(std::move(make));
        // Named after its title key: "pedagogy.tab_rooms" is "pedagogy_tab_rooms".
        tab->setObjectName(QString::fromLatin1(title).replace(QLatin1Char('.'), QLatin1Char('_')));
        tabs->addTab(tab, i18n::tr(title));
        return tab;
    };
    using Build = components::RefTab* (*)(components::AppContext&, bool, QWidget*);
    // The inner callback outlives the constructor, so it copies build and can_edit. Capturing add
    // by reference is fine in the outer one, which is used only while the constructor runs.
    const auto add_reference = [this, &add](const char* title, Build build, bool can_edit) {
        return add(title, [this, build, can_edit](QWidget* holder) { return build(ctx, can_edit, holder); });
    };
    years_tab = add("pedagogy.tab_years",
                    [this, can_manage](QWidget* holder) { return build_years_tab(can_manage, holder); });
    cycles_tab = add_reference("pedagogy.tab_cycles", pedagogy::cycles_tab, can_manage);
    levels_tab = add_reference("pedagogy.tab_levels", pedagogy::levels_tab, can_manage);
    subjects_tab = add_reference("pedagogy.tab_subjects", pedagogy::subjects_tab, can_manage);
    // Not a RefTab, so it goes through add() directly, and no edit flag is passed to it.
    subject_levels_tab = add("pedagogy.tab_subject_levels",
                             [this](QWidget* holder) { return new SubjectLevelsTab(ctx, holder); });
    rooms_tab = add_reference("pedagogy.tab_rooms", pedagogy::rooms_tab, can_manage);
    districts_tab =
        add_reference("pedagogy.tab_districts", pedagogy::districts_tab, actor.can(perm::PARAMETRES_GERER));

    // Connected last: adding the tabs reloads nothing.
    components::follow_tabs(this, tabs);
}

// Runs on the tab's first show, after the constructor has returned. It relies on btn_active and
// btn_close existing by then.
components::RefTab* PedagogyPage::build_years_tab(bool can_edit, QWidget* parent) {
    // Each row has seven values in the order of the headings below; the last is a star for the
    // active year and blank for the others.
    auto rows = [](db::Session& s) {
        std::vector<TableRow> out;
        for (const auto& [y, is_active] : ped_reads::year_rows(s)) {
            out.emplace_back(
                y.id, std::vector<i18n::Value>{
                          y.libelle, components::fmt_date(y.date_debut), components::fmt_date(y.date_fin),
                          components::status_text(y.statut), static_cast<long long>(y.jour_echeance),
                          components::fmt_money(y.frais_inscription),
                          is_active ? QStringLiteral("\u2605") : QString()});
        }
        return out;
    };
    // The keys must equal the field names declared below and those read back in save. The fee is
    // handed over as text, which keeps its exact decimal value.
    auto item = [](db::Session& s, Id id) {
        const auto y = ped_reads::school_year(s, id);
        return QVariantMap{{"libelle", y.libelle},
                           {"start", y.date_debut},
                           {"end", y.date_fin},
                           {"due", static_cast<qlonglong>(y.jour_echeance)},
                           {"fee", y.frais_inscription.to_qstring()}};
    };
    const services::Actor actor = ctx.actor;
    // One callback serves both cases: without an id the service creates a year, with one it
    // updates that year. The actor is captured by value because the callback is kept after this
    // method returns.
    auto save = [actor](db::Session& s, std::optional<Id> id, const FieldValues& d) -> std::optional<Id> {
        return ped::save_school_year(s, actor, d[QStringLiteral("libelle")].toString(),
                                     d[QStringLiteral("start")].toDate(), d[QStringLiteral("end")].toDate(),
                                     d[QStringLiteral("due")].toInt(), d.amount(QStringLiteral("fee")), id)
            .id;
    };
    // In the fields that follow, the due day is limited to 1 to 28, days that every month has, and
    // starts at 5.
    const QStringList columns =
        i18n::tr_all({"registrations.year", "common.start", "common.end", "common.status", "pedagogy.due_day",
                      "pedagogy.registration_fee", "pedagogy.active"});
    // The fee field spans the whole amount column, so a stored fee is never narrowed on save.
    std::vector<Field> fields{
        Field(QStringLiteral("libelle"), i18n::tr("registrations.year"), QStringLiteral("text"), true),
        Field(QStringLiteral("start"), i18n::tr("common.start"), QStringLiteral("date")),
        Field(QStringLiteral("end"), i18n::tr("common.end"), QStringLiteral("date")),
        Field(QStringLiteral("due"), i18n::tr("pedagogy.due_day"), QStringLiteral("int"), false, {}, 1, 28,
              5),
        Field(QStringLiteral("fee"), i18n::tr("pedagogy.registration_fee"), QStringLiteral("money"), false,
              {}, 0, services::common::MAX_AMOUNT, QStringLiteral("0.00"))};
    return new components::RefTab(ctx, columns, std::move(fields), rows, item, save, can_edit,
                                  {btn_active, btn_close}, parent);
}

// The page keeps lazy holders, not the tabs themselves, so this accessor and those below unwrap
// the content with the type its factory built.
components::RefTab* PedagogyPage::years() {
    return years_tab->content_as<components::RefTab>();
}

components::RefTab* PedagogyPage::cycles() {
    return cycles_tab->content_as<components::RefTab>();
}

components::RefTab* PedagogyPage::levels() {
    return levels_tab->content_as<components::RefTab>();
}

components::RefTab* PedagogyPage::subjects() {
    return subjects_tab->content_as<components::RefTab>();
}

SubjectLevelsTab* PedagogyPage::subject_levels() {
    return subject_levels_tab->content_as<SubjectLevelsTab>();
}

components::RefTab* PedagogyPage::rooms() {
    return rooms_tab->content_as<components::RefTab>();
}

components::RefTab* PedagogyPage::districts() {
    return districts_tab->content_as<components::RefTab>();
}

// Touches the current tab alone; the others are not reloaded from here.
void PedagogyPage::refresh() {
    components::refresh_current_tab(tabs);
}

bool PedagogyPage::auto_refresh() const {
    return components::current_tab_auto_refresh(tabs);
}

void PedagogyPage::set_active() {
    const auto id = selected(years());
    if (!id) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::set_active_year(s, ctx.actor, *id); },
        QStringLiteral("pedagogy.active_year_set"));
    if (!done) return;
    // The context takes the new year only after the service succeeded, and before the change is
    // announced, so whoever reacts to it already reads the new id.
    ctx.year_id = *id;
    ctx.changed(years());
}

void PedagogyPage::toggle_year() {
    const auto id = selected(years());
    if (!id) return;
    // The stored status decides, not the list's cell, which may be out of date.
    const auto year = components::query([&](db::Session& s) { return ped_reads::find_school_year(s, *id); });
    // Two distinct cases end here: the read failed, or it succeeded but the year no longer exists.
    if (!year || !*year) return;
    // An open year is to be closed; any other status leads to reopening. The same flag picks the
    // question and is passed to the service, so what is carried out is what the user confirmed,
    // even if the status changed while the question was on screen.
    const bool closing = (*year)->statut == status::OUVERTE;
    const QString question =
        i18n::tr(closing ? "pedagogy.confirm_close_year" : "pedagogy.confirm_reopen_year",
                 {{QStringLiteral("year"), (*year)->libelle}});
    if (!components::confirm(this, question)) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::set_year_status(s, ctx.actor, *id, closing); });
    if (done) ctx.changed(years());
}

}  // namespace darsova::ui::pedagogy
