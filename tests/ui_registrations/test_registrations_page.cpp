// The registrations page: the year's registrations with their active groups, the filters, and
// the wizard and the student file opened from it with a reload afterwards.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/registrations/registrations_page.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/modules/students/student_file.h"
#include "registrations_support.h"
#include "registrations_view.h"
#include "support/actors.h"
#include "support/language_scope.h"
#include "wizard_view.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::ScriptedPrompts;
using ui::registrations::RegistrationsPage;
using ui::students::RegistrationWizard;

// Adds two readers to the shared screen fixture, so that expectations compare what the table shows
// with what the database holds and not with group names written out here.
class RegistrationsPageTest : public RegistrationScreenTest {
  protected:
    // The tests address cells by position: 0 is the code, 1 to 3 the last name, first name and
    // level, 5 the groups joined with ", " and 6 the status. A change in the column order breaks
    // them.
    static std::vector<QStringList> rows(const RegistrationsPage& p) {
        return registrations_view(p).table->rows_for_export().second;
    }
    QString group_name(Id g) {
        return read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, g).nom_affiche; });
    }
};

TEST_F(RegistrationsPageTest, ListsTheYearsRegistrationsWithTheirActiveGroups) {
    const Id math_a = add_group(level_a, math, 20, "300"), phys_a = add_group(level_a, phys, 20, "200");
    const Id math_b = add_group(level_b, math, 20, "300");
    const Id sara = add_student("Alaoui", "Sara"), omar = add_student("Bennis", "Omar");
    enrol(sara, level_a, {math_a, phys_a});
    enrol(omar, level_b, {math_b});
    // Omar's only enrolment is cancelled: his registration stays, with no group.
    write([&](db::Session& s) {
        const auto ig = services::registrations::student_enrollments(s, omar, true).at(0);
        services::registrations::cancel_enrollment(s, admin, ig.id, "départ", QDate(2024, 9, 15));
    });

    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationsPage page(ctx);
    const auto view = registrations_view(page);
    page.refresh();  // the first visit
    // The year is already chosen after the first refresh; the test never sets the filter itself.
    EXPECT_EQ(view.year->currentData().toLongLong(), year);
    auto listed = rows(page);
    ASSERT_EQ(listed.size(), 2u);
    // Keyed by code, so the checks do not depend on the order of the table. Sara is created before
    // Omar and is expected to have the smaller code.
    std::map<QString, QStringList> by_code;
    for (const auto& r : listed) by_code[r[0]] = r;
    const QStringList sara_row = by_code.begin()->second, omar_row = std::next(by_code.begin())->second;
    EXPECT_EQ(sara_row.mid(1, 3), (QStringList{"Alaoui", "Sara", "1AC"}));
    // The order of the names inside the cell is not part of the check, so both sides are sorted
    // before they are compared.
    QStringList groups = sara_row[5].split(", ");
    groups.sort();
    QStringList expected{group_name(math_a), group_name(phys_a)};
    expected.sort();
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(sara_row[6], tr("status.ACTIVE"));
    EXPECT_EQ(omar_row[5], QString());

    // Changing the filter is enough to reload: no refresh follows, and the list goes from two rows
    // to Omar's alone. The id is wrapped as qlonglong to match the type of the combo's data.
    view.level->setCurrentIndex(view.level->findData(QVariant::fromValue<qlonglong>(level_b)));
    listed = rows(page);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0][1], QStringLiteral("Bennis"));
}

TEST_F(RegistrationsPageTest, AddingSubjectsThroughTheWizardReloadsTheList) {
    const Id math_a = add_group(level_a, math, 20, "300"), phys_a = add_group(level_a, phys, 20, "200");
    const Id sara = add_student("Alaoui", "Sara");
    enrol(sara, level_a, {math_a});
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationsPage page(ctx);
    const auto view = registrations_view(page);
    page.refresh();                  // the first visit
    view.btn_add_subjects->click();  // no current row: nothing opens
    view.table->select_id(sara);
    bool opened = false;
    // The handler has to be in place before the click that opens the wizard. An ASSERT in it
    // leaves only the lambda, which is why opened is checked again in the test body.
    when_modal([&](QWidget* w) {
        auto* wizard = qobject_cast<RegistrationWizard*>(w);
        ASSERT_TRUE(wizard);
        opened = true;
        const auto v = wizard_view(*wizard);
        // Opened from a selected row, the wizard starts at the year, with the student already
        // known.
        EXPECT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
        v.start->set_date(QDate(2024, 10, 1));
        v.btn_next->click();
        // setCheckState would tick an item whatever its flags say, so the flag is tested first to
        // do only what a user could.
        for (int r = 0; r < v.subjects->count(); ++r)
            if (v.subjects->item(r)->flags() & Qt::ItemIsUserCheckable)
                v.subjects->item(r)->setCheckState(Qt::Checked);
        v.btn_next->click();
        // Looked up only now, because the groups step rebuilds what its host contains. Row 0 is
        // phys_a, the one physics group of this level.
        auto* t = v.groups_host->findChild<QTableWidget*>(QStringLiteral("groups_%1").arg(phys));
        ASSERT_TRUE(t);
        t->selectRow(0);
        v.btn_next->click();
        v.btn_next->click();
        // A wizard still open here would keep the modal click from returning; closing it lets the
        // expectations below report the failure.
        if (wizard->isVisible()) wizard->reject();
    });
    view.btn_add_subjects->click();
    ASSERT_TRUE(opened);
    const auto listed = rows(page);
    ASSERT_EQ(listed.size(), 1u);
    // Two names mean that the mathematics enrolment was kept and physics added. The test calls no
    // refresh after the wizard, so the page has reloaded by itself.
    EXPECT_EQ(listed[0][5].split(", ").size(), 2);
    EXPECT_TRUE(listed[0][5].contains(group_name(phys_a)));
    EXPECT_EQ(view.table->selected_id().toLongLong(), sara);
}

