/*
 * Prepares the database for the student screen tests and reads results back from it. SetUp stores
 * the admin actor first, because the helpers that go through the services act as that user,
 * whatever permissions the screen under test was given. Districts are the exception and are
 * inserted directly as rows. The add helpers return the new id, which a test passes on to link or
 * student.
 */
#include "students_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "support/actors.h"

namespace darsova::testing {

namespace {

// Initialising this at namespace scope installs the offscreen application while the program
// starts, before a test body can create a widget. The pointer itself is not read again, hence
// maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_students");

}  // namespace

void StudentScreenTest::SetUp() {
    // The base fixture comes first, since storing the admin needs its database.
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext StudentScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

std::int64_t StudentScreenTest::add_district(const QString& fr, const QString& ar, bool active) {
    return write([&](db::Session& s) {
        models::Quartier q;
        q.nom_fr = fr;
        q.nom_ar = ar;
        q.actif = active;
        db::insert(s, q);
        // The id is read after the insert, which fills it in on the model.
        return q.id;
    });
}

std::int64_t StudentScreenTest::add_student(const QString& nom, const QString& prenom,
                                            services::students::StudentData extra) {
    // The two name arguments replace whatever extra holds for them. Its sex is kept when set and
    // becomes "M" otherwise, so a test that does not care about it can leave it out.
    extra.nom = nom;
    extra.prenom = prenom;
    if (!extra.sexe) extra.sexe = QStringLiteral("M");
    return write([&](db::Session& s) { return services::students::create_student(s, admin, extra).id; });
}

std::int64_t StudentScreenTest::add_parent(const QString& nom, const QString& prenom,
                                           const std::optional<QString>& cin, const QString& telephone) {
    services::students::ParentData p;
    p.nom = std::optional<QString>(nom);
    p.prenom = std::optional<QString>(prenom);
    p.cin = cin;
    p.telephone = std::optional<QString>(telephone);
    return write([&](db::Session& s) { return services::students::create_parent(s, admin, p).id; });
}

void StudentScreenTest::link(std::int64_t eleve, std::int64_t parent, const QString& relation,
                             bool main_contact, bool financial) {
    services::students::LinkFlags flags;
    flags.main_contact = main_contact;
    flags.financial = financial;
    write([&](db::Session& s) { services::students::link_parent(s, admin, eleve, parent, relation, flags); });
}

void StudentScreenTest::set_transport(bool on) {
    write([&](db::Session& s) { services::settings::save_transport_choice(s, admin, on); });
}

models::Eleve StudentScreenTest::student(std::int64_t id) {
    // Reads the stored row again, so a test checks what was saved and not what a screen still
    // holds.
    return read([&](db::Session& s) { return db::get<models::Eleve>(s, id); });
}

long long StudentScreenTest::count(const char* sql) {
    // A query that yields no value counts as 0.
    return read([&](db::Session& s) { return s.scalar<long long>(sql).value_or(0); });
}

}  // namespace darsova::testing
