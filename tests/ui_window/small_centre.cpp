/*
 * Fills a database with a small school in mid-year by calling the services as the administrator,
 * in the order the records need each other: year and settings, rooms, teachers and groups, then
 * students, transport, staff and one evaluation. The ids returned by one step are kept in local
 * vectors and feed the next. Levels and subjects are not created but read, so the database must
 * already hold them. Each write block is a session scope of its own.
 */
#include "small_centre.h"

#include <QDate>
#include <QString>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/foundation/decimal.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/registrations/enrolments.h"
#include "darsova/services/settings/settings.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/students/students.h"
#include "darsova/services/transport/groups.h"
#include "darsova/services/transport/registrations.h"
#include "darsova/services/transport/vehicles.h"

namespace darsova::testing::window_ui {

namespace {

using Id = std::int64_t;
namespace ped = services::pedagogy;
namespace rs = services::registrations;
namespace stu = services::students;
namespace ts = services::transport;

constexpr int kStudents = 32;
const char* const FAMILIES[] = {
    "Alaoui",   "Benabdeljalil El Idrissi", "Chraibi", "Daoudi", "El Fassi", "Benkirane",
    "Mernissi", "Ouazzani Touhami"};
const char* const FIRST_NAMES[] = {"Mohammed Amine", "Fatima Zahra", "Yassine",
                                   "Salma",          "Abdelhamid",   "Imane"};

// Hands back by value whatever the function returns, which is how ids leave the session scope that
// produced them.
template <class Fn>
auto write(Fn&& fn) {
    return db::session_scope(db::Write, std::forward<Fn>(fn));
}

}  // namespace

void build_small_centre(const services::Actor& admin) {
    // Counted from today, so the year is always under way: on 15 October it starts on 15 July and
    // ends ten months later, on 15 May. Fixed dates would make the enrolments drift into the past.
    const QDate start = QDate::currentDate().addMonths(-3);
    const Id year = write([&](db::Session& s) {
        const auto y =
            ped::save_school_year(s, admin, QStringLiteral("%1-%2").arg(start.year()).arg(start.year() + 1),
                                  start, start.addMonths(10), 5, Money(100));
        ped::set_active_year(s, admin, y.id);
        services::settings::save_transport_choice(s, admin, true);
        // Every category is switched on here because one member of each is saved at the end.
        std::vector<std::pair<QString, bool>> presence;
        for (const char* code : services::staff::STAFF_CATEGORIES)
            presence.emplace_back(QString::fromLatin1(code), true);
        services::settings::save_staff_presence(s, admin, presence);
        return y.id;
    });
    std::vector<Id> levels, subjects;
    db::session_scope(db::Read, [&](db::Session& s) {
        // Takes at most three levels in their set order, with the id settling ties. The first one
        // is where all the students are enrolled.
        s.each("SELECT id FROM \"NIVEAUX\" ORDER BY ordre, id LIMIT 3",
               [&](const db::Statement& st) { levels.push_back(st.column_int64(0)); });
        s.each("SELECT id FROM \"MATIERES\" ORDER BY id",
               [&](const db::Statement& st) { subjects.push_back(st.column_int64(0)); });
    });
    std::vector<Id> groups;
    write([&](db::Session& s) {
        std::vector<Id> rooms;
        for (int r = 0; r < 4; ++r)
            rooms.push_back(ped::save_room(s, admin, QStringLiteral("Salle %1").arg(101 + r), 40).id);
        for (const Id level : levels) {
            std::vector<ped::SubjectLevelEntry> entries;
            for (const Id subject : subjects) entries.push_back({subject, Money(250), 40});
            ped::set_subject_levels(s, admin, level, entries);
        }
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            ped::TeacherData t;
            t.nom = QString::fromUtf8(FAMILIES[k % std::size(FAMILIES)]);
            t.prenom = QString::fromUtf8(FIRST_NAMES[k % std::size(FIRST_NAMES)]);
            t.telephone = QStringLiteral("0661%1").arg(100000 + static_cast<int>(k));
            const Id teacher = ped::save_teacher(s, admin, t, {subjects[k]}, levels).id;
            // Levels turn inside subjects, so with three levels groups[0] to groups[2] belong to
            // the first subject and groups[3] opens the second, again at the first level. The
            // student enrolment below relies on this layout.
            for (const Id level : levels) {
                ped::NewGroupOptions options;
                // groups grows by one at each turn, so it serves as the counter: groups 0 to 3
                // take the four rooms and group 4 returns to the first.
                options.salle_id = rooms[groups.size() % rooms.size()];
                groups.push_back(
                    ped::create_group(s, admin, year, level, subjects[k], teacher, 40, options).id);
            }
        }
    });
    const Id vehicle = write([&](db::Session& s) {
        ts::VehicleData v;
        v.immatriculation = QStringLiteral("12345-A-6");
        v.places_autorisees = 30;
        v.marque = QStringLiteral("Marque");
        v.type_vehicule = QStringLiteral("Minibus");
        return ts::save_vehicle(s, admin, v).id;
    });
    (void)vehicle;
    std::vector<Id> students;
    for (int i = 0; i < kStudents; ++i) {
        stu::StudentData d;
        // Eight family names and six first names give 24 different pairs, so students 24 to 31
        // repeat the full names of students 0 to 7.
        d.nom = QString::fromUtf8(FAMILIES[i % std::size(FAMILIES)]);
        d.prenom = QString::fromUtf8(FIRST_NAMES[i % std::size(FIRST_NAMES)]);
        // Even places in FIRST_NAMES are men's names and odd ones women's, and there are six, so
        // the parity of i fits the name. An odd number of names, or another order, would break the
        // match.
        d.sexe = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
        // The day stops at 28, so it is valid in each month. It also separates students with the
        // same name: student 0 is born on 1 January and student 24 on 25 January.
        d.date_naissance = std::optional<QDate>(QDate(2015, 1 + i % 12, 1 + i % 28));
        d.telephone = std::optional<QString>(QStringLiteral("0662%1").arg(200000 + i));
        d.quartier_nom = std::optional<QString>(QStringLiteral("Hay Mohammadi"));
        stu::ParentRow parent;
        parent.parent.nom = std::optional<QString>(*d.nom);
        parent.parent.prenom = std::optional<QString>(QStringLiteral("Abdelkader"));
        // Halving i gives two neighbours the same parent number: students 0 and 1 get BK330000,
        // students 2 and 3 get BK330001. The telephone follows the same rule.
        parent.parent.cin = std::optional<QString>(QStringLiteral("BK%1").arg(330000 + i / 2));
        parent.parent.telephone = std::optional<QString>(QStringLiteral("0663%1").arg(300000 + i / 2));
        parent.parent.profession = std::optional<QString>(QStringLiteral("Employé de banque"));
        parent.relation = QStringLiteral("PERE");
        parent.financial = parent.main_contact = true;
        write([&](db::Session& s) {
            const Id e = stu::save_student_with_parents(s, admin, d, {parent}).id;
            rs::EnrollOptions o;
            o.start = start;
            // Both groups must be at levels[0], which holds for groups[3] only when exactly three
            // levels were read; at least two subjects are needed for it to exist.
            rs::enroll(s, admin, e, year, levels[0], {groups[0], groups[3]}, o);
            students.push_back(e);
        });
    }
    write([&](db::Session& s) {
        const Id district =
            s.scalar<long long>("SELECT id FROM \"QUARTIERS\" ORDER BY id LIMIT 1").value_or(0);
        const Id group = ts::save_transport_group(s, admin, district, 30, Money(250)).id;
        // Only the first six students use the transport, so the centre has students with it and
        // without it; kStudents may not fall below six.
        for (int i = 0; i < 6; ++i) {
            ts::EnrollOptions o;
            o.start = start;
            ts::enroll_transport(s, admin, students[static_cast<std::size_t>(i)], year, group,
                                 QString::fromLatin1(ts::TRIP_TYPES[0]), o);
        }
        for (const char* code : services::staff::STAFF_CATEGORIES) {
            services::staff::StaffData p;
            p.categorie = QString::fromLatin1(code);
            p.nom = QStringLiteral("Benabdeljalil");
            p.prenom = QStringLiteral("Abdelhamid");
            p.salaire_mensuel = Money(3200);
            services::staff::save_staff(s, admin, p);
        }
        // The title is long and has accents and a dash. Thirty days after a start three months ago
        // is already past, so the evaluation lies behind today.
        services::assessments::save_evaluation(
            s, admin, groups[0], QStringLiteral("Contrôle continu du premier trimestre — Groupe A"),
            start.addDays(30));
    });
}

}  // namespace darsova::testing::window_ui
