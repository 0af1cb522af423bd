#pragma once
// Fixture of the finance, pay, transport and staff entity tests: the shared entity fixture plus the
// rows that those tables point to (a user, a payment mode, a district, a student and a school year,
// a teacher with a group, a driver, a salaried person), each created once per test on first use,
// and the refusal message of a write (which names the constraint that refused it).
#include <QDir>
#include <QFile>
#include <QString>
#include <string>

#include "darsova/database/models.h"
#include "database/models_fixture.h"

namespace darsova::testing {

class MoneyModelsTest : public ModelsTest {
  protected:
    // The database's message when it refuses fn(session) in its own write session, or an empty
    // text when it accepts it. A refusal other than a constraint fails the test.
    template <class Fn>
    std::string refusal(Fn&& fn) {
        try {
            write(std::forward<Fn>(fn));
            return {};
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.is_constraint()) << e.what();
            return e.what();
        }
    }
    template <class E>
    std::string insert_refusal(E e) {
        return refusal([&](db::Session& s) { db::insert(s, e); });
    }
    void sql(const std::string& statement) {
        write([&](db::Session& s) { s.exec(statement); });
    }

    static Decimal amount(const char* text) { return Decimal::from_string(text); }
    // The same as an amount column holds it.
    static Money money(const char* text) { return Money::of(Decimal::from_string(text)); }

    std::int64_t user_id() {
        if (!user_id_) {
            models::Role r;
            r.code = QStringLiteral("T_CAISSE");
            r.libelle_fr = r.libelle_ar = QStringLiteral("Caisse");
            r = add(r);
            models::Utilisateur u;
            u.nom_complet = QStringLiteral("Salma Idrissi");
            u.nom_utilisateur = QStringLiteral("t_salma");
            u.mot_de_passe_hash = QStringLiteral("x");
            u.role_id = r.id;
            user_id_ = add(u).id;
        }
        return user_id_;
    }
    std::int64_t mode_id() {
        if (!mode_id_) {
            models::ModePaiement m;
            m.code = QStringLiteral("T_ESPECES");
            m.libelle_fr = m.libelle_ar = QStringLiteral("Espèces");
            mode_id_ = add(m).id;
        }
        return mode_id_;
    }
    std::int64_t quartier_id(const QString& nom = QStringLiteral("Hay Salam")) {
        models::Quartier q;
        q.nom_fr = q.nom_ar = nom;
        return add(q).id;
    }
    std::int64_t student_id() {
        if (!student_id_) student_id_ = eleve(QStringLiteral("EL-000001")).id;
        return student_id_;
    }
    std::int64_t year_id() {
        if (!year_id_) year_id_ = annee(QStringLiteral("2024-2025"), 2024).id;
        return year_id_;
    }
    std::int64_t teacher_id() {
        if (!teacher_id_) teacher_id_ = enseignant(QStringLiteral("EN-0001")).id;
        return teacher_id_;
    }
    std::int64_t group_id() {
        if (!group_id_) {
            const auto c = cycle(QStringLiteral("T_COL"));
            niveau_id_ = niveau(c.id, QStringLiteral("T_1AC")).id;
            matiere_id_ = matiere(QStringLiteral("T_MATH")).id;
            models::GroupeScolaire g;
            g.code = QStringLiteral("GR-000001");
            g.annee_id = year_id();
            g.niveau_id = niveau_id_;
            g.matiere_id = matiere_id_;
            g.lettre = QStringLiteral("A");
            g.enseignant_id = teacher_id();
            g.capacite_maximale = 20;
            g.tarif_mensuel = Money(300);
            g.nom_affiche = QStringLiteral("Maths 1AC A");
            group_id_ = add(g).id;
        }
        return group_id_;
    }
    std::int64_t driver_id(const QString& code = QStringLiteral("CH-0001"), const QString& cin = {}) {
        models::Chauffeur c;
        c.code = code;
        c.nom = QStringLiteral("Tazi");
        c.prenom = QStringLiteral("Omar");
        c.cin = cin.isEmpty() ? QStringLiteral("CIN-") + code : cin;
        c.telephone = QStringLiteral("0600000000");
        return add(c).id;
    }
    std::int64_t staff_id(const QString& code = QStringLiteral("PS-000001")) {
        models::PersonnelSalarie p;
        p.code = code;
        p.categorie = QStringLiteral("SAL_SECURITE");
        p.nom = QStringLiteral("Amrani");
        p.prenom = QStringLiteral("Youssef");
        p.salaire_mensuel = Money(4000);
        p.date_debut = QDate(2024, 1, 1);
        return add(p).id;
    }

    // A file of the given content in the test's data folder (outside "attachments").
    QString source_file(const QString& name, const QByteArray& content) {
        QDir(data_->path()).mkpath(QStringLiteral("picked"));
        const QString path = QDir(data_->path()).filePath(QStringLiteral("picked/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    static QByteArray content_of(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

  private:
    std::int64_t user_id_ = 0, mode_id_ = 0, student_id_ = 0, year_id_ = 0, teacher_id_ = 0, group_id_ = 0;
    std::int64_t niveau_id_ = 0, matiere_id_ = 0;
};

}  // namespace darsova::testing
