/*
 * Carries out the actions of the groups tab on its selected group or student. An action first
 * settles its target, then opens a dialog or asks its questions, and only then writes through a
 * transport service. After a write the context is told through changed(), with the tab as the
 * origin; an action given up earlier returns without that call. Reads made for a question are
 * separate from the write that follows, so the service works on the data as it stands at that
 * later moment.
 */
#include "darsova/ui/modules/transport/group_actions.h"

#include <QDialog>
#include <QStringList>
#include <algorithm>

#include "darsova/foundation/clock.h"
#include "darsova/i18n/translation.h"
#include "darsova/i18n/wording.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/transport_reports.h"
#include "darsova/services/transport/screen_reads.h"
#include "darsova/services/transport/transport.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/modules/transport/assignment_dialog.h"
#include "darsova/ui/modules/transport/enrolment_dialog.h"
#include "darsova/ui/modules/transport/group_form.h"
#include "darsova/ui/modules/transport/groups_tab.h"
#include "darsova/ui/modules/transport/transport_page.h"

namespace darsova::ui::transport::group_actions {

namespace {

namespace ts = services::transport;
namespace ts_reads = services::transport::reads;
using Id = std::int64_t;

// Empty when no group is chosen; every caller then returns before it opens, asks or writes
// anything.
std::optional<Id> selected_group(GroupsTab& tab) {
    return tab.chosen_group();
}

// The names shown in the bulk enrolment's question; the rest are counted, so that the question
// stays within the screen for a whole district.
constexpr std::size_t kNamesShown = 12;

// The question names whom it registers, one per line, so that a student who should not be taken
// is seen before anything is written. In Arabic a line opening on a Latin name would otherwise be
// laid out left to right, apart from the question.
QString confirm_enroll_text(const ts_reads::BulkEnrolment& pending, bool rtl) {
    const QString lead = rtl ? QStringLiteral("\u200F") : QString();
    const std::size_t total = pending.students.size();
    QStringList names;
    for (std::size_t i = 0; i < std::min(total, kNamesShown); ++i) names << lead + pending.students[i];
    // With 15 students the question lists 12 names and a line counting the other 3; with exactly
    // 12 it lists them all and adds no line. The test also keeps the unsigned subtraction from
    // wrapping round for a shorter list.
    if (total > kNamesShown)
        names << lead + i18n::tr("transport.confirm_enroll_more",
                                 {{QStringLiteral("n"), static_cast<long long>(total - kNamesShown)}});
    // The number given here is the full total, not the count of names listed.
    return i18n::tr("transport.confirm_enroll", {{QStringLiteral("n"), static_cast<long long>(total)},
                                                 {QStringLiteral("code"), pending.group},
                                                 {QStringLiteral("names"), names.join(QLatin1Char('\n'))}});
}

}  // namespace

void new_group(GroupsTab& tab) {
    GroupForm form(tab.context(), std::nullopt, &tab);
    if (form.exec() != QDialog::Accepted) return;
    // The change is announced before the selection, so that the tab has had its chance to list the
    // new group when it is asked to select it.
    tab.context().changed(&tab);
    if (form.group()) tab.select_group(*form.group());
}

void edit_group(GroupsTab& tab) {
    const auto id = selected_group(tab);
    if (!id) return;
    GroupForm form(tab.context(), *id, &tab);
    if (form.exec() == QDialog::Accepted) tab.context().changed(&tab);
}

void assign(GroupsTab& tab) {
    const auto id = selected_group(tab);
    if (!id) return;
    AssignDialog dialog(tab.context(), *id, &tab);
    // A group that could not be read opens no dialog: its driver and vehicle would be unknown.
    if (!dialog.ready()) return;
    if (dialog.exec() == QDialog::Accepted) tab.context().changed(&tab);
}

void enroll(GroupsTab& tab) {
    // The selection is only a preset here: without one the dialog still opens, as the group can be
    // picked in it. That is why this action does not go through selected_group().
    const QVariant group = tab.selected_group_id();
    EnrollDialog dialog(tab.context(), group.isValid() ? std::optional<Id>(group.toLongLong()) : std::nullopt,
                        &tab);
    if (dialog.exec() == QDialog::Accepted) tab.context().changed(&tab);
}

// Registers in one go the students whom bulk_enrolment() finds pending for the group and year. The
// order matters: the year is needed by the read, the read supplies the names for the question, and
// nothing is written before the answer.
void enroll_all(GroupsTab& tab) {
    const auto id = selected_group(tab);
    if (!id) return;
    if (!tab.context().year_id) {
        components::prompts().warn(&tab, i18n::tr("transport.no_active_year"));
        return;
    }
    // Copied once, so that the names in the question and the write after it concern the same year,
    // whatever happens to the context while the question is open.
    const auto year = tab.context().year_id;
    const auto pending =
        components::query([&](db::Session& s) { return ts_reads::bulk_enrolment(s, *id, *year); });
    if (!pending) return;
    if (pending->students.empty()) {
        components::prompts().info(&tab, i18n::tr("transport.none_to_enroll"));
        return;
    }
    if (!components::confirm(&tab, confirm_enroll_text(*pending, tab.isRightToLeft()))) return;
    const auto actor = tab.context().actor;
    // The service is given the group and the year, not the list just confirmed. The number
    // announced is therefore the one it returns, which can differ from the total in the question.
    const auto done = components::run_service(
        &tab, [&](db::Session& s) { return ts::enroll_beneficiaries(s, actor, *id, *year); });
    if (done && *done != 0)
        components::prompts().info(&tab, i18n::tr("transport.enroll_done", {{QStringLiteral("n"), *done}}));
    // Reached after every confirmed attempt, also when nobody was registered or the service did
    // not succeed.
    tab.context().changed(&tab);
}

// Ends one student's registration in four steps: a preview read, a reason, a confirmation, then
// the write. Stopping at any of the first three leaves the registration as it was.
void unenroll(GroupsTab& tab) {
    const QVariant row = tab.selected_student();
    // A student without a registration in this group carries a text key, not a registration.
    if (!row.isValid() || row.typeId() == QMetaType::QString) {
        components::prompts().info(&tab, i18n::tr("transport.select_student"));
        return;
    }
    // Converted only after the test above: a text key that is not a number would turn into 0 here
    // instead of being refused.
    const Id registration = row.toLongLong();
    // The service ends the registration today: the same day decides which dues stay.
    const QDate today = clock::today();
    const auto preview = components::query(
        [&](db::Session& s) { return ts_reads::unenrol_preview(s, registration, today); }, &tab);
    if (!preview) return;
    // Shared by the reason prompt and the final question, so both name the same student and group.
    const i18n::Params named{{QStringLiteral("student"), preview->student},
                             {QStringLiteral("group"), preview->group}};
    const auto reason = components::prompts().ask_reason(
        &tab,
        {i18n::tr("transport.unenroll"), i18n::tr("transport.unenroll_subject", named),
         i18n::tr("common.reason"), i18n::tr("transport.unenroll"), i18n::tr("transport.keep_enrolment")});
    if (!reason) return;
    QString question = i18n::tr("transport.confirm_unenroll", named);
    // The months whose dues stay are added on a line of their own, so the user knows before
    // confirming that they remain owed. With none kept, the question ends after its first part.
    if (!preview->kept_months.empty()) {
        QStringList months;
        for (const auto& m : preview->kept_months) months << reports::finance_reports::month_text(m);
        question +=
            QLatin1Char('\n') + i18n::tr("transport.unenroll_dues_kept",
                                         {{QStringLiteral("months"), months.join(i18n::list_separator())}});
    }
    if (!components::confirm(&tab, question)) return;
    const auto actor = tab.context().actor;
    const auto done = components::run_service(
        &tab, [&](db::Session& s) { return ts::cancel_transport(s, actor, registration, *reason); });
    // Announced only when the service succeeded; the reason typed is not kept for another try.
    if (done) tab.context().changed(&tab);
}

// Only the group's identifier is passed, not the state wanted, so the same action closes and
// reopens. The lambda returns nothing, and the result tested is just whether the call went
// through.
void toggle(GroupsTab& tab) {
    const auto id = selected_group(tab);
    if (!id) return;
    const auto actor = tab.context().actor;
    if (components::run_service(&tab,
                                [&](db::Session& s) { ts::toggle_transport_group_closed(s, actor, *id); }))
        tab.context().changed(&tab);
}

void print_list(GroupsTab& tab) {
    const auto id = selected_group(tab);
    if (!id) return;
    const auto actor = tab.context().actor;
    // Copied out of the optional so that the lambda can hold plain values: it captures the group
    // and the actor by copy and refers to no local of this function. Printing changes no
    // registration, so changed() is not called.
    const Id group = *id;
    // The path comes back with ".pdf" forced, whatever was typed.
    components::print_pdf(&tab, i18n::tr("transport.print_passengers"), QStringLiteral("passagers"),
                          [group, actor](db::Session& s, const QString& path) {
                              return reports::transport_reports::group_passengers_pdf(s, group, path, actor);
                          });
}

}  // namespace darsova::ui::transport::group_actions
