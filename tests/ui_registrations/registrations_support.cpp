/*
 * Puts a small school into the test database and gives the screen tests short ways to add to it.
 * SetUp stores the ids of the year, levels, subjects and teacher in members, and add_group, enrol
 * and context read them later, so these helpers work only after SetUp. Each helper makes its own
 * write call, so its rows are there for whatever screen is built next.
 */
#include "registrations_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "darsova/config.h"
#include "darsova/database/base.h"
#include "darsova/database/models/students.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/registrations/enrolments.h"
#include "support/actors.h"
#include "support/money_text.h"

namespace darsova::testing {

namespace {

namespace ped = services::pedagogy;

// Kept for the call in its initialiser; nothing reads the pointer, hence maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_registrations");

}  // namespace

void RegistrationScreenTest::SetUp() {
    // Cleared before the base SetUp runs, so that the flag is already in place when the base
    // prepares the database.
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    // Stored in a write of its own first, because the service calls below all act as this user.
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
    write([&](db::Session& s) {
        year = ped::save_school_year(s, admin, "2024-2025", QDate(2024, 9, 1), QDate(2025, 6, 30), 5, Money())
                   .id;
        const Id cycle = ped::save_cycle(s, admin, "COL", "Collège", "إعدادي").id;
        level_a = ped::save_level(s, admin, cycle, "1AC", "Première", "الأولى").id;
        level_b = ped::save_level(s, admin, cycle, "2AC", "Deuxième", "الثانية", 1).id;
        math = ped::save_subject(s, admin, "Mathématiques", "رياضيات", "Math").id;
        phys = ped::save_subject(s, admin, "Physique", "فيزياء", "Phys").id;
        // Both levels get both subjects, so a test can change level and keep the same subject
        // ticked.
        for (const Id n : {level_a, level_b})
            ped::set_subject_levels(s, admin, n, {{math, money_of("300"), 20}, {phys, money_of("200"), 20}});
        ped::TeacherData t;
        t.nom = QStringLiteral("Bennani");
        t.prenom = QStringLiteral("Ilan");
        t.telephone = QStringLiteral("0600000000");
        teacher = ped::save_teacher(s, admin, t, {}, {}).id;
    });
}

ui::components::AppContext RegistrationScreenTest::context(const std::set<QString>& permissions) {
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), year};
}

RegistrationScreenTest::Id RegistrationScreenTest::add_group(Id level_id, Id subject_id, int capacity,
                                                             const QString& fee) {
    services::pedagogy::NewGroupOptions o;
    o.tarif = optional_money_of(fee);
    return write([&](db::Session& s) {
        return services::pedagogy::create_group(s, admin, year, level_id, subject_id, teacher, capacity, o)
            .id;
    });
}

RegistrationScreenTest::Id RegistrationScreenTest::add_student(const QString& nom, const QString& prenom) {
    return write([&](db::Session& s) {
        models::Eleve e;
        // The counter goes up before use and is padded to six digits: EL-000001, then EL-000002.
        e.code = QStringLiteral("EL-%1").arg(++students_, 6, 10, QLatin1Char('0'));
        e.nom = nom;
        e.prenom = prenom;
        e.sexe = QStringLiteral("F");
        // A direct insert, without the student service; the id is read from the model afterwards.
        db::insert(s, e);
        return e.id;
    });
}

void RegistrationScreenTest::enrol(Id eleve_id, Id level_id, const std::vector<Id>& groups) {
    write([&](db::Session& s) {
        services::registrations::EnrollOptions o;
        o.start = QDate(2024, 9, 15);
        services::registrations::enroll(s, admin, eleve_id, year, level_id, groups, o);
    });
}

long long RegistrationScreenTest::count(const std::string& sql) {
    // A query that yields no value counts as 0.
    return read([&](db::Session& s) { return s.scalar<long long>(sql).value_or(0); });
}

}  // namespace darsova::testing
