/*
 * Drives the pedagogy page and its subject levels tab through their own widgets, then compares
 * what the screen shows with what the database holds. A test stores the rows it needs, builds a
 * context with the permissions under test, creates the widget and calls refresh() before looking
 * at it. Widgets are reached through view helpers and object names, while ScriptedPrompts answers
 * the confirmations and records the messages. Setup writes go through the services or the fixture,
 * and results are read back in separate sessions, so a value that is right on screen but wrong in
 * storage still fails.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/pedagogy/pedagogy_page.h"
#include "darsova/ui/modules/pedagogy/subject_levels_tab.h"
#include "groups_support.h"
#include "pedagogy_view.h"
#include "support/actors.h"
#include "support/money_text.h"
#include "support/screens/named_child.h"
#include "support/screens/ref_tab_view.h"
#include "support/screens/screen_events.h"

namespace darsova::testing::groups_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::pedagogy::PedagogyPage;
using ui::pedagogy::SubjectLevelsTab;
namespace ped = services::pedagogy;

// The empty subclass gives the page tests a suite name of their own while they share the set-up of
// GroupScreenTest.
class PedagogyPageTest : public GroupScreenTest {};

// Row and column are positions in the model the view displays. An index outside that model gives
// an empty string rather than a failure, so check that the row exists before relying on a
// comparison with QString().
QString cell(ui::components::DataTable* table, int row, int column) {
    return table->view()->model()->index(row, column).data().toString();
}

// Finds the row by selecting the id and reading the view's current index, so calling it changes
// the selection. Without a current index the result is -1.
int row_of(ui::components::DataTable* table, qlonglong id) {
    table->select_id(id);
    return table->view()->currentIndex().row();
}

// The subject levels tab's widgets, by object name.
QComboBox* levels_combo(const SubjectLevelsTab& tab) {
    return child<QComboBox>(tab, "subject_levels_level");
}
QTableWidget* levels_grid(const SubjectLevelsTab& tab) {
    return child<QTableWidget>(tab, "subject_levels_table");
}
QPushButton* save_button(const SubjectLevelsTab& tab) {
    return child<QPushButton>(tab, "Primary");
}

TEST_F(PedagogyPageTest, ActiveYearMovesTheStarAndTheContext) {
    const auto older = add_year(QStringLiteral("2024-2025"), QDate(2024, 9, 1));
    add_year(QStringLiteral("2025-2026"), QDate(2025, 9, 1));
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("parametres.gerer"), QStringLiteral("pedagogie.gerer")});
    PedagogyPage page(ctx);
    page.refresh();
    const auto view = pedagogy_view(page);

    // Without a setting, the open year that starts last carries the star; newest first.
    EXPECT_EQ(cell(ref_view(*page.years()).table, 0, 0), QStringLiteral("2025-2026"));
    EXPECT_EQ(cell(ref_view(*page.years()).table, 0, 6), QStringLiteral("\u2605"));
    EXPECT_EQ(cell(ref_view(*page.years()).table, 1, 6), QString());

    // The row without the star is chosen, so the click has to move the star from the 2025 year to
    // the 2024 one.
    ref_view(*page.years()).table->select_id(older);
    view.btn_active->click();
    // The page works on the caller's context, so the click shows up in this local variable. The
    // assertion guards the dereference that follows.
    ASSERT_TRUE(ctx.year_id.has_value());
    EXPECT_EQ(*ctx.year_id, older);
    // The year is looked up by its id instead of by row 1, so the check holds wherever the row
    // stands after the click.
    EXPECT_EQ(cell(ref_view(*page.years()).table, row_of(ref_view(*page.years()).table, older), 6),
              QStringLiteral("\u2605"));
    EXPECT_EQ(prompts.count(PromptKind::Info), 1);
}

TEST_F(PedagogyPageTest, CloseAndReopenFollowTheStoredStatusAndAskFirst) {
    const auto year = add_year(QStringLiteral("2025-2026"), QDate(2025, 9, 1));
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("parametres.gerer")});
    PedagogyPage page(ctx);
    page.refresh();
    const auto view = pedagogy_view(page);
    ref_view(*page.years()).table->select_id(year);

    prompts.answer_confirm(false);
    view.btn_close->click();
    // A refused question must leave no trace. Both actions are counted because the same button
    // closes or reopens, depending on the stored status.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action IN ('CLOTURE','REOUVERTURE')")),
        0);

    prompts.answer_confirm(true);
    view.btn_close->click();
    const auto stored = read([&](db::Session& s) { return db::get<models::AnneeScolaire>(s, year); });
    EXPECT_EQ(stored.statut, QStringLiteral("CLOTUREE"));
    EXPECT_EQ(cell(ref_view(*page.years()).table, row_of(ref_view(*page.years()).table, year), 3),
              i18n::tr("status.CLOTUREE"));

    // The list is made stale on purpose: the stored status decides, and the question says so.
    write([&](db::Session& s) { ped::set_year_status(s, admin, year, false); });
    // The row on screen was last seen as closed while the database now has the year open again. A
    // button that trusted the row would ask about reopening here.
    prompts.answer_confirm(true);
    ref_view(*page.years()).table->select_id(year);
    view.btn_close->click();
    const QStringList asked = prompts.texts(PromptKind::Confirm);
    // Three questions were asked: the refused one, the accepted one and the one after the
    // reopening. The assertion keeps asked[2] within range.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[2], i18n::tr("pedagogy.confirm_close_year",
                                 {{QStringLiteral("year"), QStringLiteral("2025-2026")}}));
    // Two closures are recorded, one for each accepted click; the refused click adds none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = 'CLOTURE'")), 2);
}

TEST_F(PedagogyPageTest, PermissionsDisableButtonsAndNeverHideThem) {
    ScriptedPrompts prompts;
    // parametres.gerer alone enables saving a district and the two year actions, but leaves saving
    // years, adding rooms and saving subject levels disabled.
    auto settings_only = context({QStringLiteral("parametres.gerer")});
    PedagogyPage a(settings_only);
    a.refresh();
    const auto a_view = pedagogy_view(a);
    EXPECT_FALSE(ref_view(*a.years()).btn_save->isEnabled());
    EXPECT_FALSE(ref_view(*a.rooms()).btn_new->isEnabled());
    EXPECT_FALSE(save_button(*a.subject_levels())->isEnabled());
    EXPECT_TRUE(ref_view(*a.districts()).btn_save->isEnabled());
    EXPECT_TRUE(a_view.btn_active->isEnabled());
    EXPECT_TRUE(a_view.btn_close->isEnabled());

    // The other permission alone gives the opposite picture: cycles and subject levels can be
    // saved, while districts and the two year actions are disabled.
    auto pedagogy_only = context({QStringLiteral("pedagogie.gerer")});
    PedagogyPage b(pedagogy_only);
    b.refresh();
    const auto b_view = pedagogy_view(b);
    EXPECT_TRUE(ref_view(*b.cycles()).btn_save->isEnabled());
    EXPECT_TRUE(save_button(*b.subject_levels())->isEnabled());
    EXPECT_FALSE(ref_view(*b.districts()).btn_save->isEnabled());
    EXPECT_FALSE(b_view.btn_active->isEnabled());
    EXPECT_FALSE(b_view.btn_close->isEnabled());
    // isHidden() tells whether the button was itself hidden. isVisible() would not do, because
    // this test never shows the page and it would be false for a button nobody hid.
    EXPECT_FALSE(b_view.btn_close->isHidden());
}

// A stored amount beyond the form's usual range is shown as it is and saved unchanged when the
// user edits something else.
TEST_F(PedagogyPageTest, DearAmountsSurviveAnUnrelatedEdit) {
    const auto district = write([&](db::Session& s) {
        return ped::save_district(s, admin, QStringLiteral("Centre"), QStringLiteral("Centre"),
                                  money_of("2500000.50"))
            .id;
    });
    const auto year = write([&](db::Session& s) {
        return ped::save_school_year(s, admin, QStringLiteral("2025-2026"), QDate(2025, 9, 1),
                                     QDate(2026, 6, 30), 5, money_of("1750000.00"))
            .id;
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    PedagogyPage page(ctx);
    page.refresh();
    const auto view = pedagogy_view(page);

    view.tabs->setCurrentWidget(view.districts_tab);
    ref_view(*page.districts()).table->select_id(district);
    // The district is saved without any edit, so its amount only makes the trip from storage into
    // the form and back. The year below also has its label changed, which must not disturb its
    // fee.
    ref_view(*page.districts()).btn_save->click();
    view.tabs->setCurrentWidget(view.years_tab);
    ref_view(*page.years()).table->select_id(year);
    child<QLineEdit>(*page.years(), "libelle")->setText(QStringLiteral("2025/2026"));
    ref_view(*page.years()).btn_save->click();

    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
    read([&](db::Session& s) {
        // The cents matter here: a form that rounded or capped the amount would not give back
        // exactly 2500000.50.
        EXPECT_EQ(db::get<models::Quartier>(s, district).tarif_transport, Decimal::from_string("2500000.50"));
        const auto y = db::get<models::AnneeScolaire>(s, year);
        EXPECT_EQ(y.libelle, QStringLiteral("2025/2026"));
        EXPECT_EQ(y.frais_inscription, Decimal::from_string("1750000.00"));
        return 0;
    });
}

// Tests the subject levels tab on its own, without the page around it.
class SubjectLevelsTest : public GroupScreenTest {
  protected:
    // The item in column 0 carries the subject's id under Qt::UserRole. The result is -1 when the
    // subject is not in the grid; item(-1, 0) is null, so use the row only for a subject known to
    // be shown.
    int row_of_subject(SubjectLevelsTab& tab, std::int64_t subject) {
        for (int i = 0; i < levels_grid(tab)->rowCount(); ++i)
            if (levels_grid(tab)->item(i, 0)->data(Qt::UserRole).toLongLong() == subject) return i;
        return -1;
    }
};

TEST_F(SubjectLevelsTest, SavingALevelDeactivatesUntickedPairingsAndKeepsStoredValues) {
    const auto cycle = add_cycle(QStringLiteral("COL"));
    const auto level = add_level(cycle, QStringLiteral("1AC"), 1);
    const auto math = add_subject(QStringLiteral("Mathématiques"), QStringLiteral("Math"));
    const auto phys = add_subject(QStringLiteral("Physique"), QStringLiteral("PC"));
    const auto svt = add_subject(QStringLiteral("SVT"), QStringLiteral("SVT"));
    add_pairing(math, level, Decimal::from_string("350.00"), 20);
    // Dearer and larger than the grid's usual ranges: saved as stored when the row stays ticked.
    add_pairing(phys, level, Decimal::from_string("150000.00"), 600);
    // SVT starts inactive but with a fee of its own, so the grid has to show an unticked row that
    // still carries its stored 200.00.
    add_pairing(svt, level, Decimal::from_string("200.00"), 15, false);

    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("pedagogie.gerer")});
    SubjectLevelsTab tab(ctx);
    tab.refresh();
    ASSERT_EQ(levels_grid(tab)->rowCount(), 3);
    const int m = row_of_subject(tab, math), p = row_of_subject(tab, phys), v = row_of_subject(tab, svt);
    EXPECT_EQ(levels_grid(tab)->item(m, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(levels_grid(tab)->item(v, 0)->checkState(), Qt::Unchecked);
    // Fee and capacity are editors placed in columns 2 and 3, not table items. The static_cast
    // checks nothing, so these column numbers must follow any change to the grid's layout.
    auto* phys_fee = static_cast<ui::components::AmountField*>(levels_grid(tab)->cellWidget(p, 2));
    EXPECT_EQ(phys_fee->money(), Money::of(Decimal::from_string("150000.00")));
    EXPECT_EQ(static_cast<QSpinBox*>(levels_grid(tab)->cellWidget(p, 3))->value(), 600);
    EXPECT_EQ(static_cast<ui::components::AmountField*>(levels_grid(tab)->cellWidget(v, 2))->money(),
              Money::of(Decimal::from_string("200.00")));

    levels_grid(tab)->item(m, 0)->setCheckState(Qt::Unchecked);
    // Created just before the click, so that it hears the announcement of the save and nothing
    // from the earlier refresh.
    const Announcements said(ctx);
    save_button(tab)->click();
    // Announced, for the frame to read the grid again.
    EXPECT_EQ(said.sources(), std::vector<const QWidget*>{&tab});

    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("common.saved")});
    // Unticking a row deactivates its pairing instead of deleting it, so there are still three
    // rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_NIVEAUX")), 3);
    read([&](db::Session& s) {
        const auto rows = db::select<models::MatiereNiveau>(s, "ORDER BY matiere_id");
        for (const auto& r : rows) {
            if (r.matiere_id == math) {
                // Only the flag changes: the fee of 350.00 stays stored with the deactivated
                // pairing.
                EXPECT_FALSE(r.actif);
                EXPECT_EQ(r.tarif_mensuel, Decimal::from_string("350.00"));
            } else if (r.matiere_id == phys) {
                EXPECT_TRUE(r.actif);
                EXPECT_EQ(r.tarif_mensuel, Decimal::from_string("150000.00"));
                EXPECT_EQ(r.capacite_defaut, 600);
            } else {
                // What remains is SVT, which was inactive before the save and must not be
                // activated by it.
                EXPECT_FALSE(r.actif);
            }
        }
        return 0;
    });
    // The grid is read again after the save.
    EXPECT_EQ(levels_grid(tab)->item(row_of_subject(tab, math), 0)->checkState(), Qt::Unchecked);
}

TEST_F(SubjectLevelsTest, NoActiveLevelLeavesAnEmptyGridAndSaveDoesNothing) {
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("pedagogie.gerer")});
    SubjectLevelsTab tab(ctx);
    tab.refresh();
    EXPECT_EQ(levels_combo(tab)->count(), 0);
    EXPECT_EQ(levels_grid(tab)->rowCount(), 0);
    save_button(tab)->click();
    // No prompt of any kind is allowed, so the click neither claims that something was saved nor
    // reports an error.
    EXPECT_TRUE(prompts.calls().empty());
}

// A subject retired after it was paired is not in the grid: saving the level keeps its pairing.
TEST_F(SubjectLevelsTest, SavingKeepsThePairingOfARetiredSubjectItDidNotShow) {
    const auto level = add_level(add_cycle(QStringLiteral("COL")), QStringLiteral("1AC"), 1);
    const auto math = add_subject(QStringLiteral("Mathématiques"), QStringLiteral("Math"));
    const auto latin = add_subject(QStringLiteral("Latin"), QStringLiteral("LAT"));
    add_pairing(math, level, Decimal::from_string("350.00"), 20);
    add_pairing(latin, level, Decimal::from_string("120.00"), 12);
    // Saving under the existing id with false as the last argument retires Latin, after its
    // pairing has been stored.
    write([&](db::Session& s) {
        return ped::save_subject(s, admin, QStringLiteral("Latin"), QStringLiteral("Latin"),
                                 QStringLiteral("LAT"), latin, false)
            .id;
    });
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("pedagogie.gerer")});
    SubjectLevelsTab tab(ctx);
    tab.refresh();
    // The rest of the test has a meaning only if the grid really leaves Latin out, so this stops
    // it otherwise.
    ASSERT_EQ(row_of_subject(tab, latin), -1);
    save_button(tab)->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{i18n::tr("common.saved")});
    read([&](db::Session& s) {
        const auto kept = db::select_one<models::MatiereNiveau>(s, "WHERE matiere_id = ?", latin);
        EXPECT_TRUE(kept && kept->actif);
        EXPECT_EQ(kept->tarif_mensuel, Decimal::from_string("120.00"));
        EXPECT_EQ(kept->capacite_defaut, 12);
        return 0;
    });
}

// After a failed read the grid is empty and Save is disabled: it must not send an empty offer that
// would retire every pairing of the level.
TEST_F(SubjectLevelsTest, AFailedReadDisablesSave) {
    const auto level = add_level(add_cycle(QStringLiteral("COL")), QStringLiteral("1AC"), 1);
    const auto math = add_subject(QStringLiteral("Mathématiques"), QStringLiteral("Math"));
    add_pairing(math, level, Decimal::from_string("350.00"), 20);
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("pedagogie.gerer")});
    SubjectLevelsTab tab(ctx);
    tab.refresh();
    ASSERT_TRUE(save_button(tab)->isEnabled());
    // Renaming the table makes the tab's next read fail. The name is put back right after load(),
    // because the count and the second load() below need the table.
    write([](db::Session& s) { s.exec("ALTER TABLE MATIERES_NIVEAUX RENAME TO GONE"); });
    tab.load();
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO MATIERES_NIVEAUX"); });
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(levels_grid(tab)->rowCount(), 0);
    EXPECT_FALSE(save_button(tab)->isEnabled());
    // Qt ignores click() on a disabled button, so the one active pairing must still be there
    // afterwards.
    save_button(tab)->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MATIERES_NIVEAUX WHERE actif = 1")), 1);
    // A good read gives Save back.
    tab.load();
    EXPECT_TRUE(save_button(tab)->isEnabled());
}

// A room stored above the form's usual 500 seats is shown and saved as it is.
TEST_F(PedagogyPageTest, ARoomLargerThanTheUsualRangeIsSavedUnchanged) {
    const auto room =
        write([&](db::Session& s) { return ped::save_room(s, admin, QStringLiteral("Amphi"), 650).id; });
    ScriptedPrompts prompts;
    auto ctx = context({QStringLiteral("pedagogie.gerer")});
    PedagogyPage page(ctx);
    page.refresh();
    const auto view = pedagogy_view(page);
    view.tabs->setCurrentWidget(view.rooms_tab);
    ref_view(*page.rooms()).table->select_id(room);
    ASSERT_EQ(page.rooms()->current_id, room);
    // A spin box clamps its value to its maximum, so showing 650 proves that the limit was raised
    // for this room.
    EXPECT_EQ(child<QSpinBox>(*page.rooms(), "cap")->value(), 650);
    ref_view(*page.rooms()).btn_save->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
    EXPECT_EQ(read([&](db::Session& s) { return db::get<models::Salle>(s, room).capacite; }), 650);
    // A new row is offered the usual range again.
    ref_view(*page.rooms()).btn_new->click();
    // The raised limit belongs to the room that was open: after the 650-seat room, New must bring
    // the maximum back to 500.
    EXPECT_EQ(child<QSpinBox>(*page.rooms(), "cap")->maximum(), 500);
}

}  // namespace
}  // namespace darsova::testing::groups_ui
