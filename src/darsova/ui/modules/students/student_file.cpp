/*
 * Fills the window that shows one student's file, tab by tab. Each section description in the
 * constructor ties a tab to its column headings and to a reader, one of the functions below, which
 * turns what a service returns into table rows. read_head supplies the heading, the information
 * tab and the visibility of the transport tab, while section_built keeps the table pointers that
 * the class uses later. The one write is cancel_group, which asks for a reason and a confirmation,
 * runs the service and announces the change only if it succeeded.
 */
#include "darsova/ui/modules/students/student_file.h"

#include <QColor>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <optional>
#include <utility>
#include <vector>

#include "darsova/i18n/translation.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/students/reads.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/status_texts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::students {

using components::FileRows;
using components::fmt_date;
using components::fmt_money;
using components::rows_of;
using components::status_text;
using components::TableRow;
using services::Actor;
using Id = std::int64_t;
namespace stu_reads = services::students::reads;

namespace {

const QString DASH = QStringLiteral(" \u2014 ");

// An unset flag gives an empty cell, not a "no".
QString yes_if(bool set) {
    return set ? i18n::tr("common.yes") : QString();
}

// setFlags replaces the default flags, so ItemIsEnabled alone leaves the text drawn normally but
// neither editable nor selectable. The item has no owner until the caller hands it to setItem.
QTableWidgetItem* read_only_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// As in the readers below, the first TableRow argument identifies the row and the cells follow the
// order of the headings declared for the section in the constructor; change both together.
FileRows parents(db::Session& s, const Actor&, Id id) {
    return rows_of(stu_reads::file_parents(s, id), [](const auto& p) {
        return TableRow(p.parent_id, {p.name, i18n::tr(QStringLiteral("relation.") + p.relation), p.phone,
                                      yes_if(p.financial), yes_if(p.main_contact), yes_if(p.pickup)});
    });
}

FileRows annual(db::Session& s, const Actor&, Id id) {
    return rows_of(stu_reads::file_annual(s, id), [](const auto& a) {
        return TableRow(a.id, {a.year, a.level, fmt_date(a.date), status_text(a.status)});
    });
}

// The row id matters beyond display: cancel_group passes it to cancel_enrollment as the
// registration. The group name must stay the first cell, because the cancel question reads it from
// column 0.
FileRows groups(db::Session& s, const Actor&, Id id) {
    return rows_of(stu_reads::file_groups(s, id), [](const auto& g) {
        return TableRow(g.id, {g.group, g.subject, fmt_date(g.start), fmt_date(g.end), fmt_money(g.fee),
                               status_text(g.status)});
    });
}

// The status code is turned into a key under "attendance.", not passed to status_text as in the
// other tables.
FileRows presence(db::Session& s, const Actor&, Id id) {
    return rows_of(stu_reads::file_presence(s, id), [](const auto& p) {
        return TableRow(p.id,
                        {fmt_date(p.date), p.group, i18n::tr(QStringLiteral("attendance.") + p.status)});
    });
}

FileRows transport(db::Session& s, const Actor&, Id id) {
    return rows_of(stu_reads::file_transport(s, id), [](const auto& t) {
        return TableRow(
            t.id, {t.group, fmt_date(t.start), fmt_date(t.end), fmt_money(t.fee), status_text(t.status)});
    });
}

// The dues, and the balance above them.
FileRows billing(db::Session& s, const Actor&, Id id) {
    // One read returns both the dues and the balance, so the table and the line above it come from
    // the same result.
    const auto read = stu_reads::file_billing(s, id);
    auto out = rows_of(read.dues, [](const auto& d) {
        return TableRow(
            d.id, {d.mois, services::finance::due_category_label(d.categorie), d.libelle, fmt_money(d.net),
                   fmt_money(d.paid), fmt_money(d.rest), fmt_date(d.date_limite),
                   i18n::tr(QStringLiteral("finance.st_%1").arg(d.status))});
    });
    const auto& b = read.balance;
    // The amounts are passed by name, so a translation can place them in whatever order its
    // sentence needs.
    out.note = i18n::tr("finance.balance_line", {{QStringLiteral("net"), fmt_money(b.total_net)},
                                                 {QStringLiteral("paid"), fmt_money(b.total_paid)},
                                                 {QStringLiteral("rest"), fmt_money(b.outstanding())},
                                                 {QStringLiteral("late"), fmt_money(b.total_late)}});
    return out;
}

FileRows payments(db::Session& s, const Actor&, Id id) {
    return rows_of(stu_reads::file_payments(s, id), [](const auto& p) {
        return TableRow(
            p.id, {p.numero_recu, fmt_date(p.date_paiement), fmt_money(p.montant), status_text(p.statut)});
    });
}

// An entry without a user name or details still gets its row; the absent values become empty text.
FileRows history(db::Session& s, const Actor&, Id id) {
    return rows_of(services::students::student_history(s, id), [](const auto& h) {
        return TableRow(
            h.id, {components::fmt_datetime(h.horodatage), h.nom_utilisateur.value_or(QString()),
                   components::audit_action_text(h.action), history_details(h.details.value_or(QString()))});
    });
}

}  // namespace

