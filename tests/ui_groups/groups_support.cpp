#include "groups_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <memory>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy_service.h"

namespace darsova::testing::groups_ui {

namespace {

namespace ps = services::pedagogy_service;

class GroupsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_ui_groups";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        i18n::set_catalog_dir(config::resource_dir() + QStringLiteral("/i18n"));
        i18n::set_language(QStringLiteral("fr"));
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new GroupsEnvironment);

}  // namespace

std::set<QString> every_permission() {
    std::set<QString> out;
    for (const auto& p : services::security::PERMISSIONS()) out.insert(p.code);
    return out;
}

std::set<QString> every_permission_but(const std::set<QString>& left_out) {
    auto out = every_permission();
    for (const auto& p : left_out) out.erase(p);
    return out;
}

void GroupScreenTest::SetUp() {
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext GroupScreenTest::context(const std::set<QString>& permissions) {
    const QString name = QStringLiteral("user%1").arg(++users_);
    return {write([&](db::Session& s) { return make_actor(s, permissions, name); }), std::nullopt};
}

std::int64_t GroupScreenTest::add_year(const QString& label, const QDate& start) {
    return write(
        [&](db::Session& s) { return ps::save_school_year(s, admin, label, start, start.addMonths(10)).id; });
}

std::int64_t GroupScreenTest::add_cycle(const QString& code) {
    return write([&](db::Session& s) { return ps::save_cycle(s, admin, code, code, code).id; });
}

std::int64_t GroupScreenTest::add_level(std::int64_t cycle, const QString& code, int order) {
    return write([&](db::Session& s) {
        return ps::save_level(s, admin, cycle, code, code + QStringLiteral(" fr"),
                              code + QStringLiteral(" ar"), order)
            .id;
    });
}

std::int64_t GroupScreenTest::add_subject(const QString& fr, const QString& abbreviation) {
    return write([&](db::Session& s) { return ps::save_subject(s, admin, fr, fr, abbreviation).id; });
}

std::int64_t GroupScreenTest::add_pairing(std::int64_t subject, std::int64_t level, const Decimal& fee,
                                          long long capacity, bool active) {
    return write([&](db::Session& s) {
        models::MatiereNiveau p;
        p.matiere_id = subject;
        p.niveau_id = level;
        p.tarif_mensuel = fee;
        p.capacite_defaut = capacity;
        p.actif = active;
        db::insert(s, p);
        return p.id;
    });
}

long long GroupScreenTest::count(const QString& sql) {
    return read([&](db::Session& s) { return s.scalar<long long>(sql.toStdString()).value_or(0); });
}

void when_modal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

}  // namespace darsova::testing::groups_ui
