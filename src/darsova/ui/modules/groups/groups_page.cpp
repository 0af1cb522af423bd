#include "darsova/ui/modules/groups/groups_page.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <map>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/group_reports.h"
#include "darsova/services/group_service.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/groups/choice_lists.h"
#include "darsova/ui/modules/groups/group_details_dialog.h"
#include "darsova/ui/modules/groups/group_form.h"

namespace darsova::ui::groups {

namespace {

using Id = std::int64_t;
namespace gs = services::group_service;

const char* const COLUMNS[] = {"groups.name",      "groups.code",     "registrations.level",
                               "groups.subject",   "groups.teacher",  "pedagogy.room",
                               "groups.capacity",  "groups.enrolled", "groups.available",
                               "groups.fill_rate", "groups.fee",      "common.status"};
constexpr long long CAPACITY_LIMIT = 500;
const char* const STATES[] = {"OUVERT", "COMPLET", "FERME", "ARCHIVE"};

std::optional<Id> id_of(const QVariant& data) {
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// Names by identifier of every row of a small table, read once per refresh.
template <class Model, class Fn>
std::map<Id, QString> names(db::Session& s, Fn&& name) {
    std::map<Id, QString> out;
    for (const auto& row : db::select<Model>(s, "")) out[row.id] = name(row);
    return out;
}

}  // namespace

QString fill_rate_text(long long enrolled, long long capacity) {
    long long whole = 0;
    if (capacity > 0) {
        const long long scaled = 100 * enrolled;
        whole = scaled / capacity;
        const long long twice_rest = 2 * (scaled % capacity);
        if (twice_rest > capacity || (twice_rest == capacity && whole % 2 != 0)) ++whole;
    }
    return QString::number(whole) + QStringLiteral(" %");
}

GroupsPage::GroupsPage(components::AppContext& ctx_, QWidget* parent) : QWidget(parent), ctx(ctx_) {
    setObjectName(QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(this);
    btn_new = components::primary_button(i18n::tr("groups.new"));
    btn_new->setEnabled(ctx.actor.can(QStringLiteral("groupes.gerer")));
    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_group(); }); });
    layout->addWidget(components::page_header(i18n::tr("nav.groups"), {btn_new}));
    layout->addWidget(build_filters());

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    table = new components::DataTable(i18n::tr_all(COLUMNS));
    table->setObjectName(QStringLiteral("groups_table"));
    splitter->addWidget(table);
    auto* lower = new QWidget;
    auto* lower_layout = new QVBoxLayout(lower);
    lower_layout->setContentsMargins(0, 0, 0, 0);
    auto* info_row = new QHBoxLayout;
    info = new QLabel(i18n::tr("groups.select_hint"));
    info->setObjectName(QStringLiteral("Info"));
    info->setWordWrap(true);
    info_row->addWidget(info, 1);
    fill = new QProgressBar;
    fill->setObjectName(QStringLiteral("groups_fill"));
    fill->setFormat(QStringLiteral("%v / %m"));
    fill->setMaximumWidth(260);
    fill->setRange(0, 1);
    fill->setValue(0);
    info_row->addWidget(fill);
    lower_layout->addLayout(info_row);
    auto* tables_row = new QHBoxLayout;
    members = new components::DataTable(i18n::tr_all({"students.code", "students.last_name",
                                                      "students.first_name", "common.start", "groups.fee"}),
                                        nullptr, false);
    members->setObjectName(QStringLiteral("groups_members"));
    history = new components::DataTable(
        i18n::tr_all({"groups.teacher", "groups.name", "common.start", "common.end"}), nullptr, false);
    history->setObjectName(QStringLiteral("groups_history"));
    tables_row->addWidget(members, 3);
    tables_row->addWidget(history, 2);
    lower_layout->addLayout(tables_row);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
    layout->addWidget(build_actions());

    connect(table->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { components::guarded(this, [this] { load_detail(); }); });
    level_changed();
}

