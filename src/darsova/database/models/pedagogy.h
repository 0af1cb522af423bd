/*
 * Describes the teaching tables as plain structs, each pairing a table name with a compile-time
 * list of columns for db::Mapper. The chain of ids runs from cycle to level, then to the teaching
 * group, which joins a level, a subject, a year and a teacher. Student registrations and weekly
 * slots hang from the group; held sessions hang from slots, and attendance and marks hang from
 * registrations. Names, fees and teachers are repeated on several of these rows so that each keeps
 * its own value, which means a change at one step does not reach the others by itself.
 */
#pragma once
// Pedagogy entities: cycles, levels, subjects and their pairing with levels, rooms, teachers with
// their subjects and levels, teaching groups with their teacher history, group registrations,
// weekly sessions, held sessions, attendance marks, teacher absences, assessments and marks.
// The rules that fill them (codes, letters, names, capacity, statuses) are the services'.
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/stored_codes.h"

namespace darsova::models {

// The top of the level hierarchy: a Niveau names its cycle by id, while a Cycle keeps no list of
// its levels.
struct Cycle {
    std::int64_t id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    // A plain rank that starts at 0. Nothing here makes it unique, so two rows may share a value.
    std::int64_t ordre = 0;
    // Lets a row be switched off while it stays in the table, so ids that refer to it still
    // resolve.
    bool actif = true;
    // Both are null QDateTime values in a fresh object; the struct does not fill them.
    QDateTime created_at, updated_at;

    static constexpr const char* table = "CYCLES";
    // A function and not a data member, so its body is compiled with the struct complete and may
    // point to any member. Each entry joins a column name to a member pointer; a new member needs
    // its own entry to be part of the mapping.
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Cycle::id, db::primary_key), db::col("code", &Cycle::code, db::varchar(20)),
            db::col("libelle_fr", &Cycle::libelle_fr, db::varchar(100)),
            db::col("libelle_ar", &Cycle::libelle_ar, db::varchar(100)), db::col("ordre", &Cycle::ordre),
            db::col("actif", &Cycle::actif), db::col("created_at", &Cycle::created_at),
            db::col("updated_at", &Cycle::updated_at));
    }
};

// A school level of one cycle; its code is unique over all cycles.
struct Niveau {
    std::int64_t id = 0;
    // Only the id of the cycle is held; reading its code or labels takes a separate load. The
    // initial 0 is a filler until a real id is assigned.
    std::int64_t cycle_id = 0;
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    std::int64_t ordre = 0;
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "NIVEAUX";
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Niveau::id, db::primary_key), db::col("cycle_id", &Niveau::cycle_id),
            db::col("code", &Niveau::code, db::varchar(20)),
            db::col("libelle_fr", &Niveau::libelle_fr, db::varchar(100)),
            db::col("libelle_ar", &Niveau::libelle_ar, db::varchar(100)), db::col("ordre", &Niveau::ordre),
            db::col("actif", &Niveau::actif), db::col("created_at", &Niveau::created_at),
            db::col("updated_at", &Niveau::updated_at));
    }
};

// A subject, identified by its abbreviation.
struct Matiere {
    std::int64_t id = 0;
    QString libelle_fr;
    QString libelle_ar;
    // Other rows refer to a subject by id, so a new abbreviation leaves those links intact. Texts
    // already built from the old one, such as stored group names, are separate strings and do not
    // follow.
    QString abreviation;
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "MATIERES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &Matiere::id, db::primary_key),
                           db::col("libelle_fr", &Matiere::libelle_fr, db::varchar(100)),
                           db::col("libelle_ar", &Matiere::libelle_ar, db::varchar(100)),
                           db::col("abreviation", &Matiere::abreviation, db::varchar(15)),
                           db::col("actif", &Matiere::actif), db::col("created_at", &Matiere::created_at),
                           db::col("updated_at", &Matiere::updated_at));
    }
};

