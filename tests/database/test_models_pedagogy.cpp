// Pedagogy tables: defaults, unique codes and pairs, the group letter and capacity, the one
// running registration of a student in a group, the timetable checks, attendance codes, teacher
// absences, assessments and marks.
#include <functional>

#include "database/models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// Shared rows and builders for the tests below. SetUp stores one cycle, level, subject, room,
// teacher and year. The builders then return filled structs that are not yet stored, so a test can
// spoil one field and pass the result to insert_ok or add. Because every other field is valid, a
// refusal points to the field the test changed.
class ModelsPedagogy : public testing::ModelsTest {
  protected:
    // The order matters: the base SetUp runs first, and the level needs the id of the cycle stored
    // just before it. GoogleTest builds a new fixture object for each test, so changes a test
    // makes to these members do not reach the next one.
    void SetUp() override {
        ModelsTest::SetUp();
        cycle_ = cycle(QStringLiteral("T_COLLEGE"));
        niveau_ = niveau(cycle_.id, QStringLiteral("T_1AC"));
        maths_ = matiere(QStringLiteral("T_MATH"));
        salle_ = salle(QStringLiteral("Salle 1"));
        prof_ = enseignant(QStringLiteral("EN-0001"));
        annee_ = annee(QStringLiteral("2024-2025"), 2024);
    }

    // An id of 0 means "use the fixture's own year or subject". A test for an unknown year must
    // therefore pass a non-zero id, or the group would quietly get annee_ and be accepted.
    GroupeScolaire groupe(const QString& lettre, std::int64_t annee_id = 0, std::int64_t matiere_id = 0) {
        GroupeScolaire g;
        // Each call takes the next number, padded with zeros to six digits: GR-000001, then
        // GR-000002. Two groups built here never share a code, so a refusal in the letter tests
        // cannot come from the code.
        g.code = QStringLiteral("GR-%1").arg(++group_codes_, 6, 10, QLatin1Char('0'));
        g.annee_id = annee_id ? annee_id : annee_.id;
        g.niveau_id = niveau_.id;
        g.matiere_id = matiere_id ? matiere_id : maths_.id;
        g.lettre = lettre;
        g.enseignant_id = prof_.id;
        g.salle_id = salle_.id;
        g.capacite_maximale = 20;
        g.tarif_mensuel = Money(300);
        g.nom_affiche = QStringLiteral("MATH 1AC ") + lettre;
        return g;
    }
    // Unlike the other builders this one calls on the fixture for a student and a yearly
    // registration first, since the row refers to both. Only the group registration itself is left
    // for the caller to store. Within a test, each call uses a different student code; to repeat a
    // registration, copy the struct instead of calling again.
    InscriptionGroupe inscription(std::int64_t groupe_id, const QString& eleve_code) {
        const auto e = eleve(eleve_code);
        InscriptionGroupe r;
        r.inscription_annuelle_id = inscription_annuelle(e.id, annee_.id, niveau_.id).id;
        r.eleve_id = e.id;
        r.groupe_id = groupe_id;
        r.nom_groupe_inscription = QStringLiteral("MATH 1AC A");
        r.date_debut = QDate(2024, 9, 2);
        r.tarif_mensuel = Money(300);
        return r;
    }
    // The hours are taken as given, with no check here, so a test can build a slot that ends
    // before it starts. The dates run from 2 September 2024 to 30 June 2025, which covers the
    // dates of the held sessions used below.
    Seance seance(std::int64_t groupe_id, int jour, QTime debut, QTime fin) {
        Seance s;
        s.groupe_id = groupe_id;
        s.enseignant_id = prof_.id;
        s.salle_id = salle_.id;
        s.jour = jour;
        s.heure_debut = debut;
        s.heure_fin = fin;
        s.date_debut = QDate(2024, 9, 2);
        s.date_fin = QDate(2025, 6, 30);
        return s;
    }
    // The length of 90 minutes fits the 14:00 to 15:30 slots that the attendance tests build. It
    // is set by hand and not worked out from the slot.
    SeanceRealisee occurrence(std::int64_t seance_id, const QDate& date) {
        SeanceRealisee r;
        r.seance_id = seance_id;
        r.date_seance = date;
        r.enseignant_id = prof_.id;
        r.duree_minutes = 90;
        return r;
    }
    Presence mark(std::int64_t occurrence_id, std::int64_t inscription_id, const QString& statut) {
        Presence p;
        p.seance_realisee_id = occurrence_id;
        p.inscription_groupe_id = inscription_id;
        p.statut = statut;
        return p;
    }
    // Title and date are the same on every call. A test may still store two of these for one
    // group, as the last test does, because nothing there requires them to differ.
    Evaluation evaluation(std::int64_t groupe_id) {
        Evaluation e;
        e.groupe_id = groupe_id;
        e.matiere_id = maths_.id;
        e.titre = QStringLiteral("Contrôle 1");
        e.date_evaluation = QDate(2024, 11, 4);
        return e;
    }