QWidget* GroupsPage::build_filters() {
    year = new QComboBox;
    year->setObjectName(QStringLiteral("groups_year"));
    level = new QComboBox;
    level->setObjectName(QStringLiteral("groups_level"));
    subject = new QComboBox;
    subject->setObjectName(QStringLiteral("groups_subject"));
    state = new QComboBox;
    state->setObjectName(QStringLiteral("groups_state"));

    using Lists = std::pair<std::vector<components::ComboItem>, std::vector<components::ComboItem>>;
    const auto lists = components::query([](db::Session& s) {
        return Lists{years_items(s), levels_items(s)};
    });
    const QVariant keep =
        ctx.year_id ? QVariant::fromValue(static_cast<qlonglong>(*ctx.year_id)) : QVariant();
    components::fill_combo(year, lists ? lists->first : std::vector<components::ComboItem>{}, std::nullopt,
                           keep);
    components::fill_combo(level, lists ? lists->second : std::vector<components::ComboItem>{},
                           i18n::tr("groups.all_levels"));
    std::vector<components::ComboItem> states;
    for (const char* code : STATES)
        states.push_back(
            {i18n::tr(QStringLiteral("status.") + QString::fromUtf8(code)), QString::fromUtf8(code)});
    components::fill_combo(state, states, i18n::tr("common.all"));

    auto reload = [this] { components::guarded(this, [this] { refresh(); }); };
    connect(level, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { level_changed(); }); });
    connect(year, &QComboBox::currentIndexChanged, this, reload);
    connect(subject, &QComboBox::currentIndexChanged, this, reload);
    connect(state, &QComboBox::currentIndexChanged, this, reload);

    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QComboBox* combo : {year, level, subject, state}) row->addWidget(combo, 1);
    return box;
}

QWidget* GroupsPage::build_actions() {
    auto* box = new QWidget;
    auto* flow = new components::FlowLayout(box);
    auto add = [&](const char* key, const char* name, const char* permission, void (GroupsPage::*slot)()) {
        auto* b = new QPushButton(i18n::tr(key));
        b->setObjectName(QString::fromUtf8(name));
        b->setEnabled(ctx.actor.can(QString::fromUtf8(permission)));
        connect(b, &QPushButton::clicked, this,
                [this, slot] { components::guarded(this, [this, slot] { (this->*slot)(); }); });
        flow->addWidget(b);
        return b;
    };
    btn_capacity =
        add("groups.change_capacity", "groups_capacity", "groupes.capacite", &GroupsPage::change_capacity);
    btn_teacher =
        add("groups.change_teacher", "groups_teacher", "groupes.gerer", &GroupsPage::change_teacher);
    btn_details = add("groups.edit_details", "groups_details", "groupes.gerer", &GroupsPage::edit_details);
    btn_toggle = add("groups.toggle_close", "groups_toggle", "groupes.gerer", &GroupsPage::toggle_close);
    btn_archive = add("groups.archive", "groups_archive", "groupes.gerer", &GroupsPage::archive);
    btn_print = add("groups.print_list", "groups_print", "documents.voir", &GroupsPage::print_list);
    btn_export = add("common.export_excel", "groups_export", "documents.exporter", &GroupsPage::export_list);
    return box;
}

void GroupsPage::level_changed() {
    const auto level_id = id_of(level->currentData());
    const auto items =
        components::query([&](db::Session& s) { return subjects_for_level_items(s, level_id); });
    components::fill_combo(subject, items.value_or(std::vector<components::ComboItem>{}),
                           i18n::tr("groups.all_subjects"));
    refresh();
}

void GroupsPage::refresh() {
    const QVariant want_data = state->currentData();
    const QString want = want_data.isValid() ? want_data.toString() : QString();
    gs::GroupFilter filter;
    filter.annee_id = id_of(year->currentData());
    filter.niveau_id = id_of(level->currentData());
    filter.matiere_id = id_of(subject->currentData());
    filter.include_archived = want == gs::ARCHIVE;
    const auto rows = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            const auto groups = gs::list_groups(s, filter);
            // Every count in one query, and every name once: never a read per group.
            std::map<Id, long long> enrolled;
            s.each(
                "SELECT groupe_id, COUNT(*) FROM INSCRIPTIONS_GROUPES WHERE statut = 'ACTIVE' GROUP BY "
                "groupe_id",
                [&](const db::Statement& st) { enrolled[st.get<long long>(0)] = st.get<long long>(1); });
            std::map<Id, QString> year_status;
            for (const auto& y : db::select<models::AnneeScolaire>(s, "")) year_status[y.id] = y.statut;
            const auto levels = names<models::Niveau>(s, [](const models::Niveau& n) { return n.code; });
            const auto subjects = names<models::Matiere>(
                s, [](const models::Matiere& m) { return i18n::label(m.libelle_fr, m.libelle_ar); });
            const auto teachers =
                names<models::Enseignant>(s, [](const models::Enseignant& e) { return e.nom_complet(); });
            const auto rooms = names<models::Salle>(s, [](const models::Salle& r) { return r.nom; });
            auto name_in = [](const std::map<Id, QString>& m, Id id) {
                const auto it = m.find(id);
                return it == m.end() ? QString() : it->second;
            };
            std::vector<components::TableRow> out;
            for (const auto& g : groups) {
                const long long count = enrolled.count(g.id) ? enrolled.at(g.id) : 0;
                const QString status = gs::compute_status(g, name_in(year_status, g.annee_id), count);
                if (!want.isEmpty() && status != want) continue;
                const long long available = g.capacite_maximale > count ? g.capacite_maximale - count : 0;
                out.emplace_back(
                    g.id, std::vector<i18n::Value>{g.nom_affiche, g.code, name_in(levels, g.niveau_id),
                                                   name_in(subjects, g.matiere_id),
                                                   name_in(teachers, g.enseignant_id),
                                                   g.salle_id ? name_in(rooms, *g.salle_id) : QString(),
                                                   static_cast<long long>(g.capacite_maximale), count,
                                                   available, fill_rate_text(count, g.capacite_maximale),
                                                   components::fmt_money(g.tarif_mensuel),
                                                   i18n::tr(QStringLiteral("status.") + status)});
            }
            return out;
        },
        this);
    if (rows) table->set_rows(*rows);
    load_detail();
}