StudentFile::StudentFile(components::AppContext& ctx_, Id eleve_id_, QWidget* parent)
    : PersonFile(ctx_, eleve_id_, "StudentFile", true, parent), eleve_id(eleve_id_) {
    // The order of this list has to agree with the _TAB constants, since column(), setTabVisible()
    // and section_built() address sections by position. Inserting a section in the middle without
    // moving the constants would put the cancel button or a table pointer on the wrong tab.
    add_sections({
        {"students.tab_info"},  // filled by the heading's read
        {"students.tab_parents",
         "t_parents",
         {"parents.name", "parents.relation", "parents.phone", "parents.financial", "parents.main_contact",
          "parents.pickup"},
         parents},
        {"students.tab_annual",
         "t_annual",
         {"registrations.year", "registrations.level", "common.date", "common.status"},
         annual},
        {"students.tab_groups",
         "t_groups",
         {"groups.name", "groups.subject", "common.start", "common.end", "groups.fee", "common.status"},
         groups},
        {"students.tab_attendance", "t_presence", {"common.date", "groups.name", "common.status"}, presence},
        {"students.tab_transport",
         "t_transport",
         {"transport.group", "common.start", "common.end", "groups.fee", "common.status"},
         transport},
        {"students.tab_billing",
         "t_dues",
         {"finance.month", "finance.category", "finance.label", "finance.net", "finance.paid", "finance.rest",
          "finance.due_date", "common.status"},
         billing,
         nullptr,
         true},
        {"students.tab_payments",
         "t_payments",
         {"finance.receipt", "common.date", "finance.amount", "common.status"},
         payments},
        {"students.tab_history",
         "t_history",
         {"common.date", "users.username", "audit.action", "audit.details"},
         history},
    });
    // Two columns, label and value; the rows are created by read_head, which knows how many there
    // are.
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
    column(INFO_TAB)->addWidget(info_table);

    // The widget carries two names: the object name "Danger", and its own name, which identifies
    // this particular button.
    cancel_button =
        components::own_name(new QPushButton(i18n::tr("registrations.cancel")), "student_file_cancel");
    cancel_button->setObjectName(QStringLiteral("Danger"));
    components::allow(cancel_button, ctx.actor.can(perm::INSCRIPTIONS_ANNULER));
    connect(cancel_button, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { cancel_group(); }); });
    column(GROUPS_TAB)->addWidget(cancel_button, 0, Qt::AlignRight);

    tabs->setTabVisible(TRANSPORT_TAB, false);  // until the heading's read says the centre runs transport

    // Kept last, so that the information table and the cancel button exist before the window
    // opens; read_head writes straight into info_table.
    open(1060, 640);
}

// Pairs each section's position with the address of the member that should point to its table, so
// a single loop does the assignment. For GROUPS_TAB, for example, only t_groups is set. INFO_TAB
// is not listed, as its table is made in the constructor.
void StudentFile::section_built(int section) {
    const std::pair<int, components::DataTable**> names[] = {
        {PARENTS_TAB, &t_parents},   {ANNUAL_TAB, &t_annual},       {GROUPS_TAB, &t_groups},
        {PRESENCE_TAB, &t_presence}, {TRANSPORT_TAB, &t_transport}, {BILLING_TAB, &t_dues},
        {PAYMENTS_TAB, &t_payments}, {HISTORY_TAB, &t_history}};
    for (const auto& [at, member] : names)
        if (at == section) *member = table(section);
    // Billing is the only reader that fills a note, hence the only section whose note label is
    // kept.
    if (section == BILLING_TAB) balance_lbl = components::own_name(note(section), "student_balance");
}

