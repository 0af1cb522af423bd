/*
 * Prepares the application and the database for the teacher screens' tests, then gives them short
 * ways to store and read back what a screen works on. SetUp creates the admin actor, and the
 * helpers that save through the services act in its name, so they can be called only after it.
 * Each access goes through the fixture's write() or read().
 */
#include "teachers_support.h"

#include "darsova/database/base.h"
#include "darsova/database/models/teacher_payroll.h"
#include "darsova/foundation/decimal.h"
#include "support/actors.h"

namespace darsova::testing::teachers_ui {

namespace {

namespace ped = services::pedagogy;

// Initialised at namespace scope for the effect of the call; the variable itself is not read,
// hence maybe_unused.
[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_teachers");

}  // namespace

void TeacherScreenTest::SetUp() {
    // Set before the base SetUp, which prepares the database. The admin is created after it, since
    // that needs the database.
    with_curriculum_ = false;
    DatabaseTest::SetUp();
    admin =
        write([](db::Session& s) { return make_actor(s, every_permission(), QStringLiteral("admin_test")); });
}

ui::components::AppContext TeacherScreenTest::context(const std::set<QString>& permissions) {
    // Makes a new actor at each call, so one test can hold contexts with different permissions.
    return {write([&](db::Session& s) { return numbered_actor(s, permissions); }), std::nullopt};
}

Id TeacherScreenTest::add_teacher(const QString& nom, const QString& prenom, ped::TeacherData extra,
                                  const std::vector<Id>& subjects, const std::vector<Id>& levels) {
    extra.nom = nom;
    extra.prenom = prenom;
    // A telephone is filled in only when the caller gave none.
    if (!extra.telephone) extra.telephone = QStringLiteral("0600000000");
    return write([&](db::Session& s) { return ped::save_teacher(s, admin, extra, subjects, levels).id; });
}

Id TeacherScreenTest::add_subject(const QString& fr, const QString& abbreviation, bool active) {
    return write([&](db::Session& s) {
        return ped::save_subject(s, admin, fr, fr, abbreviation, std::nullopt, active).id;
    });
}

Id TeacherScreenTest::add_level(const QString& code, int order, bool active) {
    return write([&](db::Session& s) {
        // Each level gets a cycle of its own: "N1" is stored under the cycle "N1-C".
        const Id cycle = ped::save_cycle(s, admin, code + QStringLiteral("-C"), code, code).id;
        return ped::save_level(s, admin, cycle, code, code + QStringLiteral(" fr"),
                               code + QStringLiteral(" ar"), order, std::nullopt, active)
            .id;
    });
}

void TeacherScreenTest::add_convention(Id teacher, const QString& mode, const QDate& start) {
    write([&](db::Session& s) {
        models::ConventionRemunerationEnseignant c;
        c.enseignant_id = teacher;
        c.mode = mode;
        // Only the amount that fits the mode is set: 10 for POURCENTAGE, 80 for HEURE, neither for
        // another mode.
        if (mode == QLatin1String("POURCENTAGE")) c.taux_pourcentage = Decimal(10);
        if (mode == QLatin1String("HEURE")) c.tarif_horaire = Money(80);
        c.date_debut = start;
        db::insert(s, c);
    });
}

models::Enseignant TeacherScreenTest::teacher(Id id) {
    return read([&](db::Session& s) { return db::get<models::Enseignant>(s, id); });
}

std::vector<Id> TeacherScreenTest::subject_links(Id t) {
    return read([&](db::Session& s) { return ped::teacher_subject_ids(s, t); });
}

std::vector<Id> TeacherScreenTest::level_links(Id t) {
    return read([&](db::Session& s) { return ped::teacher_level_ids(s, t); });
}

void TeacherScreenTest::exec(const char* sql) {
    write([&](db::Session& s) { s.exec(sql); });
}

}  // namespace darsova::testing::teachers_ui
