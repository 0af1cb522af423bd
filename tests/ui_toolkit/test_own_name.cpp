// A widget painted by the theme's name (several of a page may share it) found by a name of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/theme.h"
#include "support/screens/named_child.h"
#include "toolkit_support.h"

namespace darsova::testing {
namespace {

using ui::components::children_named;
using ui::components::own_name;

class OwnName : public ::testing::Test {
  protected:
    void SetUp() override { ui::theme::apply_theme(*qApp); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(OwnName, TheThemesLookStaysAndTheOwnNameFindsTheOneWidget) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* save = ui::components::primary_button(QStringLiteral("Enregistrer"));
    auto* create = own_name(ui::components::primary_button(QStringLiteral("Nouveau")), "students_new");
    layout->addWidget(save);
    layout->addWidget(create);
    page.ensurePolished();
    create->ensurePolished();

    EXPECT_EQ(create->objectName(), QStringLiteral("Primary"));
    EXPECT_EQ(create->palette().color(QPalette::ButtonText), QColor(Qt::white)) << "painted as the theme's";
    EXPECT_EQ(child<QPushButton>(page, "students_new"), create);
    EXPECT_EQ(children_named<QPushButton>(page, QStringLiteral("Primary")),
              (QList<QPushButton*>{save, create}));
    EXPECT_TRUE(children_named<QLabel>(page, QStringLiteral("students_new")).isEmpty())
        << "of its own type only";
}

// A name one widget bears as its object name and another as its own is borne twice: a test finding
// it by that name is told so rather than handed either.
TEST_F(OwnName, ANameBorneAsObjectNameAndAsOwnNameIsBorneTwice) {
    QWidget page;
    auto* plain = ui::components::named(new QLabel(&page), "parents_name");
    auto* titled = own_name(ui::components::named(new QLabel(&page), "SectionTitle"), "parents_name");
    EXPECT_EQ(children_named<QLabel>(page, QStringLiteral("parents_name")), (QList<QLabel*>{plain, titled}));
}

}  // namespace
}  // namespace darsova::testing