TEST_F(RegistrationsPageTest, AFailedReadIsShownAndEmptiesTheList) {
    const Id sara = add_student("Alaoui", "Sara");
    enrol(sara, level_a, {add_group(level_a, math, 20, "300")});
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationsPage page(ctx);
    const auto view = registrations_view(page);
    page.refresh();  // the first visit
    // One row must be there first, or the empty list below would prove nothing.
    ASSERT_EQ(rows(page).size(), 1u);
    // With the table renamed, the page's next read fails. The name is put back before the
    // expectations, so a failing one cannot leave the schema changed.
    write([](db::Session& s) { s.exec("ALTER TABLE INSCRIPTIONS_GROUPES RENAME TO GONE"); });
    page.refresh();
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO INSCRIPTIONS_GROUPES"); });
    EXPECT_EQ(prompts.count(ui::components::PromptKind::Critical), 1);
    EXPECT_TRUE(rows(page).empty());
    // The failure clears the rows but not the chosen year.
    EXPECT_EQ(view.year->currentData().toLongLong(), year);
}

TEST_F(RegistrationsPageTest, WizardButtonsFollowThePermissionAndTheFileStaysOpenToAll) {
    const Id math_a = add_group(level_a, math, 20, "300");
    const Id sara = add_student("Alaoui", "Sara");
    enrol(sara, level_a, {math_a});
    ScriptedPrompts prompts;
    // Two viewing permissions only, none that allows a registration to be written.
    auto ctx = context({QStringLiteral("inscriptions.voir"), QStringLiteral("eleves.voir")});
    RegistrationsPage page(ctx);
    const auto view = registrations_view(page);
    page.refresh();  // the first visit
    EXPECT_FALSE(view.btn_new->isEnabled());
    EXPECT_FALSE(view.btn_add_subjects->isEnabled());
    // Without the permission the button is greyed out, not removed.
    EXPECT_FALSE(view.btn_add_subjects->isHidden());
    EXPECT_TRUE(view.btn_open->isEnabled());
    view.table->select_id(sara);
    bool opened = false;
    when_modal([&](QWidget* w) {
        opened = qobject_cast<ui::students::StudentFile*>(w) != nullptr;
        qobject_cast<QDialog*>(w)->reject();
    });
    view.btn_open->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(rows(page).size(), 1u);
}

// In Arabic, on a narrow page, the row fits the list: the group names are not pushed out of view
// at their start.
TEST_F(RegistrationsPageTest, TheGroupNamesFitTheListInArabic) {
    const Id math_a = add_group(level_a, math, 20, "300"), phys_a = add_group(level_a, phys, 20, "200");
    enrol(add_student("Alaoui", "Sara"), level_a, {math_a, phys_a});
    // Set before the page is built, so its texts are created in Arabic, and declared first, so it
    // outlives the page.
    const CatalogueLanguage speaking(QStringLiteral("ar"));
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    RegistrationsPage page(ctx);
    const auto view = registrations_view(page);
    page.resize(900, 500);
    // Widths mean something only once the page is shown and laid out, hence the show and the
    // settle before measuring.
    page.show();
    page.refresh();
    settle();
    const auto* header = view.table->view()->horizontalHeader();
    // The columns together must not exceed the visible width: 950 pixels of columns in a viewport
    // of 880 would fail.
    EXPECT_LE(header->length(), view.table->view()->viewport()->width());
    // Columns run from right to left here, so one pushed out on the left would have a negative
    // position.
    EXPECT_GE(header->sectionViewportPosition(5), 0);
}

}  // namespace
}  // namespace darsova::testing
