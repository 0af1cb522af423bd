/*
 * Gives each database test a folder and an engine of its own. Setup creates the folder first,
 * since that redirects DARSOVA_DATA_DIR and yields the path the process-wide engine is then opened
 * on. Teardown goes the other way: the engine is disposed of before the folder is deleted and the
 * variable put back.
 */
#include "support/test_database.h"

#include <QDir>

#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "support/template_database.h"

namespace darsova::testing {

TempDataDir::TempDataDir() {
    // qgetenv returns an empty array for an unset variable as for an empty one, so this flag
    // decides whether the destructor sets or unsets it.
    had_previous_ = qEnvironmentVariableIsSet("DARSOVA_DATA_DIR");
    previous_ = qgetenv("DARSOVA_DATA_DIR");
    qputenv("DARSOVA_DATA_DIR", dir_.path().toUtf8());
}

TempDataDir::~TempDataDir() {
    if (had_previous_)
        qputenv("DARSOVA_DATA_DIR", previous_);
    else
        qunsetenv("DARSOVA_DATA_DIR");
}

QString TempDataDir::db_path() const {
    return QDir(dir_.path()).filePath(QStringLiteral("darsova.db"));
}

QString TempDataDir::url() const {
    return QStringLiteral("sqlite:///") + db_path();
}

void DatabaseTest::SetUp() {
    data_ = std::make_unique<TempDataDir>();
    // The state that a start-up's bootstrap leaves, copied from the binary's template.
    copy_template_database(with_curriculum_, data_->db_path());
    db::init_engine(data_->url());
}

void DatabaseTest::TearDown() {
    // Close the pooled connections before the folder goes away.
    db::get_engine().dispose();
    data_.reset();
}

void BareEngineTest::SetUp() {
    data_ = std::make_unique<TempDataDir>();
    db::init_engine(data_->url());
    db::session_scope(db::Write,
                      [](db::Session& s) { s.exec("CREATE TABLE t (v INTEGER NOT NULL UNIQUE)"); });
}

void BareEngineTest::TearDown() {
    db::get_engine().dispose();
    data_.reset();
}

}  // namespace darsova::testing