// A subject taught at a level, with the monthly fee and default capacity of its new groups.
struct MatiereNiveau {
    std::int64_t id = 0;
    std::int64_t matiere_id = 0;
    std::int64_t niveau_id = 0;
    // MatiereNiveau, GroupeScolaire and InscriptionGroupe each hold their own monthly fee. If a
    // group was created at 200 and this value later becomes 250, the group's row still says 200
    // until someone writes it as well.
    Money tarif_mensuel;
    // A starting value for groups; the figure a group really carries is
    // GroupeScolaire::capacite_maximale.
    std::int64_t capacite_defaut = 20;
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "MATIERES_NIVEAUX";
    static constexpr auto columns() {
        return db::columns(db::col("id", &MatiereNiveau::id, db::primary_key),
                           db::col("matiere_id", &MatiereNiveau::matiere_id),
                           db::col("niveau_id", &MatiereNiveau::niveau_id),
                           db::col("tarif_mensuel", &MatiereNiveau::tarif_mensuel, db::money),
                           db::col("capacite_defaut", &MatiereNiveau::capacite_defaut),
                           db::col("actif", &MatiereNiveau::actif),
                           db::col("created_at", &MatiereNiveau::created_at),
                           db::col("updated_at", &MatiereNiveau::updated_at));
    }
};

// A classroom.
struct Salle {
    std::int64_t id = 0;
    QString nom;
    // Independent of the capacity of the groups that use the room. These structs do not compare
    // the two, so a limit that takes both into account has to be applied by the caller.
    std::int64_t capacite = 20;
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "SALLES";
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Salle::id, db::primary_key), db::col("nom", &Salle::nom, db::varchar(50)),
            db::col("capacite", &Salle::capacite), db::col("actif", &Salle::actif),
            db::col("created_at", &Salle::created_at), db::col("updated_at", &Salle::updated_at));
    }
};

// A teacher's own record. The subjects and levels taught are not fields here but rows of
// EnseignantMatiere and EnseignantNiveau, so loading a teacher alone does not bring them.
struct Enseignant {
    std::int64_t id = 0;
    QString code;
    // nom_complet() joins this with prenom and trims nothing: "A" with an empty first name gives
    // "A " with a trailing space, which matters when comparing or sorting full names.
    QString nom;
    QString prenom;
    // Stored separately and not used by nom_complet(); changing nom or prenom does not update it.
    QString nom_latin;
    std::optional<QString> cin;
    std::optional<QString> telephone;
    std::optional<QString> adresse;
    std::optional<QString> specialite;
    std::optional<QString> disponibilites;
    std::optional<QDate> date_debut;
    QString statut = status::ACTIF;  // "ACTIF", "SUSPENDU", "CONGE" or "ARCHIVE"
    std::optional<QString> informations;
    QDateTime created_at, updated_at;

    // Family name, one space, first name, exactly as stored.
    QString nom_complet() const { return nom + QLatin1Char(' ') + prenom; }

    static constexpr const char* table = "ENSEIGNANTS";
    // disponibilites and informations are declared without a width, unlike the other text columns
    // here.
    static constexpr auto columns() {
        return db::columns(db::col("id", &Enseignant::id, db::primary_key),
                           db::col("code", &Enseignant::code, db::varchar(20)),
                           db::col("nom", &Enseignant::nom, db::varchar(80)),
                           db::col("prenom", &Enseignant::prenom, db::varchar(80)),
                           db::col("nom_latin", &Enseignant::nom_latin, db::varchar(80)),
                           db::col("cin", &Enseignant::cin, db::varchar(20)),
                           db::col("telephone", &Enseignant::telephone, db::varchar(30)),
                           db::col("adresse", &Enseignant::adresse, db::varchar(255)),
                           db::col("specialite", &Enseignant::specialite, db::varchar(100)),
                           db::col("disponibilites", &Enseignant::disponibilites),
                           db::col("date_debut", &Enseignant::date_debut),
                           db::col("statut", &Enseignant::statut, db::varchar(20)),
                           db::col("informations", &Enseignant::informations),
                           db::col("created_at", &Enseignant::created_at),
                           db::col("updated_at", &Enseignant::updated_at));
    }
};

// A subject that a teacher teaches; the pair is the key.
struct EnseignantMatiere {
    // There is no separate id and there are no timestamps. As both members form the key, pointing
    // a row at another subject makes it a different row, so a change amounts to removing one pair
    // and adding another.
    std::int64_t enseignant_id = 0;
    std::int64_t matiere_id = 0;

