#include "darsova/ui/modules/students/student_file.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <map>
#include <optional>
#include <vector>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/payment_service.h"
#include "darsova/services/registration_service.h"
#include "darsova/services/settings_service.h"
#include "darsova/services/student_service.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/students/status_label.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::students {

using components::DataTable;
using components::fmt_date;
using components::fmt_money;
using components::TableRow;
using Id = std::int64_t;

namespace {

const QString DASH = QStringLiteral(" \u2014 ");

// Everything one display shows, read in one transaction.
struct FileRecord {
    models::Eleve e;
    QString quartier;
    std::vector<TableRow> parents, annual, groups, presence, transport, dues, payments, history;
    services::payment_service::Balance balance;
};

QString yes_if(bool set) {
    return set ? i18n::tr("common.yes") : QString();
}

QDate iso(const QString& text) {
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// The transport group as the list shows it: its code and its district.
QString transport_group_text(db::Session& s, Id groupe_id) {
    const auto g = db::find<models::GroupeTransport>(s, groupe_id);
    if (!g) return {};
    const auto q = db::find<models::Quartier>(s, g->quartier_id);
    return q ? g->code + DASH + i18n::label(q->nom_fr, q->nom_ar) : g->code;
}

FileRecord read_file(db::Session& s, Id eleve_id) {
    FileRecord r;
    r.e = db::get<models::Eleve>(s, eleve_id);
    const Id id = r.e.id;
    if (r.e.quartier_id)
        if (const auto q = db::find<models::Quartier>(s, *r.e.quartier_id))
            r.quartier = i18n::label(q->nom_fr, q->nom_ar);

    for (const auto& link : db::select<models::EleveParent>(s, "WHERE eleve_id = ? ORDER BY id", id)) {
        const auto p = db::find<models::Parent>(s, link.parent_id);
        r.parents.emplace_back(
            link.parent_id,
            std::vector<i18n::Value>{p ? p->nom_complet() : QString(),
                                     i18n::tr(QStringLiteral("relation.") + link.type_relation),
                                     p ? p->telephone : std::nullopt, yes_if(link.responsable_financier),
                                     yes_if(link.contact_principal), yes_if(link.autorisation_recuperation)});
    }

    for (const auto& a : services::registration_service::annual_registrations(s, id)) {
        const auto year = db::find<models::AnneeScolaire>(s, a.annee_id);
        const auto level = db::find<models::Niveau>(s, a.niveau_id);
        r.annual.emplace_back(a.id, std::vector<i18n::Value>{
                                        year ? year->libelle : QString(),
                                        level ? i18n::label(level->libelle_fr, level->libelle_ar) : QString(),
                                        fmt_date(a.date_inscription), status_label(a.statut)});
    }

    for (const auto& g : services::registration_service::student_enrollments(s, id)) {
        QString subject;
        if (const auto group = db::find<models::GroupeScolaire>(s, g.groupe_id))
            if (const auto m = db::find<models::Matiere>(s, group->matiere_id))
                subject = i18n::label(m->libelle_fr, m->libelle_ar);
        r.groups.emplace_back(
            g.id, std::vector<i18n::Value>{g.nom_groupe_inscription, subject, fmt_date(g.date_debut),
                                           fmt_date(g.date_fin), fmt_money(g.tarif_mensuel),
                                           status_label(g.statut)});
    }

    s.each(
        "SELECT p.id, sr.date_seance, ig.nom_groupe_inscription, p.statut FROM \"PRESENCES\" p "
        "JOIN \"SEANCES_REALISEES\" sr ON sr.id = p.seance_realisee_id "
        "JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = p.inscription_groupe_id "
        "WHERE ig.eleve_id = ? ORDER BY sr.date_seance DESC",
        [&](const db::Statement& st) {
            r.presence.emplace_back(
                st.column_int64(0),
                std::vector<i18n::Value>{fmt_date(iso(st.column_text(1))), st.column_text(2),
                                         i18n::tr(QStringLiteral("attendance.") + st.column_text(3))});
        },
        id);

    for (const auto& t : db::select<models::InscriptionTransport>(s, "WHERE eleve_id = ?", id))
        r.transport.emplace_back(
            t.id, std::vector<i18n::Value>{transport_group_text(s, t.groupe_transport_id),
                                           fmt_date(t.date_debut), fmt_date(t.date_fin),
                                           fmt_money(t.tarif_mensuel), status_label(t.statut)});

    for (const auto& d : db::select<models::Echeance>(s, "WHERE eleve_id = ? ORDER BY mois, categorie", id))
        r.dues.emplace_back(
            d.id, std::vector<i18n::Value>{
                      d.mois, i18n::tr(QStringLiteral("finance.cat_%1").arg(d.categorie)), d.libelle,
                      fmt_money(d.montant_net), fmt_money(d.montant_paye), fmt_money(d.reste()),
                      fmt_date(d.date_limite), i18n::tr(QStringLiteral("finance.st_%1").arg(d.statut()))});

    // The student's own payments and the family payments (made in a parent's name) that settled
    // any of the student's dues: a parent paying for the child is the common case.
    for (const auto& p : db::select<models::Paiement>(
             s,
             "WHERE eleve_id = ? OR id IN (SELECT a.paiement_id FROM \"AFFECTATIONS_PAIEMENTS\" a "
             "JOIN \"ECHEANCES\" e ON e.id = a.echeance_id WHERE e.eleve_id = ?) "
             "ORDER BY date_paiement DESC, id DESC",
             id, id))
        r.payments.emplace_back(p.id, std::vector<i18n::Value>{p.numero_recu, fmt_date(p.date_paiement),
                                                               fmt_money(p.montant), status_label(p.statut)});

    r.balance = services::payment_service::balance(s, {id});

    for (const auto& h : services::student_service::student_history(s, id))
        r.history.emplace_back(
            h.id, std::vector<i18n::Value>{h.horodatage.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                           h.nom_utilisateur.value_or(QString()), h.action,
                                           _details(h.details.value_or(QString()))});
    return r;
}

QString quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A value as it reads inside a nested object or list (texts quoted).
QString nested(const Json& v);

// A value as the details column shows it at the top level (texts bare).
QString plain(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.is_null()) return QStringLiteral("None");
    if (v.is_object()) {
        QStringList parts;
        for (const auto& [key, value] : v.items())
            parts << quoted(QString::fromStdString(key)) + QStringLiteral(": ") + nested(value);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (v.is_array()) {
        QStringList parts;
        for (const auto& item : v) parts << nested(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return QString::fromStdString(v.dump());
}

QString nested(const Json& v) {
    return v.is_string() ? quoted(QString::fromStdString(v.get<std::string>())) : plain(v);
}

QTableWidgetItem* read_only_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

QString _details(const QString& raw) {
    if (raw.isEmpty()) return {};
    const Json doc = Json::parse(raw.toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return raw;
    QStringList parts;
    for (const auto& [key, value] : doc.items())
        parts << QString::fromStdString(key) + QStringLiteral(": ") + plain(value);
    return parts.join(QStringLiteral(", "));
}

StudentFile::StudentFile(components::AppContext& ctx_, Id eleve_id_, QWidget* parent)
    : QDialog(parent), ctx(ctx_), eleve_id(eleve_id_) {
    setObjectName(QStringLiteral("StudentFile"));
    auto* lay = new QVBoxLayout(this);

    header = new QLabel;
    header->setObjectName(QStringLiteral("PageTitle"));
    lay->addWidget(header);

    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("FileTabs"));
    lay->addWidget(tabs, 1);

    auto* info_page = new QWidget;
    auto* info_lay = new QVBoxLayout(info_page);
    info_table = new QTableWidget(0, 2);
    info_table->setObjectName(QStringLiteral("InfoTable"));
    info_table->verticalHeader()->hide();
    info_table->horizontalHeader()->hide();
    info_table->horizontalHeader()->setStretchLastSection(true);
    info_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    info_table->setSelectionMode(QAbstractItemView::NoSelection);
    info_table->setAlternatingRowColors(true);
    info_table->setMinimumHeight(260);
    info_table->setLayoutDirection(i18n::is_rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    info_lay->addWidget(info_table);
    tabs->addTab(info_page, i18n::tr("students.tab_info"));

    const auto table = [](const char* name, std::initializer_list<const char*> keys) {
        QStringList headers;
        for (const char* k : keys) headers << i18n::tr(k);
        auto* t = new DataTable(headers);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    t_parents = table("t_parents", {"parents.name", "parents.relation", "parents.phone", "parents.financial",
                                    "parents.main_contact", "parents.pickup"});
    tabs->addTab(t_parents, i18n::tr("students.tab_parents"));
    t_annual =
        table("t_annual", {"registrations.year", "registrations.level", "common.date", "common.status"});
    tabs->addTab(t_annual, i18n::tr("students.tab_annual"));

    auto* groups_page = new QWidget;
    auto* groups_lay = new QVBoxLayout(groups_page);
    t_groups = table("t_groups", {"groups.name", "groups.subject", "common.start", "common.end", "groups.fee",
                                  "common.status"});
    groups_lay->addWidget(t_groups, 1);
    cancel_button = new QPushButton(i18n::tr("registrations.cancel"));
    cancel_button->setObjectName(QStringLiteral("Danger"));
    cancel_button->setEnabled(ctx.actor.can(QStringLiteral("inscriptions.annuler")));
    connect(cancel_button, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { _cancel_group(); }); });
    groups_lay->addWidget(cancel_button, 0, Qt::AlignRight);
    tabs->addTab(groups_page, i18n::tr("students.tab_groups"));

    t_presence = table("t_presence", {"common.date", "groups.name", "common.status"});
    tabs->addTab(t_presence, i18n::tr("students.tab_attendance"));
    t_transport = table("t_transport",
                        {"transport.group", "common.start", "common.end", "groups.fee", "common.status"});
    tabs->addTab(t_transport, i18n::tr("students.tab_transport"));
    const auto transport = components::query(
        [](db::Session& s) { return services::settings_service::transport_enabled(s); }, this);
    tabs->setTabVisible(TRANSPORT_TAB, transport.value_or(false));

    auto* billing_page = new QWidget;
    auto* billing_lay = new QVBoxLayout(billing_page);
    balance_lbl = new QLabel;
    balance_lbl->setObjectName(QStringLiteral("Info"));
    balance_lbl->setWordWrap(true);
    billing_lay->addWidget(balance_lbl);
    t_dues = table("t_dues", {"finance.month", "finance.category", "finance.label", "finance.net",
                              "finance.paid", "finance.rest", "finance.due_date", "common.status"});
    billing_lay->addWidget(t_dues, 1);
    tabs->addTab(billing_page, i18n::tr("students.tab_billing"));

    t_payments = table("t_payments", {"finance.receipt", "common.date", "finance.amount", "common.status"});
    tabs->addTab(t_payments, i18n::tr("students.tab_payments"));
    t_history = table("t_history", {"common.date", "users.username", "audit.action", "audit.details"});
    tabs->addTab(t_history, i18n::tr("students.tab_history"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    close_button = new QPushButton(i18n::tr("common.close"));
    close_button->setObjectName(QStringLiteral("CloseButton"));
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close_button);
    lay->addLayout(bottom);

    components::fit_dialog(this, 900, 600);
    refresh();
}

void StudentFile::refresh() {
    const Id id = eleve_id;
    const auto record = components::query([id](db::Session& s) { return read_file(s, id); }, this);
    if (!record) return;
    const FileRecord& r = *record;
    const models::Eleve& e = r.e;

    setWindowTitle(e.code + DASH + e.nom_complet());
    // In an Arabic window the heading starts from the right even though the name is in Latin
    // letters (a leading right-to-left mark sets the paragraph's direction).
    header->setText((i18n::is_rtl() ? QString(QChar(0x200F)) : QString()) + e.nom_complet() +
                    QStringLiteral("  (") + e.code + QLatin1Char(')') + DASH + status_label(e.statut));

    QString health = i18n::tr("students.no_health_issue");
    if (e.souffre_maladie) {
        health = i18n::tr("common.yes");
        if (e.note_sante && !e.note_sante->isEmpty() && ctx.actor.can(QStringLiteral("eleves.sante_voir")))
            health += DASH + *e.note_sante;
    }
    const std::vector<std::pair<const char*, QString>> info{
        {"students.sex",
         e.sexe == QLatin1String("M") ? i18n::tr("students.male") : i18n::tr("students.female")},
        {"students.birthdate", fmt_date(e.date_naissance)},
        {"students.phone", e.telephone.value_or(QString())},
        {"students.address", e.adresse.value_or(QString())},
        {"students.transport", e.beneficie_transport ? i18n::tr("common.yes") : i18n::tr("common.no")},
        {"students.transport_district", r.quartier},
        {"students.health", health},
        {"students.school", e.etablissement_origine.value_or(QString())},
        {"students.info", e.informations.value_or(QString())},
    };
    info_table->setRowCount(static_cast<int>(info.size()));
    for (int row = 0; row < static_cast<int>(info.size()); ++row) {
        auto* label = read_only_item(i18n::tr(info[row].first));
        label->setForeground(QColor(QString::fromLatin1(theme::PRIMARY)));
        info_table->setItem(row, 0, label);
        // Each value takes the direction of its own first letter, so that an address such as
        // "12 rue des Fleurs" keeps its order in an Arabic window.
        const QString& value = info[row].second;
        info_table->setItem(
            row, 1,
            read_only_item(i18n::is_rtl() && !value.isEmpty() ? QChar(0x2068) + value + QChar(0x2069)
                                                              : value));
    }
    info_table->resizeColumnsToContents();

    t_parents->set_rows(r.parents);
    t_annual->set_rows(r.annual);
    t_groups->set_rows(r.groups);
    t_presence->set_rows(r.presence);
    t_transport->set_rows(r.transport);
    t_dues->set_rows(r.dues);
    t_payments->set_rows(r.payments);
    t_history->set_rows(r.history);

    balance_lbl->setText(
        i18n::tr("finance.balance_line", {{QStringLiteral("net"), fmt_money(r.balance.total_net)},
                                          {QStringLiteral("paid"), fmt_money(r.balance.total_paid)},
                                          {QStringLiteral("rest"), fmt_money(r.balance.outstanding())},
                                          {QStringLiteral("late"), fmt_money(r.balance.total_late)}}));
}

void StudentFile::_cancel_group() {
    const QVariant rid = t_groups->selected_id();
    if (!rid.isValid()) return;
    const auto reason =
        components::prompts().get_text(this, i18n::tr("registrations.cancel"), i18n::tr("common.reason"));
    if (!reason) return;
    if (!components::confirm(this, i18n::tr("registrations.confirm_cancel"))) return;
    const Id registration = rid.toLongLong();
    const auto& actor = ctx.actor;
    const QString why = *reason;
    const auto done = components::run_service(this, [&](db::Session& s) {
        return services::registration_service::cancel_enrollment(s, actor, registration, why);
    });
    if (done) refresh();
}

}  // namespace darsova::ui::students
