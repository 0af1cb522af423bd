#include "darsova/ui/modules/students/student_file.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/services/registration_service.h"
#include "darsova/services/student_reads.h"
#include "darsova/services/student_service.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/tab_pages.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::students {

using components::DataTable;
using components::fmt_date;
using components::fmt_money;
using components::status_text;
using components::TableRow;
using Id = std::int64_t;
namespace reads = services::student_reads;

namespace {

const QString DASH = QStringLiteral(" \u2014 ");

QString yes_if(bool set) {
    return set ? i18n::tr("common.yes") : QString();
}

QTableWidgetItem* read_only_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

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

    // A tab whose content is one table, or the table with other widgets around it.
    const auto tab = [this](void (StudentFile::*read)(), const char* title) {
        auto* page = new FileTab(read ? std::function<void()>([this, read] { (this->*read)(); })
                                      : std::function<void()>());
        auto* column = new QVBoxLayout(page);
        tabs->addTab(page, i18n::tr(title));
        return column;
    };
    const auto table = [](const char* name, std::initializer_list<const char*> keys) {
        return components::named(new DataTable(i18n::tr_all(keys)), name);
    };

    // The information tab is filled by the heading's read.
    auto* info_lay = tab(nullptr, "students.tab_info");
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

    t_parents = table("t_parents", {"parents.name", "parents.relation", "parents.phone", "parents.financial",
                                    "parents.main_contact", "parents.pickup"});
    tab(&StudentFile::read_parents, "students.tab_parents")->addWidget(t_parents);
    t_annual =
        table("t_annual", {"registrations.year", "registrations.level", "common.date", "common.status"});
    tab(&StudentFile::read_annual, "students.tab_annual")->addWidget(t_annual);

    auto* groups_lay = tab(&StudentFile::read_groups, "students.tab_groups");
    t_groups = table("t_groups", {"groups.name", "groups.subject", "common.start", "common.end", "groups.fee",
                                  "common.status"});
    groups_lay->addWidget(t_groups, 1);
    cancel_button = new QPushButton(i18n::tr("registrations.cancel"));
    cancel_button->setObjectName(QStringLiteral("Danger"));
    cancel_button->setEnabled(ctx.actor.can(perm::INSCRIPTIONS_ANNULER));
    connect(cancel_button, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { cancel_group(); }); });
    groups_lay->addWidget(cancel_button, 0, Qt::AlignRight);

    t_presence = table("t_presence", {"common.date", "groups.name", "common.status"});
    tab(&StudentFile::read_presence, "students.tab_attendance")->addWidget(t_presence);
    t_transport = table("t_transport",
                        {"transport.group", "common.start", "common.end", "groups.fee", "common.status"});
    tab(&StudentFile::read_transport, "students.tab_transport")->addWidget(t_transport);
    tabs->setTabVisible(TRANSPORT_TAB, false);  // until the heading's read says the centre runs transport

    auto* billing_lay = tab(&StudentFile::read_billing, "students.tab_billing");
    balance_lbl = new QLabel;
    balance_lbl->setObjectName(QStringLiteral("Info"));
    balance_lbl->setWordWrap(true);
    billing_lay->addWidget(balance_lbl);
    t_dues = table("t_dues", {"finance.month", "finance.category", "finance.label", "finance.net",
                              "finance.paid", "finance.rest", "finance.due_date", "common.status"});
    // The labels take the width the figures leave, so every column, the due date included, is
    // in view.
    t_dues->view->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    billing_lay->addWidget(t_dues, 1);

    t_payments = table("t_payments", {"finance.receipt", "common.date", "finance.amount", "common.status"});
    tab(&StudentFile::read_payments, "students.tab_payments")->addWidget(t_payments);
    t_history = table("t_history", {"common.date", "users.username", "audit.action", "audit.details"});
    tab(&StudentFile::read_history, "students.tab_history")->addWidget(t_history);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    close_button = new QPushButton(i18n::tr("common.close"));
    close_button->setObjectName(QStringLiteral("CloseButton"));
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close_button);
    lay->addLayout(bottom);

    components::fit_dialog(this, 900, 600);
    components::follow_tabs(this, tabs);  // after the tabs: adding them read nothing
    refresh();
}

void StudentFile::refresh() {
    if (read_head()) components::refresh_current_tab(tabs);
}