    Cycle cycle_;
    Niveau niveau_;
    Matiere maths_;
    Salle salle_;
    Enseignant prof_;
    AnneeScolaire annee_;
    // Number of group codes handed out so far in the running test; groupe() raises it before use,
    // so the first code ends in 1.
    int group_codes_ = 0;
};

TEST_F(ModelsPedagogy, ReferenceRowsTakeTheirDefaults) {
    const auto c = reload<Cycle>(cycle_.id);
    EXPECT_EQ(c.ordre, 0);
    EXPECT_TRUE(c.actif);
    const auto n = reload<Niveau>(niveau_.id);
    EXPECT_EQ(n.ordre, 0);
    EXPECT_TRUE(n.actif);
    EXPECT_TRUE(reload<Matiere>(maths_.id).actif);
    EXPECT_EQ(reload<Salle>(salle_.id).capacite, 20);

    MatiereNiveau pairing;
    pairing.matiere_id = maths_.id;
    pairing.niveau_id = niveau_.id;
    const auto p = reload<MatiereNiveau>(add(pairing).id);
    EXPECT_EQ(p.tarif_mensuel.to_string(), "0.00");
    EXPECT_EQ(p.capacite_defaut, 20);
    EXPECT_TRUE(p.actif);
}

TEST_F(ModelsPedagogy, CodesAreUniqueExactlyAsStored) {
    // The second cycle is needed to show that the level code is checked across cycles: T_1AC
    // already exists under cycle_, and putting it under this one must still fail.
    const auto lycee = cycle(QStringLiteral("T_LYCEE"));
    Niveau same_code;
    same_code.cycle_id = lycee.id;
    same_code.code = QStringLiteral("T_1AC");
    EXPECT_FALSE(insert_ok(same_code)) << "a level code is unique over all cycles";
    same_code.code = QStringLiteral("t_1ac");
    EXPECT_TRUE(insert_ok(same_code)) << "codes differing in case are distinct";
    same_code.cycle_id = missing;
    // A code not used before, so that the unknown cycle is the only reason left for the refusal.
    same_code.code = QStringLiteral("T_TC");
    EXPECT_FALSE(insert_ok(same_code)) << "unknown cycle";

    Matiere m;
    m.abreviation = QStringLiteral("T_MATH");
    EXPECT_FALSE(insert_ok(m));
    Salle r;
    r.nom = QStringLiteral("Salle 1");
    EXPECT_FALSE(insert_ok(r));
}

