#pragma once
// A database with a signed-in user and small builders for the school structure (years, levels,
// subjects, pairings, rooms, teachers, groups, students), shared by the pedagogy, group and
// timetable tests. The proposed curriculum is left out so that tests create exactly what they use.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <set>
#include <vector>

#include "darsova/database/models.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/pedagogy/groups.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/timetable.h"
#include "darsova/services/security/access_control.h"
#include "support/actors.h"
#include "support/money_text.h"
#include "support/test_database.h"

namespace darsova::testing {

using Id = std::int64_t;

// Every permission the services of the school structure demand.
inline const std::set<QString> kStructurePermissions = {
    "pedagogie.gerer", "parametres.gerer", "inscriptions.creer", "enseignants.gerer",
    "groupes.gerer",   "groupes.capacite", "finances.tarifs",    "emplois.gerer"};

// The business error that fn raises (a failed expectation when it raises none).
template <class Fn>
darsova::BusinessError business_error(Fn&& fn) {
    try {
        fn();
    } catch (const darsova::BusinessError& e) {
        return e;
    }
    ADD_FAILURE() << "expected a business error";
    return darsova::BusinessError("<none>");
}

// The parameters of an error as name=text pairs, for whole comparisons.
inline std::vector<std::pair<QString, QString>> param_texts(const darsova::BusinessError& e) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [name, value] : e.params()) out.emplace_back(name, value.text());
    return out;
}

class StructureTest : public DatabaseTest {
  protected:
    void SetUp() override {
        with_curriculum_ = false;
        DatabaseTest::SetUp();
        actor = actor_with(kStructurePermissions);
    }

    // An actor of a real user (the journal refers to users) holding exactly these codes.
    services::Actor actor_with(const std::set<QString>& permissions) {
        return write([&](db::Session& s) { return testing::actor_with(s, permissions); });
    }

    // The audit records of one entity, oldest first.
    std::vector<models::JournalAudit> journal(const QString& entity) {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(s, "WHERE entite = ? ORDER BY id", entity);
        });
    }
    std::vector<QString> actions(const QString& entity) {
        std::vector<QString> out;
        for (const auto& row : journal(entity)) out.push_back(row.action);
        return out;
    }

    template <class M>
    M row(Id id) {
        return read([&](db::Session& s) { return db::get<M>(s, id); });
    }

    // ---- Builders (through the services, with every permission) ------------------------------

    Id year(const QString& label = "2024-2025", const QDate& start = QDate(2024, 9, 1),
            const QDate& end = QDate(2025, 6, 30)) {
        return write([&](db::Session& s) {
            return services::pedagogy::save_school_year(s, actor, label, start, end).id;
        });
    }
    Id level(const QString& code = "1AC") {
        return write([&](db::Session& s) {
            const auto cycle = db::select_one<models::Cycle>(s, "WHERE code = 'COL'");
            const Id cycle_id =
                cycle ? cycle->id : services::pedagogy::save_cycle(s, actor, "COL", "Collège", "إعدادي").id;
            return services::pedagogy::save_level(s, actor, cycle_id, code, "Niveau " + code, "مستوى").id;
        });
    }
    Id subject(const QString& fr = "Mathématiques", const QString& abbreviation = "Math") {
        return write([&](db::Session& s) {
            return services::pedagogy::save_subject(s, actor, fr, "رياضيات", abbreviation).id;
        });
    }
    // Pairs the subjects with the level (replacing the level's list), each at this fee.
    void pair(Id level_id, const std::vector<Id>& subject_ids, const QString& fee = "150") {
        write([&](db::Session& s) {
            std::vector<services::pedagogy::SubjectLevelEntry> entries;
            for (const Id id : subject_ids) entries.push_back({id, money_of(fee), 20});
            services::pedagogy::set_subject_levels(s, actor, level_id, entries);
        });
    }
    Id teacher(const QString& nom = "kéltis", const QString& status = "ACTIF") {
        return write([&](db::Session& s) {
            services::pedagogy::TeacherData data;
            data.nom = nom;
            data.prenom = QStringLiteral("Ilan");
            data.telephone = QStringLiteral("0600000000");
            data.statut = status;
            return services::pedagogy::save_teacher(s, actor, data, {}, {}).id;
        });
    }
    Id room(const QString& name = "Salle 1") {
        return write([&](db::Session& s) { return services::pedagogy::save_room(s, actor, name, 30).id; });
    }
    Id group(Id year_id, Id level_id, Id subject_id, Id teacher_id, double capacity = 20,
             const services::pedagogy::NewGroupOptions& options = {}) {
        return write([&](db::Session& s) {
            return services::pedagogy::create_group(s, actor, year_id, level_id, subject_id, teacher_id,
                                                    capacity, options)
                .id;
        });
    }
    Id student() {
        return write([&](db::Session& s) {
            models::Eleve e;
            e.code = QStringLiteral("EL-%1").arg(++students_, 6, 10, QLatin1Char('0'));
            e.nom = QStringLiteral("Eleve");
            e.prenom = QString::number(students_);
            e.sexe = QStringLiteral("F");
            db::insert(s, e);
            return e.id;
        });
    }
    // A group registration written directly (the registration service is another module's).
    Id enrol(Id group_id, const QString& status = "ACTIVE") {
        const Id eleve_id = student();
        return write([&](db::Session& s) {
            const auto g = db::get<models::GroupeScolaire>(s, group_id);
            models::InscriptionAnnuelle ia;
            ia.eleve_id = eleve_id;
            ia.annee_id = g.annee_id;
            ia.niveau_id = g.niveau_id;
            ia.date_inscription = QDate(2024, 9, 10);
            db::insert(s, ia);
            models::InscriptionGroupe ig;
            ig.inscription_annuelle_id = ia.id;
            ig.eleve_id = eleve_id;
            ig.groupe_id = group_id;
            ig.nom_groupe_inscription = g.nom_affiche;
            ig.date_debut = QDate(2024, 9, 10);
            ig.tarif_mensuel = g.tarif_mensuel;
            ig.statut = status;
            db::insert(s, ig);
            return ig.id;
        });
    }

    services::Actor actor;

  private:
    int students_ = 0;
};

}  // namespace darsova::testing