    static constexpr const char* table = "ENSEIGNANTS_MATIERES";
    static constexpr auto columns() {
        // Both entries carry db::key, where the entities with an id of their own mark that single
        // column with db::primary_key.
        return db::columns(db::col("enseignant_id", &EnseignantMatiere::enseignant_id, db::key),
                           db::col("matiere_id", &EnseignantMatiere::matiere_id, db::key));
    }
};

// A level at which a teacher teaches; the pair is the key.
struct EnseignantNiveau {
    // Levels are listed apart from subjects, so the two tables do not say which subject is taught
    // at which level. A teacher with two subjects and two levels has four rows in all, and nothing
    // there excludes any of the four combinations.
    std::int64_t enseignant_id = 0;
    std::int64_t niveau_id = 0;

    static constexpr const char* table = "ENSEIGNANTS_NIVEAUX";
    static constexpr auto columns() {
        return db::columns(db::col("enseignant_id", &EnseignantNiveau::enseignant_id, db::key),
                           db::col("niveau_id", &EnseignantNiveau::niveau_id, db::key));
    }
};

// One subject taught at one level during one school year by one teacher; groups of the same
// subject, level and year are told apart by their letter.
struct GroupeScolaire {
    std::int64_t id = 0;
    QString code;
    std::int64_t annee_id = 0;
    std::int64_t niveau_id = 0;
    std::int64_t matiere_id = 0;
    // The column takes up to three characters, so letters may run past a single one, as in "AA".
    QString lettre;
    // The current teacher is held here and also on the history row that has no date_fin. A change
    // of teacher has to touch both, or the group and its history name different people.
    std::int64_t enseignant_id = 0;
    // The group may have no room of its own, while every Seance carries a room id, so the room of
    // a given lesson is read from the slot.
    std::optional<std::int64_t> salle_id;
    // Starts at 0, unlike the 20 of MatiereNiveau and Salle, so a new group has no capacity until
    // one is set.
    std::int64_t capacite_maximale = 0;
    // The group's own fee. Registrations copy it, so a later change here leaves the amounts of
    // students already registered as they were.
    Money tarif_mensuel;
    QString statut_admin = status::ACTIF;  // "ACTIF", "FERME" or "ARCHIVE"
    // Copied as text into HistoriqueAffectationEnseignant::nom_groupe and
    // InscriptionGroupe::nom_groupe_inscription. All three columns are 120 characters wide, and
    // widening this one alone would let in names too long for the other two.
    QString nom_affiche;
    bool nom_personnalise = false;  // true when the display name was typed by a user
    std::optional<QString> remarques;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "GROUPES_SCOLAIRES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &GroupeScolaire::id, db::primary_key),
                           db::col("code", &GroupeScolaire::code, db::varchar(20)),
                           db::col("annee_id", &GroupeScolaire::annee_id),
                           db::col("niveau_id", &GroupeScolaire::niveau_id),
                           db::col("matiere_id", &GroupeScolaire::matiere_id),
                           db::col("lettre", &GroupeScolaire::lettre, db::varchar(3)),
                           db::col("enseignant_id", &GroupeScolaire::enseignant_id),
                           db::col("salle_id", &GroupeScolaire::salle_id),
                           db::col("capacite_maximale", &GroupeScolaire::capacite_maximale),
                           db::col("tarif_mensuel", &GroupeScolaire::tarif_mensuel, db::money),
                           db::col("statut_admin", &GroupeScolaire::statut_admin, db::varchar(20)),
                           db::col("nom_affiche", &GroupeScolaire::nom_affiche, db::varchar(120)),
                           db::col("nom_personnalise", &GroupeScolaire::nom_personnalise),
                           db::col("remarques", &GroupeScolaire::remarques),
                           db::col("created_at", &GroupeScolaire::created_at),
                           db::col("updated_at", &GroupeScolaire::updated_at));
    }
};

