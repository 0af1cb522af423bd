// The timetable page: every session of a view shows in the week grid (overlapping ones listed in
// one block, its rows tall enough for the whole text), the kinds of view and their choices, one
// read per reload whatever the sessions, the actions on a session and their permission.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTextDocument>
#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/language.h"
#include "darsova/ui/modules/timetable/session_form.h"
#include "darsova/ui/modules/timetable/timetable_page.h"
#include "darsova/ui/page_registry.h"
#include "session_form_view.h"
#include "support/screens/app_language.h"
#include "support/statement_count.h"
#include "timetable_support.h"
#include "timetable_view.h"

namespace darsova::testing {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::timetable::SessionForm;
using ui::timetable::TimetablePage;

// Runs the timetable page on the test database and checks that its grid, its list and its buttons
// agree. A change of view or target reloads both displays, while sessions added straight to the
// database appear only after refresh(). Tests that open a form register a handler before the click
// or double click, because the modal dialog holds the caller until it closes. ScriptedPrompts
// answers the questions and records every message, so an empty record shows that the page stayed
// silent.
class TimetablePageTest : public TimetableScreenTest {
  protected:
    // Setting the index is what makes the page react. The assertion is fatal to this helper only:
    // a missing choice fails the test, but the caller goes on to its next line.
    void choose(QComboBox* combo, const QVariant& data) {
        const int i = combo->findData(data);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
    }
    static QVariant id(Id v) { return QVariant::fromValue(static_cast<qlonglong>(v)); }
    // Makes comparisons independent of the grid's order while keeping duplicates, so a session
    // shown twice still fails.
    std::vector<Id> sorted(std::vector<Id> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(TimetablePageTest, OverlappingSessionsInDifferentRoomsAllShowInTheAllGrid) {
    ScriptedPrompts prompts;
    const Id room2 = room("Salle 2");
    const Id room3 = room("Salle 3");
    // Monday: the fixture's 09:00-10:30 in Salle 1, then two more starting in its later rows.
    const Id later = add_session(new_group("Bennani"), room2, 1, QTime(10, 0), QTime(10, 30));
    // The two added sessions only touch at 10:00, but each overlaps the fixture's 09:00-10:30, and
    // that joins all three into one block. They start in rows 4 and 3, which the block starting at
    // row 2 already covers.
    const Id inside = add_session(new_group("Chraibi"), room3, 1, QTime(9, 30), QTime(10, 0));
    auto ctx = context(kAttendancePermissions);
    // Built through the registry to check that the "timetable" entry really makes this page; the
    // unique_ptr owns the widget and page only points into it.
    std::unique_ptr<QWidget> built(ui::page_factories().at(QStringLiteral("timetable"))(ctx));
    auto* page = qobject_cast<TimetablePage*>(built.get());
    ASSERT_NE(page, nullptr);
    const TimetableView view(*page);
    page->resize(1100, 800);
    // Shown at a fixed size, because the row heights and column width measured below depend on the
    // layout.
    page->show();
    page->refresh();
    settle();

    EXPECT_EQ(sorted(shown_sessions(view.grid)), sorted({slot, later, inside}));
    const auto blocks = shown_blocks(view.grid);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].row, 2);   // 09:00
    EXPECT_EQ(blocks[0].span, 3);  // to 10:30
    EXPECT_TRUE(blocks[0].text.contains(QStringLiteral("Salle 2")));
    EXPECT_TRUE(blocks[0].text.contains(QStringLiteral("Salle 3")));
    // Every line of the block is in sight: its rows are as tall as its text needs, a line a session.
    int height = 0;
    // The block spans three rows, so the height available to its text is the sum of theirs.
    for (int r = blocks[0].row; r < blocks[0].row + blocks[0].span; ++r) height += view.grid->rowHeight(r);
    const QFontMetrics fm(view.grid->font());
    const int width = view.grid->columnWidth(0) - 12;  // the theme pads items by 6 px each side
    // The very tall rectangle leaves the text's height unbounded, so the result is what the text
    // needs and not what it was given.
    EXPECT_GE(height, fm.boundingRect(QRect(0, 0, width, 100000), 0, blocks[0].text).height());
    // Two line breaks make three lines, one for each session.
    EXPECT_EQ(blocks[0].text.count(QLatin1Char('\n')), 2);
    EXPECT_EQ(view.list->model()->rowCount(), 3);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(TimetablePageTest, NamesWithMarkupShowAsTyped) {
    ScriptedPrompts prompts;
    const QString group_name = QStringLiteral("<b>Maths</b> & co");
    const QString teacher_name = QStringLiteral("<i>Nadia</i>");
    const QString room_name = QStringLiteral("<u>Salle</u> 4");
    // Tuesday at 14:00 falls in row 12, column 1, the cell read below.
    add_session(new_group(teacher_name, group_name), room(room_name), 2, QTime(14, 0), QTime(16, 0));
    auto ctx = context(kAttendancePermissions);
    TimetablePage page(ctx);
    const TimetableView view(page);
    page.refresh();

    const QTableWidgetItem* cell = view.grid->item(12, 1);
    ASSERT_NE(cell, nullptr);
    // A block with a single session shows its group, teacher, room and hours on four lines, unlike
    // a shared block, which gives each session one line.
    const QString text = group_name + QLatin1Char('\n') + teacher_name + QStringLiteral(" Ilan\n") +
                         room_name + QStringLiteral("\n14:00-16:00");
    EXPECT_EQ(cell->text(), text);
    QTextDocument tip;
    // The tool tip is HTML, so it is rendered before the comparison; the cell's text is compared
    // as it stands.
    tip.setHtml(cell->toolTip());
    EXPECT_EQ(tip.toPlainText(), text);
    view.list->select_id(view.grid->item(12, 1)->data(Qt::UserRole));
    const auto [headers, rows] = view.list->rows_for_export();
    // The fixture's session is listed too, so the row is found by its group in column 3; the
    // teacher and the room follow in columns 4 and 5.
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const QStringList& r) { return r[3] == group_name; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ((*row)[4], teacher_name + QStringLiteral(" Ilan"));
    EXPECT_EQ((*row)[5], room_name);
}

TEST_F(TimetablePageTest, InArabicOnlyTheHoursOfACellAreKeptLeftToRight) {
    // Set before the page exists, so its texts are built in Arabic; declared first, it is also
    // destroyed after the page.
    const AppLanguage speaking(QStringLiteral("ar"));
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    TimetablePage page(ctx);
    const TimetableView view(page);
    page.refresh();
    const QStringList lines = view.grid->item(2, 0)->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    // U+202A opens a left-to-right run and U+202C closes it. Without them a right-to-left layout
    // could show the end hour before the start.
    EXPECT_EQ(lines[3], QStringLiteral("\u202A09:00-10:30\u202C"));
    // The names must stay unmarked, so that an Arabic name keeps its own direction.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(lines[i].contains(QChar(0x202A))) << i;
    EXPECT_EQ(lines[2], QStringLiteral("Salle 1"));
}

TEST_F(TimetablePageTest, ViewsOfferTheirChoicesAndShowOnlyTheChosenOnesSessions) {
    ScriptedPrompts prompts;
    const Id alaoui_group = new_group("Alaoui");
    const Id other_room = room("Salle 2");
    const Id alaoui_session = add_session(alaoui_group, other_room, 2, QTime(9, 0), QTime(10, 0));
    // Suspended, so this teacher must be missing from the choices: the count of 2 below is the
    // fixture's teacher and Alaoui.
    teacher("Bouzid", "SUSPENDU");
    // The room is deactivated after a session was placed in it; that session must stay visible in
    // the "all" view and under its room.
    write([&](db::Session& s) {
        auto r = db::get<models::Salle>(s, other_room);
        r.actif = false;
        db::update(s, r);
    });
    auto ctx = context(kAttendancePermissions);
    TimetablePage page(ctx);
    const TimetableView view(page);
    page.refresh();
    // The "all" view has nothing to choose, so its second list is empty and disabled.
    EXPECT_FALSE(view.target->isEnabled());
    EXPECT_EQ(view.target->count(), 0);
    EXPECT_EQ(sorted(shown_sessions(view.grid)), sorted({slot, alaoui_session}));

    // Active teachers by family name; the first is shown at once.
    choose(view.view_kind, QStringLiteral("teacher"));
    ASSERT_EQ(view.target->count(), 2);
    EXPECT_EQ(view.target->itemText(0), QStringLiteral("Alaoui Ilan"));
    EXPECT_EQ(view.target->itemText(1), QStringLiteral("kéltis Ilan"));
    EXPECT_TRUE(view.target->isEnabled());
    // No target was picked: filling the list selects Alaoui, and that teacher's session shows
    // without another action.
    EXPECT_EQ(shown_sessions(view.grid), std::vector<Id>{alaoui_session});
    view.target->setCurrentIndex(1);
    EXPECT_EQ(shown_sessions(view.grid), std::vector<Id>{slot});

    // Every room, an inactive one included.
    choose(view.view_kind, QStringLiteral("room"));
    // Rooms differ from teachers here: an inactive one is still offered, since sessions may remain
    // in it.
    EXPECT_GE(view.target->findData(id(other_room)), 0);
    choose(view.target, id(other_room));
    EXPECT_EQ(shown_sessions(view.grid), std::vector<Id>{alaoui_session});
    EXPECT_EQ(view.list->model()->rowCount(), 1);

    choose(view.view_kind, QStringLiteral("group"));
    EXPECT_EQ(view.target->itemText(view.target->findData(id(grp))),
              read([&](db::Session& s) { return db::get<models::GroupeScolaire>(s, grp).nom_affiche; }) +
                  QStringLiteral(" (1AC)"));

    // Going back must also empty the list of targets; a choice left over from the group view would
    // suggest a filter that no longer applies.
    choose(view.view_kind, QStringLiteral("all"));
    EXPECT_FALSE(view.target->isEnabled());
    EXPECT_EQ(view.target->count(), 0);
    EXPECT_EQ(view.list->model()->rowCount(), 2);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(TimetablePageTest, AReloadReadsAsMuchWhateverTheSessionsAndAViewWithoutChoiceReadsNothing) {
    ScriptedPrompts prompts;
    auto ctx = context(kAttendancePermissions);
    TimetablePage page(ctx);
    const TimetableView view(page);
    page.refresh();
    // Counted on a second refresh, so reads made only on the first one do not enter the reference.
    const int one = statements_run([&] { page.refresh(); });
    const Id g = new_group("Bennani");
    // Days 2 to 6 add five sessions, six with the fixture's. A query run for each session would
    // raise the count compared next.
    for (int day = 2; day <= 6; ++day) add_session(g, salle, day, QTime(14, 0), QTime(15, 0));
    EXPECT_EQ(statements_run([&] { page.refresh(); }), one);
    EXPECT_EQ(view.list->model()->rowCount(), 6);

    // A year without groups: the group view has nothing to choose and reads nothing more.
    auto empty_year = context(kAttendancePermissions);
    empty_year.year_id = year("2030-2031", QDate(2030, 9, 1), QDate(2031, 6, 30));
    TimetablePage empty(empty_year);
    const TimetableView empty_view(empty);
    // The choice is made before counting, so the read that looks for the year's groups is not part
    // of the measured refresh.
    choose(empty_view.view_kind, QStringLiteral("group"));
    // The list is enabled because this view does take a target, even though the year has none to
    // offer.
    EXPECT_TRUE(empty_view.target->isEnabled());
    EXPECT_EQ(empty_view.target->count(), 0);
    // With no target the refresh must stop before querying, and must not fall back to showing
    // every session.
    EXPECT_EQ(statements_run([&] { empty.refresh(); }), 0);
    EXPECT_TRUE(shown_sessions(empty_view.grid).empty());
    EXPECT_EQ(empty_view.list->model()->rowCount(), 0);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(TimetablePageTest, ASessionSavedThroughTheFormAppearsInTheGrid) {
    ScriptedPrompts prompts;
    const Id other = new_group("Bennani");
    auto ctx = context(kAttendancePermissions);
    TimetablePage page(ctx);
    const TimetableView view(page);
    page.refresh();
    choose(view.view_kind, QStringLiteral("group"));
    choose(view.target, id(other));
    bool opened = false;
    // Registered before the click, which returns only once the form has closed. A fatal assertion
    // inside the lambda leaves the lambda only, so the opened flag tells the test whether the form
    // was really reached.
    when_modal([&](QWidget* w) {
        auto* form = qobject_cast<SessionForm*>(w);
        ASSERT_NE(form, nullptr);
        opened = true;
        // The group of the view, Monday 14:00 to 16:00 over the school year.
        EXPECT_EQ(form->windowTitle(), i18n::tr("timetable.new"));
        EXPECT_EQ(SessionFormView(*form).group->currentData(), id(other));
        EXPECT_EQ(SessionFormView(*form).day->currentData().toInt(), 1);
        EXPECT_EQ(SessionFormView(*form).start->time(), QTime(14, 0));
        EXPECT_EQ(SessionFormView(*form).end->time(), QTime(16, 0));
        EXPECT_EQ(SessionFormView(*form).d_from->date(), QDate(2024, 9, 1));
        EXPECT_EQ(SessionFormView(*form).d_to->date(), QDate(2025, 6, 30));
        // Moves the session away from each default it checks, day and hours, so the stored row
        // shows that the entered values were sent.
        SessionFormView(*form).day->setCurrentIndex(SessionFormView(*form).day->findData(3));
        SessionFormView(*form).start->setTime(QTime(15, 0));
        SessionFormView(*form).end->setTime(QTime(17, 0));
        SessionFormView(*form).save_button->click();
    });
    view.btn_new->click();
    ASSERT_TRUE(opened);
    // Read by group: the new group had no session, so the only row is the one the form saved.
    const auto stored =
        read([&](db::Session& s) { return db::select<models::Seance>(s, "WHERE groupe_id = ?", other); });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].jour, 3);
    EXPECT_EQ(stored[0].heure_debut, QTime(15, 0));
    // The room was never chosen in the form; it started on the fixture's room, the only one there
    // is.
    EXPECT_EQ(stored[0].salle_id, salle);
    const auto blocks = shown_blocks(view.grid);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].ids, std::vector<Id>{stored[0].id});
    // 15:00 is 420 minutes after 08:00, hence row 14, and day 3 is column 2. The test calls no
    // refresh after the save, so the page reloaded by itself.
    EXPECT_EQ(blocks[0].row, 14);
    EXPECT_EQ(blocks[0].column, 2);
    EXPECT_EQ(view.list->model()->rowCount(), 1);
    EXPECT_TRUE(prompts.calls().empty());  // a save that succeeds says nothing
}