// The database stores a text of any length in a VARCHAR column; the mapper refuses a longer one
// before it is written, so that no write of the program stores it.
TEST_F(ModelsPedagogy, DeclaredLengthsAreHeldByTheMapperNotByTheDatabase) {
    const QString long_code = QString(60, QLatin1Char('C'));
    // Raw SQL goes round the mapper and its length check. The count of 1 below shows that the
    // database itself keeps the whole 60-character code.
    write([&](db::Session& s) {
        s.exec(
            "INSERT INTO \"CYCLES\" (code, libelle_fr, libelle_ar, ordre, actif, created_at, updated_at) "
            "VALUES ('" +
            long_code.toStdString() + "', 'x', 'x', 9, 1, '2024-01-01', '2024-01-01')");
    });
    EXPECT_EQ(count("CYCLES", "code = '" + long_code.toStdString() + "'"), 1);
    // Runs a write and returns the key of the BusinessError it raised, or an empty string when the
    // write went through. Any other exception passes out and fails the test, so a refusal for an
    // unrelated reason is not taken for a length error.
    const auto refused = [&](auto&& fn) {
        try {
            write(fn);
        } catch (const BusinessError& e) {
            return e.key();
        }
        return QString();
    };
    // This code is already in the table from the raw insert. Comparing the exact key, and not just
    // checking for a refusal, proves that the length was the reason.
    Cycle c;
    c.code = long_code;
    c.libelle_fr = c.libelle_ar = QStringLiteral("Cycle");
    EXPECT_EQ(refused([&](db::Session& s) { db::insert(s, c); }), "errors.text_too_long");
    // The update path is checked as well as the insert path. The new status has 33 characters
    // against a limit of 20, and the reload at the end shows that the stored status did not
    // change.
    auto t = reload<Enseignant>(prof_.id);
    const QString before = t.statut;
    t.statut = QStringLiteral("EN_DISPONIBILITE_PROLONGEE_LONGUE");  // longer than 20
    EXPECT_EQ(refused([&](db::Session& s) { db::update(s, t); }), "errors.text_too_long");
    EXPECT_EQ(reload<Enseignant>(prof_.id).statut, before);
}

TEST_F(ModelsPedagogy, SubjectIsPairedWithALevelAtMostOnce) {
    MatiereNiveau pairing;
    pairing.matiere_id = maths_.id;
    pairing.niveau_id = niveau_.id;
    pairing.actif = false;
    EXPECT_TRUE(insert_ok(pairing));
    pairing.actif = true;
    // The id goes back to 0 so that the struct stands for a new row. A leftover id could make the
    // insert fail for a reason other than the repeated pair.
    pairing.id = 0;
    EXPECT_FALSE(insert_ok(pairing)) << "even when the first pairing is inactive";
}

TEST_F(ModelsPedagogy, ReferencedRowsCannotBeDeleted) {
    MatiereNiveau pairing;
    pairing.matiere_id = maths_.id;
    pairing.niveau_id = niveau_.id;
    add(pairing);
    // Each case removes a row that another one still points to: cycle_ is held by niveau_ from
    // SetUp, while the subject and the level are held by the pairing above. std::function gives
    // the three lambdas, each of its own type, one common type for the array.
    const std::pair<const char*, std::function<void(db::Session&)>> cases[] = {
        {"cycle with a level", [&](db::Session& s) { db::remove(s, cycle_); }},
        {"subject with a pairing", [&](db::Session& s) { db::remove(s, maths_); }},
        {"level with a pairing", [&](db::Session& s) { db::remove(s, niveau_); }},
    };
    for (const auto& [what, remove_row] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(accepted(remove_row));
    }
}

TEST_F(ModelsPedagogy, TeacherDefaultsNameAndLinks) {
    EXPECT_EQ(reload<Enseignant>(prof_.id).statut, "ACTIF");
    Enseignant t;
    t.nom = QStringLiteral("Tazi");
    // The full name is the family name, a space and the first name. With no first name the space
    // stays at the end, and the expected text pins that down.
    EXPECT_EQ(t.nom_complet(), "Tazi ");
    t.prenom = QStringLiteral("Nadia");
    EXPECT_EQ(t.nom_complet(), "Tazi Nadia");

    const auto physique = matiere(QStringLiteral("T_PC"));
    EXPECT_TRUE(insert_ok(EnseignantMatiere{prof_.id, maths_.id}));
    EXPECT_TRUE(insert_ok(EnseignantMatiere{prof_.id, physique.id}));
    EXPECT_TRUE(insert_ok(EnseignantNiveau{prof_.id, niveau_.id}));
    EXPECT_FALSE(insert_ok(EnseignantMatiere{prof_.id, maths_.id})) << "the same subject twice";
    EXPECT_FALSE(insert_ok(EnseignantNiveau{prof_.id, niveau_.id})) << "the same level twice";
    EXPECT_FALSE(insert_ok(EnseignantMatiere{missing, maths_.id})) << "unknown teacher";
    EXPECT_FALSE(insert_ok(EnseignantNiveau{prof_.id, missing})) << "unknown level";

    // The link to prof_ is the only row in this test that refers to this subject, so the refusal
    // shows that a teaching link alone is enough to block the removal. The same holds for the
    // level on the next line.
    EXPECT_FALSE(accepted([&](db::Session& s) { db::remove(s, physique); })) << "a subject still taught";
    EXPECT_FALSE(accepted([&](db::Session& s) { db::remove(s, niveau_); })) << "a level still taught";
    // Only the subject links are removed, one by one. The counts that follow, 0 and 1, show that
    // the level link of the same teacher is left alone.
    write([&](db::Session& s) {
        for (const auto& link : db::select<EnseignantMatiere>(s, "WHERE enseignant_id = ?", prof_.id))
            db::remove(s, link);
    });
    const std::string mine = "enseignant_id = " + std::to_string(prof_.id);
    EXPECT_EQ(count("ENSEIGNANTS_MATIERES", mine), 0);
    EXPECT_EQ(count("ENSEIGNANTS_NIVEAUX", mine), 1);
}