// Returns false when the read gives nothing, before the heading, the name or the table has been
// touched.
bool StudentFile::read_head() {
    const Id id = eleve_id;
    const auto head = components::query([id](db::Session& s) { return stu_reads::file_head(s, id); }, this);
    if (!head) return false;
    const models::Eleve& e = head->eleve;
    // Kept for the question that cancel_group asks later.
    student_name = e.nom_complet();

    // In an Arabic window the heading starts from the right even though the name is in Latin
    // letters (a leading right-to-left mark sets the paragraph's direction).
    show_head(e.code, e.nom_complet(),
              (i18n::is_rtl() ? QString(QChar(0x200F)) : QString()) + e.nom_complet() +
                  QStringLiteral("  (") + e.code + QLatin1Char(')') + DASH + status_text(e.statut));
    tabs->setTabVisible(TRANSPORT_TAB, head->transport_enabled);

    // The health note needs three things to appear: the illness flag, a non-empty note and the
    // permission to see it. With the flag set and a note "asthma", a permitted user reads the word
    // for yes, a dash and "asthma"; another user reads only the yes.
    QString health = i18n::tr("students.no_health_issue");
    if (e.souffre_maladie) {
        health = i18n::tr("common.yes");
        if (e.note_sante && !e.note_sante->isEmpty() && ctx.actor.can(perm::ELEVES_SANTE_VOIR))
            health += DASH + *e.note_sante;
    }
    // Optional values that are absent become empty text, so the table has the same nine rows for
    // every student.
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
    // A repeated read can reuse the table: setItem deletes the item it replaces.
    info_table->setRowCount(static_cast<int>(info.size()));
    for (int row = 0; row < static_cast<int>(info.size()); ++row) {
        auto* label = read_only_item(i18n::tr(info[row].first));
        label->setForeground(QColor(QString::fromLatin1(theme::PRIMARY)));
        info_table->setItem(row, 0, label);
        // Each value takes the direction of its own first letter, so that an address such as
        // "12 rue des Fleurs" keeps its order in an Arabic window.
        const QString& value = info[row].second;
        // The two isolate characters must stay paired, and they become part of the cell's text. An
        // empty value is left bare so that its cell stays empty.
        info_table->setItem(
            row, 1,
            read_only_item(i18n::is_rtl() && !value.isEmpty() ? QChar(0x2068) + value + QChar(0x2069)
                                                              : value));
    }
    // Widths are computed from the contents, so this has to follow the loop.
    info_table->resizeColumnsToContents();
    return true;
}

// Nothing is written until both the reason and the confirmation have been given; leaving either
// one ends the method with the registration unchanged.
void StudentFile::cancel_group() {
    // With no row selected the id is invalid and the click does nothing.
    const QVariant rid = t_groups->selected_id();
    if (!rid.isValid()) return;
    // The question names who leaves which group, so that the wrong row is seen before the reason.
    const i18n::Params named{{QStringLiteral("student"), student_name},
                             {QStringLiteral("group"), t_groups->selected_text(0)}};
    const auto reason = components::prompts().ask_reason(
        this, {i18n::tr("registrations.cancel"), i18n::tr("registrations.cancel_subject", named),
               i18n::tr("common.reason"), i18n::tr("registrations.cancel"), i18n::tr("registrations.keep")});
    if (!reason) return;
    if (!components::confirm(this, i18n::tr("registrations.confirm_cancel"))) return;
    const Id registration = rid.toLongLong();
    const auto& actor = ctx.actor;
    const QString why = *reason;
    // The lambda borrows the locals by reference, which holds because the outcome is back before
    // they go out of scope.
    const auto done = components::run_service(this, [&](db::Session& s) {
        return services::registrations::cancel_enrollment(s, actor, registration, why);
    });
    // After a failed cancellation no change is announced.
    if (done) ctx.changed(this);
}

}  // namespace darsova::ui::students