TEST_F(TimetablePageTest, DeactivatingAsksAndTheSessionLeavesGridAndList) {
    struct Case {
        bool selected, yes;
        bool gone;
        int questions;
    };
    // In turn: nothing selected, so no question; a question answered no, which changes nothing; a
    // question answered yes, which removes the session.
    const Case cases[] = {{false, true, false, 0}, {true, false, false, 1}, {true, true, true, 1}};
    // Each case takes its own hour and group, because the sessions of the first two cases stay
    // active in the same room on the same day and would overlap the next one.
    int hour = 17;
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        const Id g = new_group(QStringLiteral("T%1").arg(hour));
        const Id session = add_session(g, salle, 5, QTime(hour, 0), QTime(hour + 1, 0));
        ++hour;
        auto ctx = context(kAttendancePermissions);
        TimetablePage page(ctx);
        const TimetableView view(page);
        page.refresh();
        if (c.selected) view.list->select_id(session);
        // An answer is prepared even when nothing is selected; the counts below show that no
        // question used it.
        prompts.answer_confirm(c.yes);
        view.btn_deactivate->click();
        EXPECT_EQ(prompts.count(PromptKind::Confirm), c.questions);
        EXPECT_EQ(prompts.calls().size(), static_cast<std::size_t>(c.questions));  // no other message
        const auto shown = shown_sessions(view.grid);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), session), c.gone ? 0 : 1);
        // The row can still be read after a deactivation: the session is switched off, not
        // deleted.
        EXPECT_EQ(row<models::Seance>(session).actif, !c.gone);
    }
}