void GroupsPage::load_detail() {
    const auto gid = id_of(table->selected_id());
    if (!gid) {
        members->set_rows({});
        history->set_rows({});
        info->setText(i18n::tr("groups.select_hint"));
        fill->setRange(0, 1);
        fill->setValue(0);
        return;
    }
    struct Detail {
        models::GroupeScolaire group;
        gs::GroupCapacity capacity;
        std::vector<components::TableRow> members;
        std::vector<components::TableRow> history;
    };
    const auto detail = components::query(
        [&](db::Session& s) {
            Detail d;
            d.group = db::get<models::GroupeScolaire>(s, *gid);
            d.capacity = gs::capacity_info(s, d.group);
            for (const auto& m : gs::group_members(s, *gid)) {
                const auto e = db::get<models::Eleve>(s, m.eleve_id);
                d.members.emplace_back(m.id, std::vector<i18n::Value>{
                                                 e.code, e.nom, e.prenom, components::fmt_date(m.date_debut),
                                                 components::fmt_money(m.tarif_mensuel)});
            }
            const auto teachers =
                names<models::Enseignant>(s, [](const models::Enseignant& t) { return t.nom_complet(); });
            for (const auto& h : db::select<models::HistoriqueAffectationEnseignant>(
                     s, "WHERE groupe_id = ? ORDER BY date_debut DESC", *gid)) {
                const auto it = teachers.find(h.enseignant_id);
                d.history.emplace_back(
                    h.id, std::vector<i18n::Value>{it == teachers.end() ? QString() : it->second,
                                                   h.nom_groupe, components::fmt_date(h.date_debut),
                                                   components::fmt_date(h.date_fin)});
            }
            return d;
        },
        this);
    if (!detail) return;
    members->set_rows(detail->members);
    history->set_rows(detail->history);
    const auto& cap = detail->capacity;
    fill->setRange(0, static_cast<int>(cap.capacity));
    fill->setValue(static_cast<int>(std::min(cap.enrolled, cap.capacity)));
    const bool full = cap.status == gs::COMPLET;
    info->setText(i18n::tr(full ? "groups.full_message" : "groups.detail_line",
                           {{QStringLiteral("name"), detail->group.nom_affiche},
                            {QStringLiteral("enrolled"), cap.enrolled},
                            {QStringLiteral("max"), cap.capacity},
                            {QStringLiteral("available"), cap.available()}}));
    info->setObjectName(full ? QStringLiteral("Alert") : QStringLiteral("Info"));
    info->style()->unpolish(info);
    info->style()->polish(info);
}

std::optional<Id> GroupsPage::selected() {
    const auto gid = id_of(table->selected_id());
    if (!gid) components::prompts().info(this, i18n::tr("groups.select_hint"));
    return gid;
}

void GroupsPage::new_group() {
    GroupForm form(ctx, this);
    if (!form.ready) return;
    if (form.exec() != QDialog::Accepted || !form.group_id) return;
    refresh();
    table->select_id(*form.group_id);
}

