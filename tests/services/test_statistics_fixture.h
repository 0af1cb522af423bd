/*
 * Extends the attendance fixture with rows inserted straight into the tables, so a test can
 * combine dates, statuses and amounts without going through the services that normally write them.
 * The helpers that return ids are meant to chain: a payment and a due feed an allocation, a held
 * session feeds a mark. Dues and annual registrations create their own student. Counters held by
 * the fixture keep student codes and receipt numbers distinct, and a single transport group is
 * created on first use and then shared.
 */
#pragma once
// The statistics tests' centre: the attendance fixture's year, level, subject, group and weekly
// slot, plus rows written directly for what the statistics count (students by sex and status,
// districts, transport registrations, held sessions and their marks, payments and dues).
#include <QDate>
#include <QString>
#include <optional>

#include "darsova/services/statistics/attendance.h"
#include "darsova/services/statistics/finance.h"
#include "darsova/services/statistics/population.h"
#include "darsova/services/statistics/rates.h"
#include "test_attendance_fixture.h"

namespace darsova::testing::statistics {

namespace stats = services::statistics;

class StatisticsTest : public AttendanceTest {
  protected:
    Id district(const QString& fr, const QString& ar = {}) {
        // The new id is read in the same session, right after the insert it belongs to.
        return write([&](db::Session& s) {
            s.exec("INSERT INTO \"QUARTIERS\" (nom_fr, nom_ar, actif) VALUES (?, ?, 1)", fr, ar);
            return s.last_insert_id();
        });
    }
    // Codes come from a counter padded to six digits: ST-000001, then ST-000002. Without a
    // district the column is bound to an empty optional.
    Id pupil(const QString& sexe = "M", const QString& statut = "ACTIF",
             std::optional<Id> quartier = std::nullopt) {
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"ELEVES\" (code, nom, prenom, sexe, souffre_maladie, statut, quartier_id) "
                "VALUES (?, 'Stat', 'Eleve', ?, 0, ?, ?)",
                QStringLiteral("ST-%1").arg(++pupils_, 6, 10, QLatin1Char('0')), sexe, statut, quartier);
            return s.last_insert_id();
        });
    }
    void transport(Id eleve, const QString& statut = "ACTIVE", bool exception = false) {
        // district() opens a write session of its own, so it runs before the one below. Once the
        // group exists no district is made, and the 0 is never bound.
        const Id depot = transport_group_ ? 0 : district(QStringLiteral("Dépôt"));
        write([&](db::Session& s) {
            if (!transport_group_) {
                s.exec(
                    "INSERT INTO \"GROUPES_TRANSPORT\" (code, quartier_id, capacite_maximale, statut) "
                    "VALUES ('GT-1', ?, 40, 'ACTIF')",
                    depot);
                transport_group_ = s.last_insert_id();
            }
            // The registration goes to the fixture's own year and to the shared group, whatever
            // the student's district.
            s.exec(
                "INSERT INTO \"INSCRIPTIONS_TRANSPORT\" (eleve_id, annee_id, groupe_transport_id, "
                "type_trajet, "
                "tarif_mensuel, date_debut, statut, exception_autorisee) "
                "VALUES (?, ?, ?, 'ALLER_RETOUR', 200, '2024-09-01', ?, ?)",
                eleve, annee, transport_group_, statut, exception);
        });
    }
    // An annual registration of a new student for the year and level.
    void registration(Id year_id, Id level_id, const QString& statut = "ACTIVE") {
        // The student is created in an earlier session, before the registration that refers to it.
        // The date stays 2 September 2024 even when another year is passed.
        const Id e = pupil();
        write([&](db::Session& s) {
            models::InscriptionAnnuelle ia;
            ia.eleve_id = e;
            ia.annee_id = year_id;
            ia.niveau_id = level_id;
            ia.date_inscription = QDate(2024, 9, 2);
            ia.statut = statut;
            db::insert(s, ia);
        });
    }
    // A held occurrence of the weekly slot on that day.
    Id held(const QDate& day) {
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"SEANCES_REALISEES\" (seance_id, date_seance, enseignant_id, statut, "
                "duree_minutes, "
                "validee_paie) VALUES (?, ?, ?, 'REALISEE', 90, 0)",
                slot, day, prof);
            return s.last_insert_id();
        });
    }
    // The second id is that of a group registration, not of the student or of the annual
    // registration.
    void mark(Id held_id, Id inscription_id, const QString& statut) {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"PRESENCES\" (seance_realisee_id, inscription_groupe_id, statut) VALUES (?, ?, "
                "?)",
                held_id, inscription_id, statut);
        });
    }
    // Records only the money received; nothing is tied to a due until allocate() is called. Any
    // payment mode will do here, so the lowest id is taken.
    Id payment(const QDate& day, const QString& amount, const QString& statut = "VALIDE") {
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"PAIEMENTS\" (numero_recu, date_paiement, montant, mode_paiement_id, "
                "utilisateur_id, statut) VALUES (?, ?, ?, (SELECT MIN(id) FROM \"MODES_PAIEMENT\"), ?, ?)",
                QStringLiteral("R-%1").arg(++receipts_), day, amount, actor.id, statut);
            return s.last_insert_id();
        });
    }
    // Each call creates a new student, so two dues of the same month belong to different students.
    // The net amount is also stored as the initial one, with no reduction. The month must read
    // like "2024-09", which gives the deadline 2024-09-10.
    Id due(Id year_id, const QString& mois, const QString& net, const QString& paid = "0",
           const QString& categorie = "SCOLARITE", bool cancelled = false) {
        const Id e = pupil();
        return write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"ECHEANCES\" (eleve_id, annee_id, mois, categorie, libelle, montant_initial, "
                "reduction, montant_net, montant_paye, date_limite, annulee) "
                "VALUES (?, ?, ?, ?, 'Mois', ?, 0, ?, ?, ?, ?)",
                e, year_id, mois, categorie, net, net, paid, QDate::fromString(mois + "-10", Qt::ISODate),
                cancelled);
            return s.last_insert_id();
        });
    }
    // Adds the link only and leaves the due's paid amount untouched. A test that needs both passes
    // the paid amount to due() as well, for instance "300" on a due of 300 that is then allocated
    // 300.
    void allocate(Id payment_id, Id due_id, const QString& amount) {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"AFFECTATIONS_PAIEMENTS\" (paiement_id, echeance_id, montant) VALUES (?, ?, ?)",
                payment_id, due_id, amount);
        });
    }

  private:
    // GoogleTest builds a new fixture object for each test, so both counters restart; being
    // incremented before use, they number from 1.
    int pupils_ = 0;
    int receipts_ = 0;
    // Zero means that the shared group has not been created yet.
    Id transport_group_ = 0;
};

}  // namespace darsova::testing::statistics
