// The parents page: the search with its children counts, the detail with balances and the
// family's total, and the edit action following the permission.
#include <gtest/gtest.h>

#include <QHeaderView>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/parents/parent_form.h"
#include "darsova/ui/modules/parents/parents_page.h"
#include "parent_form_view.h"
#include "parents_view.h"
#include "registrations_support.h"
#include "support/actors.h"
#include "support/screens/screen_events.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::ScriptedPrompts;
using ui::parents::ParentsPage;
namespace stu = services::students;

// Adds guardians and their links to students through the services, and reads a table as the rows
// it would export, so the checks see the displayed text.
class ParentsPageTest : public RegistrationScreenTest {
  protected:
    // An empty profession is left unset instead of being sent as an empty string.
    Id guardian(const QString& nom, const std::optional<QString>& cin, const QString& profession = {}) {
        stu::ParentData p;
        p.nom = std::optional<QString>(nom);
        p.prenom = std::optional<QString>(QStringLiteral("Karim"));
        p.cin = cin;
        p.telephone = std::optional<QString>(QStringLiteral("0600000000"));
        if (!profession.isEmpty()) p.profession = std::optional<QString>(profession);
        return write([&](db::Session& s) { return stu::create_parent(s, admin, p).id; });
    }
    void link(Id eleve, Id parent, const QString& relation) {
        write([&](db::Session& s) { stu::link_parent(s, admin, eleve, parent, relation, {}); });
    }
    static std::vector<QStringList> rows(const ui::components::DataTable* t) {
        return t->rows_for_export().second;
    }
};

TEST_F(ParentsPageTest, ListsGuardiansWithCountsAndShowsTheFamilyBalances) {
    const Id alaoui = guardian("Alaoui", QStringLiteral("AB123"), QStringLiteral("Médecin"));
    // No CIN and no children: this guardian's row must still be listed, with an empty first cell
    // and a count of 0.
    guardian("Bennis", std::nullopt);
    const Id sara = add_student("Alaoui", "Sara"), omar = add_student("Alaoui", "Omar");
    link(sara, alaoui, "MERE");
    link(omar, alaoui, "MERE");
    // Only Sara is enrolled, so whatever the family owes is hers. The group is created while the
    // arguments are evaluated, before enrol starts its own write.
    enrol(sara, level_a, {add_group(level_a, math, 20, "300")});

    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ParentsPage page(ctx);
    const auto v = parents_view(page);
    page.refresh();  // the first visit
    const auto listed = rows(v.table);
    ASSERT_EQ(listed.size(), 2u);
    // CIN, full name, telephone, profession, then the number of children: 2, for Sara and Omar.
    EXPECT_EQ(listed[0],
              (QStringList{"AB123", "Alaoui Karim", "0600000000", QString::fromUtf8("Médecin"), "2"}));
    EXPECT_EQ(listed[1][0], QString());
    EXPECT_EQ(listed[1][4], QStringLiteral("0"));
    EXPECT_TRUE(v.contact->isHidden());
    EXPECT_EQ(v.name_lbl->text(), tr("parents.select_hint"));

    v.search->setText(QStringLiteral("ab1"));  // part of the CIN, any case
    // setText does not emit returnPressed, so the Enter that starts the search is emitted by hand.
    emit v.search->returnPressed();
    ASSERT_EQ(rows(v.table).size(), 1u);
    v.table->select_id(alaoui);
    EXPECT_EQ(v.name_lbl->text(), QStringLiteral("Alaoui Karim"));
    EXPECT_FALSE(v.contact->isHidden());
    EXPECT_EQ(v.contact->item(1, 1)->text(), QStringLiteral("0600000000"));
    const auto detail = rows(v.children);
    ASSERT_EQ(detail.size(), 3u);  // two students, then the totals
    const QString zero = ui::components::fmt_money(Decimal(0));
    // The children are looked up by name, so the test does not depend on their order; only the
    // totals row has a fixed place, the last.
    QStringList sara_row, omar_row;
    for (const auto& r : detail) {
        if (r[1] == "Alaoui Sara") sara_row = r;
        if (r[1] == "Alaoui Omar") omar_row = r;
    }
    // From the third column on: the relation, then four amounts, all zero for a student without an
    // enrolment.
    EXPECT_EQ(omar_row.mid(2), (QStringList{tr("relation.MERE"), zero, zero, zero, zero}));
    // Stops here if Sara's row was not found, since indexing an empty list below would be out of
    // range.
    ASSERT_FALSE(sara_row.isEmpty());
    EXPECT_NE(sara_row[3], zero);
    EXPECT_EQ(detail[2][0], tr("parents.total_row"));
    EXPECT_EQ(detail[2].mid(3), sara_row.mid(3));  // the family total is Sara's alone here
}

