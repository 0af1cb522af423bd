// A save in a dialog over a page of the window, then back on the page: the page is read once,
// whether the window becomes active again before the page says that it changed something or after.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "darsova/services/students/students.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/parents/parent_form.h"
#include "darsova/ui/modules/parents/parents_page.h"
#include "shell_support.h"
#include "support/statement_count.h"
#include "ui_registrations/parent_form_view.h"
#include "ui_registrations/parents_view.h"

namespace darsova::testing {
namespace {

class FrameReloadTest : public ShellDatabaseTest {};

TEST_F(FrameReloadTest, ASaveInADialogReadsThePageOnce) {
    // Writes check the signed-in account: it is stored.
    ASSERT_EQ(add_user(QStringLiteral("amina"), QStringLiteral("bonjour-123")), unstored_actor({}).id);
    const services::Actor actor = unstored_actor(every_permission());
    const std::int64_t guardian = write([&](db::Session& s) {
        services::students::ParentData p;
        p.nom = std::optional<QString>(QStringLiteral("Alaoui"));
        p.prenom = std::optional<QString>(QStringLiteral("Karim"));
        p.telephone = std::optional<QString>(QStringLiteral("0600000000"));
        return services::students::create_parent(s, actor, p).id;
    });

    struct Case {
        const char* order;
        bool back_before_announced;  // the window is active again before the dialog's exec returns
    } cases[] = {{"announced, then back on the window", false}, {"back on the window, then announced", true}};
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ui::components::ScriptedPrompts prompts;
        ui::MainWindow w(ui::components::AppContext{actor, std::nullopt});
        w.show();
        QApplication::setActiveWindow(&w);
        settle();
        w.go_to(QStringLiteral("parents"));
        auto* page = dynamic_cast<ui::parents::ParentsPage*>(w.built_page(QStringLiteral("parents")));
        ASSERT_TRUE(page);
        parents_view(*page).table->select_id(guardian);
        const auto one_read = statements_traced([&] { page->refresh(); });
        ASSERT_FALSE(one_read.empty());

        const QString name = QStringLiteral("Amrani%1").arg(++saved);
        when_modal([&](QWidget* dialog) {
            auto* form = qobject_cast<ui::parents::ParentForm*>(dialog);
            ASSERT_TRUE(form);
            QApplication::setActiveWindow(form);
            const auto f = parent_form_view(*form);
            f.field(QStringLiteral("nom"))->setText(name);
            f.save_button->click();
            if (c.back_before_announced) {
                QApplication::setActiveWindow(&w);
                settle();
            }
        });
        const auto flow = statements_traced([&] {
            parents_view(*page).btn_edit->click();
            QApplication::setActiveWindow(&w);
            settle();
        });
        EXPECT_EQ(runs_of(flow, one_read), 1);
        EXPECT_EQ(parents_view(*page).name_lbl->text(),
                  name + QStringLiteral(" Karim"));  // the read after the save
        EXPECT_EQ(prompts.calls().size(), 0u);
        w.close();
    }
}

}  // namespace
}  // namespace darsova::testing