void GroupsPage::change_capacity() {
    const auto gid = selected();
    if (!gid) return;
    const auto group =
        components::query([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, *gid); });
    if (!group) return;
    // A stored capacity beyond the usual limit stays reachable: it is offered as it is.
    const long long stored = group->capacite_maximale;
    const int maximum =
        static_cast<int>(std::min<long long>(std::max<long long>(stored, CAPACITY_LIMIT), INT_MAX));
    const auto value = components::prompts().get_int(
        this, i18n::tr("groups.change_capacity"), i18n::tr("groups.capacity"),
        static_cast<int>(std::clamp<long long>(stored, 1, maximum)), 1, maximum);
    if (!value) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { gs::update_capacity(s, ctx.actor, *gid, *value); });
    if (done) refresh();
}

void GroupsPage::change_teacher() {
    const auto gid = selected();
    if (!gid) return;
    using Candidates = std::vector<std::pair<QString, Id>>;
    const auto candidates = components::query([&](db::Session& s) {
        const auto g = db::get<models::GroupeScolaire>(s, *gid);
        Candidates out;
        for (const auto& t : db::select<models::Enseignant>(
                 s, "WHERE statut = 'ACTIF' AND id <> ? ORDER BY nom", g.enseignant_id))
            out.emplace_back(t.nom_complet(), t.id);
        return out;
    });
    if (!candidates || candidates->empty()) return;
    QStringList names_shown;
    for (const auto& c : *candidates) names_shown << c.first;
    const auto chosen = components::prompts().get_item(this, i18n::tr("groups.change_teacher"),
                                                       i18n::tr("groups.teacher"), names_shown);
    if (!chosen) return;
    const auto index = names_shown.indexOf(*chosen);
    if (index < 0) return;
    if (!components::confirm(this, i18n::tr("groups.confirm_teacher"))) return;
    const Id teacher_id = (*candidates)[static_cast<std::size_t>(index)].second;
    const auto done = components::run_service(
        this, [&](db::Session& s) { gs::change_teacher(s, ctx.actor, *gid, teacher_id); });
    if (done) refresh();
}

void GroupsPage::edit_details() {
    const auto gid = selected();
    if (!gid) return;
    const auto group =
        components::query([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, *gid); });
    if (!group) return;
    const auto rooms = components::query([](db::Session& s) {
        std::vector<components::ComboItem> out;
        for (const auto& r : db::select<models::Salle>(s, "WHERE actif = 1"))
            out.push_back({r.nom, QVariant::fromValue(static_cast<qlonglong>(r.id))});
        return out;
    });
    GroupDetailsDialog dialog(*group, rooms.value_or(std::vector<components::ComboItem>{}), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const auto salle = dialog.chosen_room();
    const Decimal fee = dialog.fee->amount();
    const auto remarks = dialog.chosen_remarks();
    const auto done = components::run_service(
        this, [&](db::Session& s) { gs::update_group_details(s, ctx.actor, *gid, salle, fee, remarks); });
    if (done) refresh();
}

void GroupsPage::toggle_close() {
    const auto gid = selected();
    if (!gid) return;
    // The stored status decides, not the status column.
    const auto group =
        components::query([&](db::Session& s) { return db::find<models::GroupeScolaire>(s, *gid); });
    if (!group || !*group) return;
    const QString next =
        (*group)->statut_admin == u"FERME" ? QStringLiteral("ACTIF") : QStringLiteral("FERME");
    const auto reason =
        components::prompts().get_text(this, i18n::tr("groups.toggle_close"), i18n::tr("common.reason"));
    if (!reason) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { gs::set_admin_status(s, ctx.actor, *gid, next, *reason); });
    if (done) refresh();
}

void GroupsPage::archive() {
    const auto gid = selected();
    if (!gid) return;
    if (!components::confirm(this, i18n::tr("groups.confirm_archive"))) return;
    const auto done = components::run_service(
        this, [&](db::Session& s) { gs::set_admin_status(s, ctx.actor, *gid, gs::ARCHIVE); });
    if (done) refresh();
}

void GroupsPage::print_list() {
    const auto gid = selected();
    if (!gid) return;
    components::print_pdf(this, i18n::tr("groups.print_list"), QStringLiteral("groupe_%1.pdf").arg(*gid),
                          [&](db::Session& s, const QString& path) {
                              return reports::group_reports::group_list_pdf(s, *gid, path, ctx.actor);
                          });
}

void GroupsPage::export_list() {
    components::export_shown_rows(this, ctx.actor, *table, QStringLiteral("GROUPES_SCOLAIRES"),
                                  QStringLiteral("groupes.xlsx"), i18n::tr("nav.groups"));
}

}  // namespace darsova::ui::groups