TEST_F(ModelsPedagogy, GroupTakesItsDefaultsAndMayHaveNoRoom) {
    auto g = groupe(QStringLiteral("A"));
    g.salle_id.reset();
    const auto back = reload<GroupeScolaire>(add(g).id);
    EXPECT_EQ(back.statut_admin, "ACTIF");
    EXPECT_FALSE(back.nom_personnalise);
    EXPECT_FALSE(back.salle_id.has_value());
    EXPECT_EQ(back.tarif_mensuel.to_string(), "300.00");
    EXPECT_FALSE(back.remarques.has_value());

    // Letters B and C keep these two groups clear of the rule on letters, so that the display name
    // and the code are each tested alone.
    auto same_name = groupe(QStringLiteral("B"));
    same_name.nom_affiche = g.nom_affiche;
    EXPECT_TRUE(insert_ok(same_name)) << "display names are not unique";
    auto same_code = groupe(QStringLiteral("C"));
    same_code.code = g.code;
    EXPECT_FALSE(insert_ok(same_code));
}

TEST_F(ModelsPedagogy, GroupCapacityMustBePositive) {
    // The accepted case comes last for a reason: all three groups use letter A, and only the one
    // with capacity 1 is stored. A further accepted case would need its own letter, or it would
    // clash with that row.
    const std::pair<int, bool> cases[] = {{0, false}, {-1, false}, {1, true}};
    for (const auto& [capacity, ok] : cases) {
        SCOPED_TRACE(capacity);
        auto g = groupe(QStringLiteral("A"));
        g.capacite_maximale = capacity;
        EXPECT_EQ(insert_ok(g), ok);
    }
}

// The first group with letter A is the reference. Each later case changes the year, the subject or
// the letter, and keeps the rest of the key the same. The year and the subject passed in are new
// rows, not the fixture's.
TEST_F(ModelsPedagogy, GroupLetterIsUniquePerYearLevelAndSubject) {
    EXPECT_TRUE(insert_ok(groupe(QStringLiteral("A"))));
    EXPECT_FALSE(insert_ok(groupe(QStringLiteral("A")))) << "same year, level and subject";
    EXPECT_TRUE(insert_ok(groupe(QStringLiteral("A"), annee(QStringLiteral("2025-2026"), 2025).id)))
        << "another year";
    EXPECT_TRUE(insert_ok(groupe(QStringLiteral("A"), 0, matiere(QStringLiteral("T_SVT")).id)))
        << "another subject";
    EXPECT_TRUE(insert_ok(groupe(QStringLiteral("AAA")))) << "three letters";
    EXPECT_FALSE(insert_ok(groupe(QStringLiteral("B"), missing))) << "unknown year";
}

TEST_F(ModelsPedagogy, OpenTeacherAssignmentHasNoEndDate) {
    const auto g = add(groupe(QStringLiteral("A")));
    HistoriqueAffectationEnseignant h;
    h.groupe_id = g.id;
    h.enseignant_id = prof_.id;
    h.nom_groupe = g.nom_affiche;
    h.date_debut = QDate(2024, 9, 2);
    EXPECT_FALSE(reload<HistoriqueAffectationEnseignant>(add(h).id).date_fin.has_value());
    // Clearing the id and changing only the group leaves the unknown group as the sole difference
    // from the row accepted above.
    h.id = 0;
    h.groupe_id = missing;
    EXPECT_FALSE(insert_ok(h)) << "unknown group";
}