// Which teacher held a group during which period; the row without date_fin is the current one.
struct HistoriqueAffectationEnseignant {
    std::int64_t id = 0;
    std::int64_t groupe_id = 0;
    std::int64_t enseignant_id = 0;
    // Text and not a lookup through groupe_id, so the row keeps the name it was written with after
    // the group is renamed.
    QString nom_groupe;
    QDate date_debut;
    // The empty value marks the open period. Handing a group over means filling this on the open
    // row before adding a new one; with two open rows there would be no telling who the current
    // teacher is.
    std::optional<QDate> date_fin;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "HISTORIQUE_AFFECTATIONS_ENSEIGNANTS";
    static constexpr auto columns() {
        using H = HistoriqueAffectationEnseignant;
        return db::columns(db::col("id", &H::id, db::primary_key), db::col("groupe_id", &H::groupe_id),
                           db::col("enseignant_id", &H::enseignant_id),
                           db::col("nom_groupe", &H::nom_groupe, db::varchar(120)),
                           db::col("date_debut", &H::date_debut), db::col("date_fin", &H::date_fin),
                           db::col("created_at", &H::created_at), db::col("updated_at", &H::updated_at));
    }
};

// A student in a group, with the group name, fee and reduction frozen at registration.
struct InscriptionGroupe {
    std::int64_t id = 0;
    std::int64_t inscription_annuelle_id = 0;
    // The student is named here directly as well as through the annual registration. Both ids have
    // to lead to the same student, which the struct does not check.
    std::int64_t eleve_id = 0;
    std::int64_t groupe_id = 0;
    // Keeps the name as it was at registration; the present one is GroupeScolaire::nom_affiche.
    QString nom_groupe_inscription;
    QDate date_debut;
    std::optional<QDate> date_fin;
    Money tarif_mensuel;
    // Fee and reduction are stored side by side and no net is kept: a fee of 300 with 50 off is
    // held as 300 and 50, and the 250 is left to the reader to compute.
    Money reduction_mensuelle;
    // Status, end date and reason are separate fields, so filling date_fin does not by itself
    // change the status.
    QString statut = status::ACTIVE;  // "ACTIVE" or "ANNULEE"
    std::optional<QString> motif_annulation;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "INSCRIPTIONS_GROUPES";
    static constexpr auto columns() {
        using I = InscriptionGroupe;
        return db::columns(db::col("id", &I::id, db::primary_key),
                           db::col("inscription_annuelle_id", &I::inscription_annuelle_id),
                           db::col("eleve_id", &I::eleve_id), db::col("groupe_id", &I::groupe_id),
                           db::col("nom_groupe_inscription", &I::nom_groupe_inscription, db::varchar(120)),
                           db::col("date_debut", &I::date_debut), db::col("date_fin", &I::date_fin),
                           db::col("tarif_mensuel", &I::tarif_mensuel, db::money),
                           db::col("reduction_mensuelle", &I::reduction_mensuelle, db::money),
                           db::col("statut", &I::statut, db::varchar(20)),
                           db::col("motif_annulation", &I::motif_annulation, db::varchar(255)),
                           db::col("created_at", &I::created_at), db::col("updated_at", &I::updated_at));
    }
};

// A recurring weekly slot of a group; jour is the ISO weekday (1 Monday to 7 Sunday).
struct Seance {
    std::int64_t id = 0;
    std::int64_t groupe_id = 0;
    // The slot has its own teacher id beside the one on the group, so a change on GroupeScolaire
    // does not reach existing slots unless they are rewritten.
    std::int64_t enseignant_id = 0;
    std::int64_t salle_id = 0;
    // The numbering matches QDate::dayOfWeek(), so a date can be compared with it directly. The
    // initial 0 is outside 1 to 7 and matches no valid day.
    std::int64_t jour = 0;
    QTime heure_debut;
    QTime heure_fin;
    QString periodicite = QStringLiteral("HEBDOMADAIRE");
    // Both ends are plain dates and not optionals: a slot has no open-ended form here, unlike the
    // history and registration rows, whose date_fin may be empty.
    QDate date_debut;
    QDate date_fin;
    bool actif = true;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "SEANCES";
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Seance::id, db::primary_key), db::col("groupe_id", &Seance::groupe_id),
            db::col("enseignant_id", &Seance::enseignant_id), db::col("salle_id", &Seance::salle_id),
            db::col("jour", &Seance::jour), db::col("heure_debut", &Seance::heure_debut),
            db::col("heure_fin", &Seance::heure_fin),
            db::col("periodicite", &Seance::periodicite, db::varchar(20)),
            db::col("date_debut", &Seance::date_debut), db::col("date_fin", &Seance::date_fin),
            db::col("actif", &Seance::actif), db::col("created_at", &Seance::created_at),
            db::col("updated_at", &Seance::updated_at));
    }
};