TEST_F(ParentsPageTest, EditFollowsThePermissionAndASaveShowsAtOnce) {
    const Id alaoui = guardian("Alaoui", QStringLiteral("AB123"));
    ScriptedPrompts prompts;
    // This actor may see the parents but not edit them: the button stays visible and is disabled.
    auto viewer = context({QStringLiteral("parents.voir")});
    ParentsPage read_only(viewer);
    const auto ro = parents_view(read_only);
    EXPECT_FALSE(ro.btn_edit->isEnabled());
    EXPECT_FALSE(ro.btn_edit->isHidden());
    ro.table->select_id(alaoui);
    read_only.edit();  // the double-click's road: nothing opens without the permission

    auto ctx = context(every_permission());
    ParentsPage page(ctx);
    const auto v = parents_view(page);
    page.refresh();       // the first visit
    v.btn_edit->click();  // no current guardian: nothing opens
    v.table->select_id(alaoui);
    // An ASSERT inside the handler leaves only the handler, so this flag is what tells the test
    // that the form really opened.
    bool opened = false;
    // Set up before the click that opens the form, because the handler has to fill and save it
    // while it is on screen.
    when_modal([&](QWidget* w) {
        auto* form = qobject_cast<ui::parents::ParentForm*>(w);
        ASSERT_TRUE(form);
        opened = true;
        const auto f = parent_form_view(*form);
        f.field("nom")->setText(QStringLiteral("Amrani"));
        f.save_button->click();
    });
    v.btn_edit->click();
    EXPECT_TRUE(opened);
    // The save refreshes the list without losing the selection, and the detail and the row both
    // show the new name without a call to refresh().
    EXPECT_EQ(v.table->selected_id().toLongLong(), alaoui);
    EXPECT_EQ(v.name_lbl->text(), QStringLiteral("Amrani Karim"));
    EXPECT_EQ(rows(v.table)[0][1], QStringLiteral("Amrani Karim"));
}

// On a laptop screen the guardians' list keeps most of the height; the family below it can be
// folded away by its handle.
TEST_F(ParentsPageTest, TheListKeepsMostOfTheHeightAndTheFamilyFolds) {
    // Thirty rows, more than the ten that must be visible, and no CIN, so none can clash.
    for (int n = 0; n < 30; ++n) guardian(QStringLiteral("Famille%1").arg(n), std::nullopt);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    ParentsPage page(ctx);
    const auto v = parents_view(page);
    page.resize(1366, 768);
    page.show();
    page.refresh();
    // Heights mean something only once the page is shown and its layout has settled.
    settle();
    EXPECT_GE(v.table->height(), 2 * v.children->height());
    // Room for ten rows of the default height, measured on the viewport so that the header does
    // not count.
    EXPECT_GE(v.table->view()->viewport()->height(),
              10 * v.table->view()->verticalHeader()->defaultSectionSize());
    ASSERT_TRUE(v.split_list);
    // Index 0 is the guardians' list, which must not fold away; index 1 is the family below it.
    EXPECT_TRUE(v.split_list->isCollapsible(1));
    EXPECT_FALSE(v.split_list->isCollapsible(0));
}

}  // namespace
}  // namespace darsova::testing