bool StudentFile::read_head() {
    const Id id = eleve_id;
    const auto head = components::query([id](db::Session& s) { return reads::file_head(s, id); }, this);
    if (!head) return false;
    const models::Eleve& e = head->eleve;

    setWindowTitle(e.code + DASH + e.nom_complet());
    // In an Arabic window the heading starts from the right even though the name is in Latin
    // letters (a leading right-to-left mark sets the paragraph's direction).
    header->setText((i18n::is_rtl() ? QString(QChar(0x200F)) : QString()) + e.nom_complet() +
                    QStringLiteral("  (") + e.code + QLatin1Char(')') + DASH + status_text(e.statut));
    tabs->setTabVisible(TRANSPORT_TAB, head->transport_enabled);

    QString health = i18n::tr("students.no_health_issue");
    if (e.souffre_maladie) {
        health = i18n::tr("common.yes");
        if (e.note_sante && !e.note_sante->isEmpty() && ctx.actor.can(perm::ELEVES_SANTE_VOIR))
            health += DASH + *e.note_sante;
    }
    const std::vector<std::pair<const char*, QString>> info{
        {"students.sex",
         e.sexe == QLatin1String("M") ? i18n::tr("students.male") : i18n::tr("students.female")},
        {"students.birthdate", fmt_date(e.date_naissance)},
        {"students.phone", e.telephone.value_or(QString())},
        {"students.address", e.adresse.value_or(QString())},
        {"students.transport", e.beneficie_transport ? i18n::tr("common.yes") : i18n::tr("common.no")},
        {"students.transport_district", head->district},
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
    return true;
}

void StudentFile::read_parents() {
    const Id id = eleve_id;
    const auto rows = components::query(
        [id](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& p : reads::file_parents(s, id))
                out.emplace_back(p.parent_id,
                                 std::vector<i18n::Value>{
                                     p.name, i18n::tr(QStringLiteral("relation.") + p.relation), p.phone,
                                     yes_if(p.financial), yes_if(p.main_contact), yes_if(p.pickup)});
            return out;
        },
        this);
    if (rows) t_parents->set_rows(*rows);
}

void StudentFile::read_annual() {
    const Id id = eleve_id;
    const auto rows = components::query(
        [id](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& a : reads::file_annual(s, id))
                out.emplace_back(
                    a.id, std::vector<i18n::Value>{a.year, a.level, fmt_date(a.date), status_text(a.status)});
            return out;
        },
        this);
    if (rows) t_annual->set_rows(*rows);
}

void StudentFile::read_groups() {
    const Id id = eleve_id;
    const auto rows = components::query(
        [id](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& g : reads::file_groups(s, id))
                out.emplace_back(
                    g.id, std::vector<i18n::Value>{g.group, g.subject, fmt_date(g.start), fmt_date(g.end),
                                                   fmt_money(g.fee), status_text(g.status)});
            return out;
        },
        this);
    if (rows) t_groups->set_rows(*rows);
}

void StudentFile::read_presence() {
    const Id id = eleve_id;
    const auto rows = components::query(
        [id](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& p : reads::file_presence(s, id))
                out.emplace_back(
                    p.id, std::vector<i18n::Value>{fmt_date(p.date), p.group,
                                                   i18n::tr(QStringLiteral("attendance.") + p.status)});
            return out;
        },
        this);
    if (rows) t_presence->set_rows(*rows);
}

void StudentFile::read_transport() {
    const Id id = eleve_id;
    const auto rows = components::query(
        [id](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& t : reads::file_transport(s, id))
                out.emplace_back(t.id, std::vector<i18n::Value>{t.group, fmt_date(t.start), fmt_date(t.end),
                                                                fmt_money(t.fee), status_text(t.status)});
            return out;
        },
        this);
    if (rows) t_transport->set_rows(*rows);
}

void StudentFile::read_billing() {
    const Id id = eleve_id;
    struct Read {
        std::vector<TableRow> rows;
        services::payment_service::Balance balance;
    };
    const auto got = components::query(
        [id](db::Session& s) {
            auto billing = reads::file_billing(s, id);
            Read r{{}, billing.balance};
            for (const auto& d : billing.dues)
                r.rows.emplace_back(
                    d.id,
                    std::vector<i18n::Value>{
                        d.mois, i18n::tr(QStringLiteral("finance.cat_%1").arg(d.categorie)), d.libelle,
                        fmt_money(d.montant_net), fmt_money(d.montant_paye), fmt_money(d.reste()),
                        fmt_date(d.date_limite), i18n::tr(QStringLiteral("finance.st_%1").arg(d.statut()))});
            return r;
        },
        this);
    if (!got) return;
    t_dues->set_rows(got->rows);
    balance_lbl->setText(
        i18n::tr("finance.balance_line", {{QStringLiteral("net"), fmt_money(got->balance.total_net)},
                                          {QStringLiteral("paid"), fmt_money(got->balance.total_paid)},
                                          {QStringLiteral("rest"), fmt_money(got->balance.outstanding())},
                                          {QStringLiteral("late"), fmt_money(got->balance.total_late)}}));
}

void StudentFile::read_payments() {
    const Id id = eleve_id;
    const auto rows = components::query(
        [id](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& p : reads::file_payments(s, id))
                out.emplace_back(p.id, std::vector<i18n::Value>{p.numero_recu, fmt_date(p.date_paiement),
                                                                fmt_money(p.montant), status_text(p.statut)});
            return out;
        },
        this);
    if (rows) t_payments->set_rows(*rows);
}

void StudentFile::read_history() {
    const Id id = eleve_id;
    const auto rows = components::query(
        [id](db::Session& s) {
            std::vector<TableRow> out;
            for (const auto& h : services::student_service::student_history(s, id))
                out.emplace_back(h.id,
                                 std::vector<i18n::Value>{components::fmt_datetime(h.horodatage),
                                                          h.nom_utilisateur.value_or(QString()),
                                                          components::audit_action_text(h.action),
                                                          history_details(h.details.value_or(QString()))});
            return out;
        },
        this);
    if (rows) t_history->set_rows(*rows);
}

void StudentFile::cancel_group() {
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