// The dated occurrence of a slot: who gave it, its status and length, and whether teacher pay
// has validated it.
struct SeanceRealisee {
    std::int64_t id = 0;
    std::int64_t seance_id = 0;
    QDate date_seance;
    // Who gave this occurrence, held apart from Seance::enseignant_id. With a replacement the two
    // differ, so work done is to be read from here and not from the slot.
    std::int64_t enseignant_id = 0;
    QString statut = status::PREVUE;  // "PREVUE", "REALISEE", "ANNULEE" or "REMPLACEE"
    // Stored on the row and not derived from the slot's hours. A slot from 14:00 to 15:30 lasts 90
    // minutes, but this stays 0 until written, and moving the slot later does not alter it.
    std::int64_t duree_minutes = 0;
    // Separate from statut: a session can be "REALISEE" and still wait for validation.
    bool validee_paie = false;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "SEANCES_REALISEES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &SeanceRealisee::id, db::primary_key),
                           db::col("seance_id", &SeanceRealisee::seance_id),
                           db::col("date_seance", &SeanceRealisee::date_seance),
                           db::col("enseignant_id", &SeanceRealisee::enseignant_id),
                           db::col("statut", &SeanceRealisee::statut, db::varchar(20)),
                           db::col("duree_minutes", &SeanceRealisee::duree_minutes),
                           db::col("validee_paie", &SeanceRealisee::validee_paie),
                           db::col("created_at", &SeanceRealisee::created_at),
                           db::col("updated_at", &SeanceRealisee::updated_at));
    }
};

// The attendance mark of one group registration at one held session.
struct Presence {
    std::int64_t id = 0;
    std::int64_t seance_realisee_id = 0;
    // Points to the registration and not to the student; the student is reached through
    // InscriptionGroupe::eleve_id. A student in two groups therefore has separate marks for each.
    std::int64_t inscription_groupe_id = 0;
    // Has no default, unlike the statuses of the other entities here: a new object holds an empty
    // text, so the caller has to choose one of the four.
    QString statut;  // "PRESENT", "ABSENT", "RETARD" or "JUSTIFIE"
    std::optional<QString> remarque;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "PRESENCES";
    static constexpr auto columns() {
        return db::columns(db::col("id", &Presence::id, db::primary_key),
                           db::col("seance_realisee_id", &Presence::seance_realisee_id),
                           db::col("inscription_groupe_id", &Presence::inscription_groupe_id),
                           db::col("statut", &Presence::statut, db::varchar(10)),
                           db::col("remarque", &Presence::remarque, db::varchar(255)),
                           db::col("created_at", &Presence::created_at),
                           db::col("updated_at", &Presence::updated_at));
    }
};

// A teacher absent on one day.
struct AbsenceEnseignant {
    std::int64_t id = 0;
    std::int64_t enseignant_id = 0;
    // One date and no end date, so an absence of three days takes three rows.
    QDate date_absence;
    // An absence counts as unjustified until this is set; giving a motif does not set it.
    bool justifiee = false;
    std::optional<QString> motif;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "ABSENCES_ENSEIGNANTS";
    static constexpr auto columns() {
        return db::columns(db::col("id", &AbsenceEnseignant::id, db::primary_key),
                           db::col("enseignant_id", &AbsenceEnseignant::enseignant_id),
                           db::col("date_absence", &AbsenceEnseignant::date_absence),
                           db::col("justifiee", &AbsenceEnseignant::justifiee),
                           db::col("motif", &AbsenceEnseignant::motif, db::varchar(255)),
                           db::col("created_at", &AbsenceEnseignant::created_at),
                           db::col("updated_at", &AbsenceEnseignant::updated_at));
    }
};