TEST_F(ModelsPedagogy, GroupRegistrationTakesItsDefaults) {
    const auto g = add(groupe(QStringLiteral("A")));
    auto r = inscription(g.id, QStringLiteral("EL-0001"));
    // Amounts come back with two decimals: 250.5 goes in and 250.50 comes out. The value differs
    // from the 300 set by the builder, which shows that the registration keeps its own price.
    r.tarif_mensuel = Money::of(Decimal::from_string("250.5"));
    const auto back = reload<InscriptionGroupe>(add(r).id);
    EXPECT_EQ(back.statut, "ACTIVE");
    EXPECT_EQ(back.reduction_mensuelle.to_string(), "0.00");
    EXPECT_EQ(back.tarif_mensuel.to_string(), "250.50");
    EXPECT_FALSE(back.date_fin.has_value());
    EXPECT_FALSE(back.motif_annulation.has_value());
}

TEST_F(ModelsPedagogy, OnlyOneRunningRegistrationOfAStudentInAGroup) {
    const auto g1 = add(groupe(QStringLiteral("A")));
    const auto g2 = add(groupe(QStringLiteral("B")));
    auto first = add(inscription(g1.id, QStringLiteral("EL-0001")));

    // A copy keeps the same student, yearly registration and group, which is exactly the clash
    // wanted. The same struct is tried again once the first registration is cancelled, so only the
    // status of the stored row explains the different result.
    auto again = first;
    again.id = 0;
    EXPECT_FALSE(insert_ok(again)) << "a second running registration";

    first.statut = QStringLiteral("ANNULEE");
    first.date_fin = QDate(2024, 12, 31);
    first.motif_annulation = QStringLiteral("Changement de groupe");
    write([&](db::Session& s) { db::update(s, first); });
    EXPECT_TRUE(insert_ok(again)) << "the first one is cancelled";

    // The rule covers running rows only. At this point the student has one cancelled and one
    // running registration in the group, and two more cancelled ones are accepted beside them.
    auto cancelled = again;
    cancelled.statut = QStringLiteral("ANNULEE");
    EXPECT_TRUE(insert_ok(cancelled));
    EXPECT_TRUE(insert_ok(cancelled)) << "any number of cancelled rows";

    auto other_group = again;
    other_group.groupe_id = g2.id;
    EXPECT_TRUE(insert_ok(other_group)) << "the same student in another group";
    EXPECT_TRUE(insert_ok(inscription(g1.id, QStringLiteral("EL-0002")))) << "another student in the group";
    // The three are the renewed registration of EL-0001 in the first group, the same student in
    // the second group, and EL-0002 in the first. The refused attempt and the cancelled rows do
    // not count.
    EXPECT_EQ(count("INSCRIPTIONS_GROUPES", "statut = 'ACTIVE'"), 3);

    auto unknown = inscription(missing, QStringLiteral("EL-0003"));
    EXPECT_FALSE(insert_ok(unknown)) << "unknown group";
}

