#include "groups_support.h"

#include <QApplication>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"

namespace darsova::testing::groups_ui {

void GroupsScreenTest::SetUpTestSuite() {
    // The folder's program registers its application once; without it (these tests alone) one is
    // made here, for the whole run.
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_ui_transport";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
    i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
    i18n::set_language(QStringLiteral("fr"));
}

void GroupsScreenTest::rename(const QString& from, const QString& to) {
    sql(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to));
}

void GroupsScreenTest::sql(const QString& statement) {
    write([&](db::Session& s) { s.exec(statement.toStdString()); });
}

}  // namespace darsova::testing::groups_ui