// A test given to a group; marks lie between 0 and note_maximale and weigh by coefficient.
struct Evaluation {
    std::int64_t id = 0;
    std::int64_t groupe_id = 0;
    // The group already has a subject, and this is a second copy of that id. The struct does not
    // check that they agree.
    std::int64_t matiere_id = 0;
    QString titre;
    QDate date_evaluation;
    // A score means little without this: 15 is three quarters of 20 but only half of 30. Tests
    // with different maxima have to be brought to one scale before their marks are averaged.
    Decimal note_maximale{20};
    Decimal coefficient{1};
    QDateTime created_at, updated_at;

    static constexpr const char* table = "EVALUATIONS";
    // The maximum and the coefficient are not sums of money; they use the db::money column kind
    // because they are Decimal values.
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Evaluation::id, db::primary_key), db::col("groupe_id", &Evaluation::groupe_id),
            db::col("matiere_id", &Evaluation::matiere_id),
            db::col("titre", &Evaluation::titre, db::varchar(150)),
            db::col("date_evaluation", &Evaluation::date_evaluation),
            db::col("note_maximale", &Evaluation::note_maximale, db::money),
            db::col("coefficient", &Evaluation::coefficient, db::money),
            db::col("created_at", &Evaluation::created_at), db::col("updated_at", &Evaluation::updated_at));
    }
};

// One student's score in one assessment, recorded against the group registration.
struct Note {
    std::int64_t id = 0;
    std::int64_t evaluation_id = 0;
    std::int64_t inscription_groupe_id = 0;
    // Empty means no score was recorded, which is not the same as 0. An average has to skip such
    // rows: 12 and an empty mark give 12, while counting the empty one as 0 would give 6.
    std::optional<Decimal> note;
    std::optional<QString> remarque;
    QDateTime created_at, updated_at;

    static constexpr const char* table = "NOTES";
    static constexpr auto columns() {
        return db::columns(
            db::col("id", &Note::id, db::primary_key), db::col("evaluation_id", &Note::evaluation_id),
            db::col("inscription_groupe_id", &Note::inscription_groupe_id),
            db::col("note", &Note::note, db::money), db::col("remarque", &Note::remarque, db::varchar(255)),
            db::col("created_at", &Note::created_at), db::col("updated_at", &Note::updated_at));
    }
};

using PedagogyEntities =
    std::tuple<Cycle, Niveau, Matiere, MatiereNiveau, Salle, Enseignant, EnseignantMatiere, EnseignantNiveau,
               GroupeScolaire, HistoriqueAffectationEnseignant, InscriptionGroupe, Seance, SeanceRealisee,
               Presence, AbsenceEnseignant, Evaluation, Note>;

}  // namespace darsova::models

// The mapper of these entities is compiled once, in pedagogy_mapper.cpp (see db::Mapper).
namespace darsova::db {
// Each declaration keeps including files from instantiating that mapper themselves and relies on
// the definition in pedagogy_mapper.cpp. Without that definition, code that uses the mapper does
// not link. A new entity has to be added to PedagogyEntities, to this list and to that file.
extern template struct Mapper<models::Cycle>;
extern template struct Mapper<models::Niveau>;
extern template struct Mapper<models::Matiere>;
extern template struct Mapper<models::MatiereNiveau>;
extern template struct Mapper<models::Salle>;
extern template struct Mapper<models::Enseignant>;
extern template struct Mapper<models::EnseignantMatiere>;
extern template struct Mapper<models::EnseignantNiveau>;
extern template struct Mapper<models::GroupeScolaire>;
extern template struct Mapper<models::HistoriqueAffectationEnseignant>;
extern template struct Mapper<models::InscriptionGroupe>;
extern template struct Mapper<models::Seance>;
extern template struct Mapper<models::SeanceRealisee>;
extern template struct Mapper<models::Presence>;
extern template struct Mapper<models::AbsenceEnseignant>;
extern template struct Mapper<models::Evaluation>;
extern template struct Mapper<models::Note>;
}  // namespace darsova::db