TEST_F(TimetablePageTest, WithoutTheRightTheButtonsAreDisabledAndDoubleClickOpensNothing) {
    ScriptedPrompts prompts;
    // These rights let the page show its sessions but not change them.
    auto ctx = context({"emplois.voir", "presences.voir"});
    TimetablePage page(ctx);
    const TimetableView view(page);
    page.refresh();
    for (QPushButton* b : {view.btn_new, view.btn_edit, view.btn_occurrence, view.btn_deactivate}) {
        EXPECT_FALSE(b->isEnabled());
        // Disabled buttons stay in place. isVisibleTo() is asked because the page itself is never
        // shown here, so isVisible() would be false for each button.
        EXPECT_TRUE(b->isVisibleTo(&page));
    }
    ModalGuard guard;
    // Calls the page's handler directly, since the double click is a second way to the form that
    // disabled buttons do not close.
    page.grid_double(2, 0);  // the fixture's Monday 09:00
    settle();
    EXPECT_EQ(guard.opened, 0);
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(TimetablePageTest, DoubleClickOnASharedBlockAsksWhichSessionToOpen) {
    ScriptedPrompts prompts;
    // 10:00-11:00 overlaps the fixture's 09:00-10:30, so both share the block at row 2, column 0.
    // The fixture's session starts first, which puts the new one at labels[1].
    const Id second = add_session(new_group("Bennani"), room("Salle 2"), 1, QTime(10, 0), QTime(11, 0));
    auto ctx = context(kAttendancePermissions);
    TimetablePage page(ctx);
    const TimetableView view(page);
    page.refresh();
    const QStringList labels = view.grid->item(2, 0)->data(ui::timetable::LABELS_ROLE).toStringList();
    ASSERT_EQ(labels.size(), 2);
    // Prepared before the double click, because the question is asked while grid_double() is
    // running.
    prompts.answer_item(labels[1]);
    std::optional<Id> opened;
    when_modal([&](QWidget* w) {
        auto* form = qobject_cast<SessionForm*>(w);
        ASSERT_NE(form, nullptr);
        opened = form->session_id();
        EXPECT_EQ(form->windowTitle(), i18n::tr("timetable.edit"));
        // Closes the form without saving, which lets grid_double() return.
        form->reject();
    });
    page.grid_double(2, 0);
    // An empty optional never equals an id, so this also fails if no form was opened.
    EXPECT_EQ(opened, second);
    ASSERT_EQ(prompts.count(PromptKind::Item), 1);
    // The question must offer the labels stored in the cell, in the same order, so that the answer
    // leads back to the right session.
    EXPECT_EQ(prompts.calls(PromptKind::Item)[0].items, labels);
}

}  // namespace
}  // namespace darsova::testing
