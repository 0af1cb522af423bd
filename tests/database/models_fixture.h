#pragma once
// Shared fixture of the entity tests: each write runs in its own session, so that a row the
// database refuses rolls back alone and the test goes on with the rows already committed.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QTime>

#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "support/test_database.h"

namespace darsova::testing {

class ModelsTest : public DatabaseTest {
  protected:
    // An identifier that names no row of any table.
    static constexpr std::int64_t missing = 999999;

    // Runs fn(session) in its own write session: true when the database accepts it, false when a
    // constraint refuses it. Any other failure fails the test.
    template <class Fn>
    bool accepted(Fn&& fn) {
        try {
            write(std::forward<Fn>(fn));
            return true;
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.is_constraint()) << e.what();
            return false;
        }
    }

    // Inserts the row in its own session; true when the database accepts it.
    template <class E>
    bool insert_ok(E e) {
        return accepted([&](db::Session& s) { db::insert(s, e); });
    }

    // Inserts the row (which must be accepted) and returns it with its identifier.
    template <class E>
    E add(E e) {
        write([&](db::Session& s) { db::insert(s, e); });
        return e;
    }

    // The stored row, read back through the mapper.
    template <class E>
    E reload(std::int64_t id) {
        return read([&](db::Session& s) { return db::get<E>(s, id); });
    }

    // Number of rows of a table that satisfy a condition.
    long long count(const std::string& table, const std::string& where = "1") {
        return read([&](db::Session& s) {
            return s.scalar<long long>("SELECT COUNT(*) FROM \"" + table + "\" WHERE " + where).value_or(-1);
        });
    }

    // Minimal valid rows of the tables that others point to.
    models::Cycle cycle(const QString& code) {
        models::Cycle c;
        c.code = code;
        c.libelle_fr = c.libelle_ar = code;
        return add(c);
    }
    models::Niveau niveau(std::int64_t cycle_id, const QString& code) {
        models::Niveau n;
        n.cycle_id = cycle_id;
        n.code = code;
        n.libelle_fr = n.libelle_ar = code;
        return add(n);
    }
    models::Matiere matiere(const QString& abreviation) {
        models::Matiere m;
        m.abreviation = abreviation;
        m.libelle_fr = m.libelle_ar = abreviation;
        return add(m);
    }
    models::Salle salle(const QString& nom) {
        models::Salle r;
        r.nom = nom;
        return add(r);
    }
    models::Enseignant enseignant(const QString& code, const QString& nom = QStringLiteral("Bennani")) {
        models::Enseignant t;
        t.code = code;
        t.nom = t.nom_latin = nom;
        t.prenom = QStringLiteral("Karim");
        return add(t);
    }
    models::Eleve eleve(const QString& code) {
        models::Eleve e;
        e.code = code;
        e.nom = QStringLiteral("Alaoui");
        e.prenom = QStringLiteral("Sara");
        e.sexe = QStringLiteral("F");
        return add(e);
    }
    models::Parent parent(const QString& code) {
        models::Parent p;
        p.code = code;
        p.nom = QStringLiteral("Alaoui");
        p.prenom = QStringLiteral("Ahmed");
        return add(p);
    }
    models::AnneeScolaire annee(const QString& libelle, int first_year) {
        models::AnneeScolaire a;
        a.libelle = libelle;
        a.date_debut = QDate(first_year, 9, 1);
        a.date_fin = QDate(first_year + 1, 6, 30);
        return add(a);
    }
    models::InscriptionAnnuelle inscription_annuelle(std::int64_t eleve_id, std::int64_t annee_id,
                                                     std::int64_t niveau_id) {
        models::InscriptionAnnuelle r;
        r.eleve_id = eleve_id;
        r.annee_id = annee_id;
        r.niveau_id = niveau_id;
        r.date_inscription = QDate(2024, 9, 2);
        return add(r);
    }
};

}  // namespace darsova::testing
