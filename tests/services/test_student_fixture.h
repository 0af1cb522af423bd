#pragma once
// A database (without the proposed curriculum) with a signed-in user holding every permission of
// the student and parent records, and small builders shared by the student, parent and save
// tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <set>
#include <utility>
#include <vector>

#include "darsova/database/models/admin.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/students/students.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova::testing::students {

using Id = std::int64_t;
namespace stu = services::students;

inline const std::set<QString> kRecordPermissions = {"eleves.creer", "eleves.modifier", "eleves.archiver",
                                                     "parents.creer", "parents.modifier"};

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

// The parameters of an error as name=text pairs.
inline std::vector<std::pair<QString, QString>> param_texts(const darsova::BusinessError& e) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [name, value] : e.params()) out.emplace_back(name, value.text());
    return out;
}

// A student data map with the three fields every save needs.
inline stu::StudentData student(const QString& nom = "Alaoui", const QString& prenom = "Sara",
                                const QString& sexe = "F") {
    stu::StudentData d;
    d.nom = nom;
    d.prenom = prenom;
    d.sexe = sexe;
    return d;
}

inline stu::ParentData parent(const QString& nom, const QString& prenom, const QString& telephone,
                              const std::optional<QString>& cin = std::nullopt) {
    stu::ParentData d;
    d.nom = std::optional<QString>(nom);
    d.prenom = std::optional<QString>(prenom);
    d.telephone = std::optional<QString>(telephone);
    if (cin) d.cin = cin;
    return d;
}

class RecordsTest : public DatabaseTest {
  protected:
    void SetUp() override {
        with_curriculum_ = false;
        DatabaseTest::SetUp();
        actor = actor_with(kRecordPermissions);
    }

    // An actor of a real user holding exactly these codes.
    services::Actor actor_with(const std::set<QString>& permissions) {
        return write([&](db::Session& s) { return testing::actor_with(s, permissions); });
    }

    // Every audit record, oldest first, as (action, entity) pairs, and the records of one entity.
    std::vector<std::pair<QString, QString>> trail() {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& r :
             read([](db::Session& s) { return db::select<models::JournalAudit>(s, "ORDER BY id"); }))
            out.emplace_back(r.action, r.entite);
        return out;
    }
    std::vector<models::JournalAudit> journal(const QString& entity) {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(s, "WHERE entite = ? ORDER BY id", entity);
        });
    }
    long long count(const char* table) {
        return read([&](db::Session& s) {
            return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
        });
    }
    template <class M>
    M row(Id id) {
        return read([&](db::Session& s) { return db::get<M>(s, id); });
    }

    Id create(const stu::StudentData& data) {
        return write([&](db::Session& s) { return stu::create_student(s, actor, data).id; });
    }
    Id create_parent(const stu::ParentData& data) {
        return write([&](db::Session& s) { return stu::create_parent(s, actor, data).id; });
    }
    Id district(const QString& fr, const QString& ar, bool active = true) {
        return write([&](db::Session& s) {
            models::Quartier q;
            q.nom_fr = fr;
            q.nom_ar = ar;
            q.actif = active;
            db::insert(s, q);
            return q.id;
        });
    }
    // A school year, written directly.
    Id year() {
        return write([&](db::Session& s) {
            models::AnneeScolaire y;
            y.libelle = QStringLiteral("2024-2025");
            y.date_debut = QDate(2024, 9, 1);
            y.date_fin = QDate(2025, 6, 30);
            db::insert(s, y);
            return y.id;
        });
    }

    services::Actor actor;

  private:
};

}  // namespace darsova::testing::students