TEST_F(ModelsPedagogy, WeeklySlotDayAndHoursAreChecked) {
    const auto g = add(groupe(QStringLiteral("A")));
    const QTime start(14, 0);
    // Each case starts at 14:00 and changes the day or the end. Days run from 1 for Monday to 7
    // for Sunday, so 0 and 8 sit just outside. The end must be strictly later than the start:
    // 14:00 is refused, 14:01 is accepted.
    const struct {
        const char* what;
        int jour;
        QTime fin;
        bool ok;
    } cases[] = {
        {"day 0", 0, QTime(15, 30), false},
        {"day 8", 8, QTime(15, 30), false},
        {"Monday", 1, QTime(15, 30), true},
        {"Sunday", 7, QTime(15, 30), true},
        {"ends as it starts", 3, start, false},
        {"one minute long", 3, QTime(14, 1), true},
        {"ends before it starts", 3, QTime(9, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(insert_ok(seance(g.id, c.jour, start, c.fin)), c.ok);
    }
}

TEST_F(ModelsPedagogy, WeeklySlotDefaultsAndRequiredEndDate) {
    const auto g = add(groupe(QStringLiteral("A")));
    const auto back = reload<Seance>(add(seance(g.id, 2, QTime(10, 0), QTime(11, 30))).id);
    EXPECT_EQ(back.periodicite, "HEBDOMADAIRE");
    EXPECT_TRUE(back.actif);
    EXPECT_EQ(back.heure_debut, QTime(10, 0));
    EXPECT_EQ(back.heure_fin, QTime(11, 30));

    auto open_ended = seance(g.id, 2, QTime(16, 0), QTime(17, 0));
    // A default QDate is a null date, so this slot has no end. Its hours are valid and differ from
    // those of the stored slot, which leaves the missing date as the cause of the refusal.
    open_ended.date_fin = QDate();
    EXPECT_FALSE(insert_ok(open_ended));
    auto no_room = seance(g.id, 2, QTime(16, 0), QTime(17, 0));
    no_room.salle_id = missing;
    EXPECT_FALSE(insert_ok(no_room));
}

TEST_F(ModelsPedagogy, HeldSessionIsUniquePerSlotAndDate) {
    const auto g = add(groupe(QStringLiteral("A")));
    const auto slot = add(seance(g.id, 1, QTime(14, 0), QTime(15, 30)));
    const QDate monday(2024, 9, 9);
    const auto back = reload<SeanceRealisee>(add(occurrence(slot.id, monday)).id);
    EXPECT_EQ(back.statut, "PREVUE");
    EXPECT_FALSE(back.validee_paie);
    EXPECT_EQ(back.duree_minutes, 90);
    EXPECT_FALSE(insert_ok(occurrence(slot.id, monday)));
    // One week later is 16 September, again a Monday: the same slot may be held on many dates, but
    // once on each.
    EXPECT_TRUE(insert_ok(occurrence(slot.id, monday.addDays(7))));

    // Raw SQL is used to leave the column out altogether, which a struct with an integer field
    // cannot express. The date, 23 September, is not yet taken for this slot, so the refusal does
    // not come from the rule on slot and date.
    const auto without_length = [&](db::Session& s) {
        s.exec(
            "INSERT INTO \"SEANCES_REALISEES\" (seance_id, date_seance, enseignant_id, statut, validee_paie) "
            "VALUES (?, '2024-09-23', ?, 'PREVUE', 0)",
            slot.id, prof_.id);
    };
    EXPECT_FALSE(accepted(without_length)) << "the length must be given";
}

TEST_F(ModelsPedagogy, AttendanceMarkIsOneOfFourCodes) {
    const auto g = add(groupe(QStringLiteral("A")));
    const auto slot = add(seance(g.id, 1, QTime(14, 0), QTime(15, 30)));
    // The codes are compared exactly: lower or mixed case, an unlisted word and an empty text are
    // all refused.
    const std::pair<const char*, bool> cases[] = {
        {"PRESENT", true},  {"ABSENT", true},  {"RETARD", true},  {"JUSTIFIE", true},
        {"present", false}, {"Absent", false}, {"EXCUSE", false}, {"", false},
    };
    QDate day(2024, 9, 9);
    int n = 0;
    for (const auto& [code, ok] : cases) {
        SCOPED_TRACE(code);
        // A fresh occurrence and registration each time, so only the code can make it fail.
        const auto held = add(occurrence(slot.id, day = day.addDays(7)));
        const auto reg = add(inscription(g.id, QStringLiteral("EL-%1").arg(++n)));
        EXPECT_EQ(insert_ok(mark(held.id, reg.id, QString::fromUtf8(code))), ok);
    }
}

TEST_F(ModelsPedagogy, OneMarkPerRegistrationAndHeldSession) {
    const auto g = add(groupe(QStringLiteral("A")));
    const auto slot = add(seance(g.id, 1, QTime(14, 0), QTime(15, 30)));
    const auto s1 = add(occurrence(slot.id, QDate(2024, 9, 9)));
    const auto s2 = add(occurrence(slot.id, QDate(2024, 9, 16)));
    const auto sara = add(inscription(g.id, QStringLiteral("EL-0001")));
    const auto omar = add(inscription(g.id, QStringLiteral("EL-0002")));

    // This mark is the reference for the pair of session and registration. The cases below change
    // one side of the pair at a time; the status differs too, so the refusal of the second mark
    // shows that the status is not part of the key.
    const auto first = add(mark(s1.id, sara.id, QStringLiteral("ABSENT")));
    EXPECT_FALSE(reload<Presence>(first.id).remarque.has_value());
    EXPECT_FALSE(insert_ok(mark(s1.id, sara.id, QStringLiteral("PRESENT")))) << "a second mark";
    EXPECT_TRUE(insert_ok(mark(s2.id, sara.id, QStringLiteral("PRESENT")))) << "another held session";
    EXPECT_TRUE(insert_ok(mark(s1.id, omar.id, QStringLiteral("PRESENT")))) << "another registration";
    EXPECT_FALSE(insert_ok(mark(missing, omar.id, QStringLiteral("PRESENT")))) << "unknown held session";
}

TEST_F(ModelsPedagogy, OneAbsenceRowPerTeacherAndDay) {
    const auto other = enseignant(QStringLiteral("EN-0002"), QStringLiteral("Tazi"));
    AbsenceEnseignant a;
    a.enseignant_id = prof_.id;
    a.date_absence = QDate(2024, 10, 7);
    EXPECT_FALSE(reload<AbsenceEnseignant>(add(a).id).justifiee);

    // The row stored above, prof_ on 7 October, is what the first case runs into. The next two
    // change only the day or only the teacher and are accepted.
    const struct {
        const char* what;
        std::int64_t teacher;
        QDate day;
        bool ok;
    } cases[] = {
        {"same teacher, same day", prof_.id, QDate(2024, 10, 7), false},
        {"same teacher, next day", prof_.id, QDate(2024, 10, 8), true},
        {"other teacher, same day", other.id, QDate(2024, 10, 7), true},
        {"unknown teacher", missing, QDate(2024, 10, 7), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AbsenceEnseignant row;
        row.enseignant_id = c.teacher;
        row.date_absence = c.day;
        EXPECT_EQ(insert_ok(row), c.ok);
    }
}

TEST_F(ModelsPedagogy, AssessmentScaleDefaultsAndMustBePositive) {
    const auto g = add(groupe(QStringLiteral("A")));
    const auto back = reload<Evaluation>(add(evaluation(g.id)).id);
    EXPECT_EQ(back.note_maximale.to_string(), "20.00");
    EXPECT_EQ(back.coefficient.to_string(), "1.00");

    // The limit is above zero, not at least one: 0 is refused, while 0.5 is enough. The values are
    // given as text so that the decimal is read exactly, with no floating-point step.
    const std::pair<const char*, bool> cases[] = {{"0", false}, {"-5", false}, {"0.5", true}};
    for (const auto& [max, ok] : cases) {
        SCOPED_TRACE(max);
        auto e = evaluation(g.id);
        e.note_maximale = Decimal::from_string(max);
        EXPECT_EQ(insert_ok(e), ok);
    }
}

TEST_F(ModelsPedagogy, OneMarkPerRegistrationAndAssessment) {
    const auto g = add(groupe(QStringLiteral("A")));
    const auto e1 = add(evaluation(g.id));
    const auto e2 = add(evaluation(g.id));
    const auto reg = add(inscription(g.id, QStringLiteral("EL-0001")));

    // A mark may be stored with no score, and such a row still takes the one place for this
    // registration in the assessment. That is why the scored mark that follows is refused.
    Note n;
    n.evaluation_id = e1.id;
    n.inscription_groupe_id = reg.id;
    const auto empty = reload<Note>(add(n).id);
    EXPECT_FALSE(empty.note.has_value()) << "a mark without a score";

    n.id = 0;
    n.note = Decimal::from_string("15.5");
    EXPECT_FALSE(insert_ok(n)) << "a second mark in the same assessment";
    // The same score and registration are accepted once the assessment changes, which confirms
    // that the earlier refusal came from the pair and not from the score.
    n.evaluation_id = e2.id;
    const auto scored = reload<Note>(add(n).id);
    // ASSERT stops the test here when the score is absent; the next line reads through the
    // optional, which must not be done when it is empty.
    ASSERT_TRUE(scored.note.has_value());
    EXPECT_EQ(scored.note->to_string(), "15.50");
    n.id = 0;
    n.evaluation_id = missing;
    EXPECT_FALSE(insert_ok(n)) << "unknown assessment";
}

}  // namespace
}  // namespace darsova
