#include "support/test_database.h"

#include <QDir>

#include "darsova/config.h"
#include "darsova/database/engine.h"
#include "support/template_database.h"

namespace darsova::testing {

TempDataDir::TempDataDir() {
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

}  // namespace darsova::testing

#include "darsova/database/models/admin.h"

namespace darsova::testing {

services::Actor make_actor(db::Session& s, const std::set<QString>& permissions, const QString& username) {
    models::Utilisateur u;
    u.nom_complet = QStringLiteral("Utilisateur de test");
    u.nom_utilisateur = username;
    u.mot_de_passe_hash = QStringLiteral("pbkdf2_sha256$1$c2Vs$a2V5");
    u.role_id = s.scalar<long long>("SELECT id FROM \"ROLES\" WHERE code = 'ADMIN'").value_or(0);
    db::insert(s, u);
    services::Actor a;
    a.id = u.id;
    a.username = username;
    a.full_name = u.nom_complet;
    a.role_code = QStringLiteral("TEST");
    a.permissions = permissions;
    return a;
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
