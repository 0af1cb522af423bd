/*
 * Extends the document fixture with base records made once per test in SetUp and with helpers that
 * insert one record and, except for join, return its id. A typical path is kid, then
 * register_year, then join, since joining a group needs the ids from the first two. The helpers go
 * through the inherited write, with one call per record. File names are resolved inside the
 * fixture's own temporary folder.
 */
#pragma once
// A small centre for the print centre's lists: two school years, two levels, districts (one
// without an Arabic name, two sharing one), students in every state that the lists tell apart,
// and builders for their registrations, parents and weekly sessions. Documents are written into
// a temporary folder by an actor allowed to see them.
#include <QTemporaryDir>
#include <optional>

#include "darsova/database/models/pedagogy.h"
#include "darsova/database/models/students.h"
#include "document_fixture.h"

namespace darsova::testing::lists {

using Id = std::int64_t;

class ListTest : public DocumentTest {
  protected:
    // The base has to run first: the group below uses niveau, math and prof, which this class
    // takes from its bases.
    void SetUp() override {
        DocumentTest::SetUp();
        old_year = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
        level2 = level("2AC");
        // A group of the earlier year with the same level, subject and teacher, so a list that
        // ignores the year would show it among the current ones.
        math_old = group(old_year, niveau, math, prof, 20);
        anfa = district("Anfa", "أنفا");
        maarif = district("Maarif", "");
        // Has the Arabic name of anfa, so the two differ by their French name and id alone.
        zerk = district("Zerktouni", "أنفا");
    }

    // The id is read after the insert, which fills it in on the model. The other helpers that
    // return an id rely on the same.
    Id district(const QString& fr, const QString& ar) {
        return write([&](db::Session& s) {
            models::Quartier q;
            q.nom_fr = fr;
            q.nom_ar = ar;
            db::insert(s, q);
            return q.id;
        });
    }
    Id kid(const QString& nom, const QString& prenom, std::optional<Id> quartier = std::nullopt,
           const QString& statut = "ACTIF", const std::optional<QString>& telephone = std::nullopt) {
        return write([&](db::Session& s) {
            models::Eleve e;
            // The counter goes up before use and is padded to four digits: the first student is
            // EL-0001, the second EL-0002, so codes differ within a test.
            e.code = QStringLiteral("EL-%1").arg(++kids_, 4, 10, QLatin1Char('0'));
            e.nom = nom;
            e.prenom = prenom;
            e.sexe = QStringLiteral("M");
            // Without a district or a telephone the field stays null, which is not the same as an
            // empty text.
            e.quartier_id = quartier;
            e.statut = statut;
            e.telephone = telephone;
            db::insert(s, e);
            return e.id;
        });
    }
    // The state word here is ACTIVE, while a student's own state is ACTIF; a test that passes a
    // state has to use the form of the record concerned.
    Id register_year(Id eleve, Id annee_id, Id niveau_id, const QString& statut = "ACTIVE") {
        return write([&](db::Session& s) {
            models::InscriptionAnnuelle ia;
            ia.eleve_id = eleve;
            ia.annee_id = annee_id;
            ia.niveau_id = niveau_id;
            ia.date_inscription = QDate(2024, 9, 10);
            ia.statut = statut;
            db::insert(s, ia);
            return ia.id;
        });
    }
    // The registration should be one of the same student: both ids are stored as given, and
    // nothing here compares them.
    void join(Id eleve, Id registration, Id groupe_id, const QString& statut = "ACTIVE") {
        write([&](db::Session& s) {
            const auto g = db::get<models::GroupeScolaire>(s, groupe_id);
            models::InscriptionGroupe ig;
            ig.inscription_annuelle_id = registration;
            ig.eleve_id = eleve;
            ig.groupe_id = groupe_id;
            // The group's displayed name and monthly price are copied into the record, so a later
            // change to the group leaves this registration as it was.
            ig.nom_groupe_inscription = g.nom_affiche;
            ig.date_debut = QDate(2024, 9, 10);
            ig.tarif_mensuel = g.tarif_mensuel;
            ig.statut = statut;
            db::insert(s, ig);
        });
    }
    Id weekly(Id groupe_id, Id teacher_id, Id salle_id, int jour, QTime from, QTime to, bool actif = true) {
        return write([&](db::Session& s) {
            models::Seance se;
            se.groupe_id = groupe_id;
            se.enseignant_id = teacher_id;
            se.salle_id = salle_id;
            se.jour = jour;
            se.heure_debut = from;
            se.heure_fin = to;
            // The session's validity is fixed from 1 September to 1 October 2024, so dates chosen
            // in a test have to take this range into account.
            se.date_debut = QDate(2024, 9, 1);
            se.date_fin = QDate(2024, 10, 1);
            se.actif = actif;
            db::insert(s, se);
            return se.id;
        });
    }
    // Gives a path and creates nothing; the file appears when a document is written there.
    QString file(const QString& name) { return dir_.filePath(name); }

    Id old_year = 0, level2 = 0, math_old = 0, anfa = 0, maarif = 0, zerk = 0;
    QTemporaryDir dir_;

  private:
    int kids_ = 0;
};

}  // namespace darsova::testing::lists
