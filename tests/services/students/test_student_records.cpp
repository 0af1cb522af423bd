// Student records: codes, validation and cleaning, the change log, districts typed by name,
// status, deletion without history, search and history.
#include <gtest/gtest.h>

#include <functional>

#include "darsova/database/models/finance.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/foundation/clock.h"
#include "darsova/services/students/reads.h"
#include "test_student_fixture.h"

namespace darsova::testing::students {
namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Runs the student tests at a fixed time, since both the birth date rule and the order of the
// history depend on the clock.
class StudentRecordsTest : public RecordsTest {
  protected:
    // Today is 10 March 2025: a birth date on the 10th is still accepted and one on the 11th is
    // refused. Without a fixed day these cases would change their result as time passes.
    clock::FixedClock clock_{QDateTime(QDate(2025, 3, 10), QTime(9, 0))};
};

// Text fields are trimmed, and an optional one left blank is stored as null. The health note is
// kept only when a condition is declared and the note has some text.
TEST_F(StudentRecordsTest, CreationDrawsConsecutiveCodesAndCleansTheFields) {
    auto first = student("  Alaoui ", " Sara ");
    first.telephone = std::optional<QString>(QStringLiteral(" \t "));
    first.adresse = std::optional<QString>(QStringLiteral("  12 rue Atlas  "));
    first.note_sante = std::optional<QString>(QStringLiteral("asthme"));  // no condition declared
    first.date_naissance = std::optional<QDate>(QDate(2025, 3, 10));      // today is accepted
    auto second = student("Bennani", "Omar", "M");
    // The opposite case to the first student: the condition is declared but the note is blank. The
    // note becomes null while the condition itself stays true.
    second.souffre_maladie = true;
    second.note_sante = std::optional<QString>(QStringLiteral("   "));
    second.beneficie_transport = false;

    // Both students are created within one write, so the second code must already take account of
    // the first one, which is not yet committed.
    const auto [a, b] = write([&](db::Session& s) {
        auto one = stu::create_student(s, actor, first);
        return std::pair(one, stu::create_student(s, actor, second));
    });
    EXPECT_EQ(a.code, "EL-000001");
    EXPECT_EQ(b.code, "EL-000002");
    const auto stored = row<models::Eleve>(a.id);
    EXPECT_EQ(stored.nom, "Alaoui");
    EXPECT_EQ(stored.prenom, "Sara");
    EXPECT_EQ(stored.statut, "ACTIF");
    EXPECT_EQ(stored.telephone, std::nullopt);
    EXPECT_EQ(stored.adresse, QString("12 rue Atlas"));
    // Dropped although "asthme" was given, because the data declares no condition.
    EXPECT_EQ(stored.note_sante, std::nullopt);
    EXPECT_EQ(stored.date_naissance, QDate(2025, 3, 10));
    EXPECT_EQ(row<models::Eleve>(b.id).note_sante, std::nullopt);
    EXPECT_TRUE(row<models::Eleve>(b.id).souffre_maladie);

    const auto records = journal("ELEVES");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].action, "CREATION");
    EXPECT_EQ(records[0].entite_id, QString::number(a.id));
    // The name in the record is the cleaned one, family name first, without the spaces that were
    // typed around it.
    EXPECT_EQ(records[0].details, QString(R"({"code": "EL-000001", "nom": "Alaoui Sara"})"));
}

// Each case starts from a valid student and spoils it, so the error can come only from that
// change. Where two rules are broken, the expected key shows which is checked first.
TEST_F(StudentRecordsTest, ValidationRefusesInItsOrder) {
    const struct {
        const char* name;
        // Applied to a fresh valid student on each turn, so no case inherits the faults of the one
        // before.
        std::function<void(stu::StudentData&)> change;
        QString key;
        Pairs params;
    } cases[] = {
        {"transport before names",
         [](auto& d) {
             // Both the district rule and the nom rule are broken here; the transport error must
             // win.
             d.beneficie_transport = true;
             d.nom = QStringLiteral("");
         },
         "errors.transport_district_required",
         {}},
        {"transport with district 0",
         [](auto& d) {
             // An id of 0 counts as no district, so a form that sends 0 for an empty choice does
             // not get past the transport rule.
             d.beneficie_transport = true;
             d.quartier_id = std::optional<Id>(0);
         },
         "errors.transport_district_required",
         {}},
        {"nom of spaces",
         [](auto& d) { d.nom = QStringLiteral("   "); },
         "errors.field_required",
         {{"field", "nom"}}},
        {"prenom missing", [](auto& d) { d.prenom.reset(); }, "errors.field_required", {{"field", "prenom"}}},
        {"sexe lower case",
         [](auto& d) { d.sexe = QStringLiteral("m"); },
         "errors.field_required",
         {{"field", "sexe"}}},
        {"sexe with spaces",
         [](auto& d) { d.sexe = QStringLiteral(" F"); },
         "errors.field_required",
         {{"field", "sexe"}}},
        {"sexe missing", [](auto& d) { d.sexe.reset(); }, "errors.field_required", {{"field", "sexe"}}},
        {"born tomorrow",
         [](auto& d) { d.date_naissance = std::optional<QDate>(QDate(2025, 3, 11)); },
         "errors.birthdate_future",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = student();
        c.change(data);
        const auto e = business_error([&] { create(data); });
        EXPECT_EQ(e.key(), c.key);
        EXPECT_EQ(param_texts(e), c.params);
    }
    // No refused creation may leave a student behind.
    EXPECT_EQ(count("ELEVES"), 0);
}

// The journal keeps the old and new value of each changed field, except for the health note, of
// which it says only that it changed. Medical details must not reach the log.
TEST_F(StudentRecordsTest, UpdateLogsEachChangedFieldAndHidesTheHealthNote) {
    auto data = student();
    data.souffre_maladie = true;
    data.note_sante = std::optional<QString>(QStringLiteral("asthme"));
    const Id id = create(data);

    // A copy of the full data, so the condition is carried along and the new note is kept. Leaving
    // the condition out would clear the note, as the third update shows.
    auto change = data;
    change.prenom = QStringLiteral("Salma");
    change.note_sante = std::optional<QString>(QStringLiteral("allergie aux arachides"));
    change.date_naissance = std::optional<QDate>(QDate(2014, 5, 2));
    write([&](db::Session& s) { stu::update_student(s, actor, id, change); });
    // Nothing changed: a record without details.
    write([&](db::Session& s) { stu::update_student(s, actor, id, change); });
    // An update that does not carry the condition clears the note.
    write([&](db::Session& s) { stu::update_student(s, actor, id, student("Alaoui", "Salma")); });

    const auto records = journal("ELEVES");
    // One creation and three updates: an update that changes no value is journaled too.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].action, "MODIFICATION");
    // Compared as text, so the order of the fields is fixed: prenom, then date_naissance, then the
    // note. A value that was missing appears as null, and neither "asthme" nor the new note may
    // show up.
    EXPECT_EQ(
        records[1].details,
        QString(R"({"prenom": {"avant": "Sara", "apres": "Salma"}, )"
                R"("date_naissance": {"avant": null, "apres": "2014-05-02"}, "note_sante": "modifié"})"));
    EXPECT_EQ(records[2].action, "MODIFICATION");
    EXPECT_EQ(records[2].details, std::nullopt);
    // The birth date was left out of this update, so it is kept and not logged; the cleared note
    // is the one change recorded.
    EXPECT_EQ(records[3].details, QString(R"({"note_sante": "modifié"})"));
    const auto stored = row<models::Eleve>(id);
    EXPECT_EQ(stored.note_sante, std::nullopt);
    EXPECT_TRUE(stored.souffre_maladie);  // left out of the last update: kept
    EXPECT_EQ(stored.date_naissance, QDate(2014, 5, 2));
    EXPECT_EQ(stored.code, "EL-000001");

    // The data is valid, so the refusal comes from the unknown id alone.
    const auto missing =
        business_error([&] { write([&](db::Session& s) { stu::update_student(s, actor, 999, data); }); });
    EXPECT_EQ(missing.key(), "errors.not_found");
    EXPECT_EQ(param_texts(missing), (Pairs{{"entity", "ELEVES"}, {"id", "999"}}));
}

// A typed name is cleaned before the lookup, then matched with letter case aside against the
// French or the Arabic name. A new district is created only when no match exists, which avoids
// doubles from spacing or capitals.
TEST_F(StudentRecordsTest, DistrictTypedByNameIsFoundOrCreated) {
    const Id salam = district("Hay Salam", "حي السلام");
    const Id ecole = district("École", "المدرسة");
    // Created as inactive, for the refusal below.
    district("Vieux Quartier", "المدينة القديمة", false);

    // Runs of spaces, including the no-break space U+00A0, count as one, and "ÉCOLE" needs folding
    // beyond ASCII to match "École". A blank name means no district and creates none.
    const struct {
        QString typed;
        std::optional<Id> expected;
    } found[] = {
        {"  hay   SALAM ", salam},
        {"حي\u00A0 السلام", salam},
        {"ÉCOLE", ecole},
        {"   ", std::nullopt},
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(write([&](db::Session& s) { return stu::district_from_name(s, actor, c.typed); }),
                  c.expected);
    }
    // The lookups above found existing districts or none at all, so no creation may have been
    // logged.
    EXPECT_TRUE(journal("QUARTIERS").empty());

    const auto inactive = business_error([&] {
        write(
            [&](db::Session& s) { stu::district_from_name(s, actor, QStringLiteral(" vieux   quartier ")); });
    });
    EXPECT_EQ(inactive.key(), "errors.district_inactive");
    // An inactive district is neither used nor created a second time. The message gives the typed
    // name with its spaces tidied, in the user's own letter case, not the stored "Vieux Quartier".
    EXPECT_EQ(param_texts(inactive), (Pairs{{"name", "vieux quartier"}}));

    // A new name on a transport student: the district is created and satisfies the transport rule.
    auto data = student();
    data.beneficie_transport = true;
    // No quartier_id is given, so the name must be turned into a district before the transport
    // rule is applied, or this creation would be refused.
    data.quartier_nom = std::optional<QString>(QStringLiteral("  Hay   Nahda "));
    const Id id = create(data);
    const auto stored = row<models::Eleve>(id);
    ASSERT_TRUE(stored.quartier_id);
    const auto created = row<models::Quartier>(*stored.quartier_id);
    // "  Hay   Nahda " is stored tidied. A single name was typed, so it serves for both languages,
    // and the transport fare stays null, as the student's form gives none.
    EXPECT_EQ(created.nom_fr, "Hay Nahda");
    EXPECT_EQ(created.nom_ar, "Hay Nahda");
    EXPECT_TRUE(created.actif);
    EXPECT_EQ(created.tarif_transport, std::nullopt);
    const auto records = journal("QUARTIERS");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].action, "CREATION");
    // The origin tells a district born from a student's form apart in the journal.
    EXPECT_EQ(records[0].details, QString(R"({"nom": "Hay Nahda", "origine": "fiche élève"})"));

    // An empty name clears the district whatever quartier_id says.
    auto clear = student();
    // A valid district id is set on purpose, to show that the empty name takes precedence over it.
    clear.quartier_id = std::optional<Id>(salam);
    clear.quartier_nom = std::optional<QString>(QStringLiteral(""));
    write([&](db::Session& s) { stu::update_student(s, actor, id, clear); });
    EXPECT_EQ(row<models::Eleve>(id).quartier_id, std::nullopt);
}

// The district lists follow the user's alphabet by the name shown: "Californie" before "CIL".
TEST_F(StudentRecordsTest, DistrictsAreListedInTheAlphabetOfTheNameShown) {
    // Created in an order that differs from the expected one. Comparing bytes would give
    // Bourgogne, CIL, Californie, anfa: capitals come before small letters, so "I" precedes "a"
    // and "anfa" falls last.
    district("CIL", "");
    district("Californie", "");
    district("Bourgogne", "");
    district("anfa", "");
    // Collects the labels in the order the reader returns them, without sorting, since the order
    // is what is tested.
    const auto names = [&] {
        QStringList out;
        for (const auto& c : read([](db::Session& s) { return services::students::reads::districts(s); }))
            out << c.label;
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"anfa", "Bourgogne", "Californie", "CIL"}));
}

// The district and the student belong to the same write, so the refusal over the empty nom also
// undoes the district and its journal record. Otherwise each failed attempt could leave a stray
// district in the lists.
TEST_F(StudentRecordsTest, ADistrictCreatedByARefusedSaveIsRolledBack) {
    auto data = student("");
    data.quartier_nom = std::optional<QString>(QStringLiteral("Hay Nouveau"));
    EXPECT_EQ(business_error([&] { create(data); }).key(), "errors.field_required");
    EXPECT_EQ(count("QUARTIERS"), 0);
    EXPECT_TRUE(journal("QUARTIERS").empty());
}

TEST_F(StudentRecordsTest, ArchivingIsLoggedEveryTime) {
    const Id id = create(student());
    // The second call finds the student already archived. It still writes its own record, so that
    // the reason given with it is not lost.
    write([&](db::Session& s) {
        stu::set_student_status(s, actor, id, true);
        stu::set_student_status(s, actor, id, true, "départ");
    });
    EXPECT_EQ(row<models::Eleve>(id).statut, "ARCHIVE");
    write([&](db::Session& s) { stu::set_student_status(s, actor, id, false, "retour"); });
    EXPECT_EQ(row<models::Eleve>(id).statut, "ACTIF");
    const auto records = journal("ELEVES");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].action, "ARCHIVAGE");
    // The reason's key is written even when the call gives no reason.
    EXPECT_EQ(records[1].details, QString(R"({"motif": ""})"));
    EXPECT_EQ(records[2].details, QString(R"({"motif": "départ"})"));
    EXPECT_EQ(records[3].action, "REACTIVATION");
}

// The page's archive button archives an active student and brings back any other.
TEST_F(StudentRecordsTest, TheArchiveButtonSaysWhatItDoes) {
    const Id id = create(student());
    const auto toggle = [&](Id who) {
        return read([&](db::Session& s) { return services::students::reads::archive_toggle(s, who); });
    };
    const auto active = toggle(id);
    // Stops the test before the value is dereferenced in the lines below.
    ASSERT_TRUE(active.has_value());
    EXPECT_TRUE(active->archive);
    EXPECT_EQ(active->name, row<models::Eleve>(id).nom_complet());
    write([&](db::Session& s) { stu::set_student_status(s, actor, id, true); });
    EXPECT_FALSE(toggle(id)->archive);
    // An unknown student gives an empty result, not an error, so the caller has to check before
    // using it.
    EXPECT_FALSE(toggle(999999).has_value());
}

// A registration or a due is enough to forbid deletion. A link to a parent is not history: it is
// removed along with the student, and the parent stays.
TEST_F(StudentRecordsTest, OnlyAStudentWithoutHistoryIsDeleted) {
    const Id annee = year();
    const Id registered = create(student("Alaoui"));
    const Id billed = create(student("Bennani"));
    const Id fresh = create(student("Chraibi"));
    const Id guardian = create_parent(parent("Chraibi", "Karim", "0612345678", "AB1"));
    write([&](db::Session& s) {
        models::Cycle c;
        c.code = QStringLiteral("COL");
        c.libelle_fr = c.libelle_ar = QStringLiteral("Collège");
        // The insert fills in the id, which the level needs just below; the level's id serves the
        // registration in the same way. The rows therefore have to be inserted in this order.
        db::insert(s, c);
        models::Niveau n;
        n.cycle_id = c.id;
        n.code = QStringLiteral("1AC");
        n.libelle_fr = n.libelle_ar = QStringLiteral("1AC");
        db::insert(s, n);
        models::InscriptionAnnuelle ia;
        ia.eleve_id = registered;
        ia.annee_id = annee;
        ia.niveau_id = n.id;
        ia.date_inscription = QDate(2024, 9, 10);
        db::insert(s, ia);
        models::Echeance due;
        // A single due, with no registration, shows that billing alone counts as history.
        due.eleve_id = billed;
        due.annee_id = annee;
        due.mois = QStringLiteral("2024-10");
        due.categorie = QStringLiteral("EXCEPTIONNEL");
        due.libelle = QStringLiteral("Sortie");
        due.montant_initial = due.montant_net = Money(50);
        due.date_limite = QDate(2024, 10, 5);
        db::insert(s, due);
        // Gives the deletable student a link, to check that it neither blocks the deletion nor
        // survives it.
        stu::link_parent(s, actor, fresh, guardian, "PERE");
    });

    // has_history and delete_student must agree: a student reported as having history is refused
    // by the deletion too.
    for (const Id id : {registered, billed}) {
        EXPECT_TRUE(read([&](db::Session& s) { return stu::has_history(s, id); }));
        EXPECT_EQ(
            business_error([&] { write([&](db::Session& s) { stu::delete_student(s, actor, id); }); }).key(),
            "errors.student_has_history");
    }
    EXPECT_FALSE(read([&](db::Session& s) { return stu::has_history(s, fresh); }));
    write([&](db::Session& s) { stu::delete_student(s, actor, fresh); });
    EXPECT_EQ(count("ELEVES"), 2);
    EXPECT_EQ(count("ELEVES_PARENTS"), 0);
    EXPECT_EQ(count("PARENTS"), 1);
    EXPECT_EQ(journal("ELEVES").back().action, "SUPPRESSION");
    // The third student created, hence EL-000003. The record keeps the code alone, without the
    // name of the deleted student.
    EXPECT_EQ(journal("ELEVES").back().details, QString(R"({"code": "EL-000003"})"));

    // Deleting the same student again reports the id as not found, not as a silent success.
    const auto missing =
        business_error([&] { write([&](db::Session& s) { stu::delete_student(s, actor, fresh); }); });
    EXPECT_EQ(param_texts(missing), (Pairs{{"entity", "ELEVES"}, {"id", QString::number(fresh)}}));
}

// The student exists and the data is valid, so the missing permission is the one reason left for a
// refusal. The error names the permission required.
TEST_F(StudentRecordsTest, WritersDemandTheirPermission) {
    const Id id = create(student());
    const auto nobody = actor_with({});
    // Deletion asks for the same permission as archiving; it has none of its own.
    const struct {
        const char* permission;
        std::function<void(db::Session&)> call;
    } cases[] = {
        {"eleves.creer", [&](db::Session& s) { stu::create_student(s, nobody, student()); }},
        {"eleves.modifier", [&](db::Session& s) { stu::update_student(s, nobody, id, student()); }},
        {"eleves.archiver", [&](db::Session& s) { stu::set_student_status(s, nobody, id, true); }},
        {"eleves.archiver", [&](db::Session& s) { stu::delete_student(s, nobody, id); }},
    };
    for (const auto& c : cases) {
        const auto e = business_error([&] { write(c.call); });
        EXPECT_EQ(e.key(), "errors.permission_denied");
        EXPECT_EQ(param_texts(e), (Pairs{{"permission", c.permission}}));
    }
}

// The search covers the student's names, code and telephone, and the linked parents' CIN and
// telephone. Letter case is ignored beyond ASCII: "STRASSE" finds "Straße", as "ß" folds to "ss".
TEST_F(StudentRecordsTest, SearchMatchesLetterCaseAsideBeyondAscii) {
    const Id quartier = district("Hay Salam", "حي السلام");
    auto elodie = student("ÉLODIE-MARTIN", "Inès");
    elodie.telephone = std::optional<QString>(QStringLiteral("0522 11 22 33"));
    elodie.quartier_id = std::optional<Id>(quartier);
    const Id e1 = create(elodie);
    const Id e2 = create(student("Straße", "Jonas", "M"));
    const Id e3 = create(student("Alaoui", "Zineb"));
    const Id e4 = create(student("Alaoui", "Amine", "M"));
    const Id archived = create(student("Zeroual", "Ali", "M"));
    write([&](db::Session& s) {
        stu::set_student_status(s, actor, archived, true);
        // The CIN is stored as "BK445566", which is why "k4455" finds it across the typed space.
        // The telephone keeps its spaces, so "99 88" matches as typed.
        const auto p = stu::create_parent(s, actor, parent("Alaoui", "Karim", "0661 99 88 77", "bk 445566"));
        stu::link_parent(s, actor, e3, p.id, "PERE");
    });

    using Ids = std::vector<Id>;
    // Left unset, the status limits the search to active students, so "zeroual" alone finds no
    // one; nullopt lifts the limit, and an empty status does not shut out the active e1. The limit
    // cuts after sorting: of the five students, 2 keeps e4 and e3, the Alaouis. "ÉLODIE" sorts
    // behind "Zeroual".
    const struct {
        stu::StudentSearch search;
        Ids expected;
    } cases[] = {
        {{.text = "élodie"}, {e1}},
        {{.text = "INÈS"}, {e1}},
        {{.text = "STRASSE"}, {e2}},
        {{.text = "martin"}, {e1}},        // the ASCII part of a name that holds an accent
        {{.text = "ZINEB alaoui"}, {e3}},  // every word, in either name
        {{.text = "el-000002"}, {e2}},
        {{.text = "11 22"}, {e1}},
        {{.text = "k4455"}, {e3}},          // the father's CIN
        {{.text = "99 88"}, {e3}},          // the father's telephone
        {{.text = "%"}, {e4, e3, e2, e1}},  // ordered by nom then prenom
        {{.text = "a_aoui"}, {e4, e3}},     // "_" is a wildcard
        {{.text = "zeroual"}, {}},
        {{.text = "zeroual", .status = QStringLiteral("ARCHIVE")}, {archived}},
        {{.status = std::nullopt}, {e4, e3, e2, archived, e1}},
        {{.status = QStringLiteral(""), .quartier_id = quartier}, {e1}},
        {{.status = std::nullopt, .limit = 2}, {e4, e3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.text.toStdString());
        const auto found = read([&](db::Session& s) { return stu::search_students(s, c.search); });
        Ids ids;
        for (const auto& e : found) ids.push_back(e.id);
        EXPECT_EQ(ids, c.expected);
    }
}

// The listing must give the same students as the search, in the same order and with the same
// values, whichever filter is used.
TEST_F(StudentRecordsTest, TheListingReadsWhatTheRecordHoldsInTheSearchsOrder) {
    const Id quartier = district("Hay Salam", "حي السلام");
    auto full = student("Bennani", "Inès");
    full.date_naissance = std::optional<QDate>(QDate(2014, 2, 28));
    full.telephone = std::optional<QString>(QStringLiteral("0522 11 22 33"));
    full.quartier_id = std::optional<Id>(quartier);
    create(full);
    create(student("Alaoui", "Omar", "M"));  // no birth date, telephone or district
    const Id archived = create(student("Zeroual", "Ali", "M"));
    write([&](db::Session& s) { stu::set_student_status(s, actor, archived, true); });

    // The three searches cover all students, a text filter and a cut at the limit; a listing that
    // sorted or cut differently would show in one of them.
    for (const auto& search : {stu::StudentSearch{.status = std::nullopt}, stu::StudentSearch{.text = "ben"},
                               stu::StudentSearch{.status = std::nullopt, .limit = 2}}) {
        SCOPED_TRACE(search.text.toStdString());
        const auto records = read([&](db::Session& s) { return stu::search_students(s, search); });
        const auto listed = read([&](db::Session& s) { return stu::list_students(s, search); });
        // The loop reads both lists with one index, so a difference in length has to stop the test
        // first.
        ASSERT_EQ(listed.size(), records.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const auto& l = listed[i];
            const auto& e = records[i];
            EXPECT_EQ(l.id, e.id);
            EXPECT_EQ(l.code, e.code);
            EXPECT_EQ(l.nom, e.nom);
            EXPECT_EQ(l.prenom, e.prenom);
            EXPECT_EQ(l.sexe, e.sexe);
            EXPECT_EQ(l.date_naissance, e.date_naissance);
            EXPECT_EQ(l.telephone, e.telephone);
            EXPECT_EQ(l.quartier_id, e.quartier_id);
            EXPECT_EQ(l.statut, e.statut);
        }
    }
    // The loop above compares the two readers with each other, so an error common to both would
    // pass. These checks use known values: by name the order is Alaoui, Bennani, Zeroual.
    const auto all = read([&](db::Session& s) { return stu::list_students(s, {.status = std::nullopt}); });
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].date_naissance, QDate(2014, 2, 28));
    EXPECT_EQ(all[1].quartier_id, quartier);
    // Omar was created without a telephone, which must come out as missing.
    EXPECT_FALSE(all[0].telephone);
    EXPECT_EQ(all[2].statut, QStringLiteral("ARCHIVE"));
}

TEST_F(StudentRecordsTest, HistoryListsTheStudentsRecordsNewestFirst) {
    const Id id = create(student());
    const Id other = create(student("Bennani", "Omar", "M"));
    const Id p = create_parent(parent("Alaoui", "Karim", "0612345678"));
    // Makes the creation strictly older: it stands at 9:00, the link and the archiving both at
    // 9:01. Between those two the time decides nothing, so the id has to.
    clock_.advance_secs(60);
    write([&](db::Session& s) { stu::link_parent(s, actor, id, p, "PERE"); });
    write(
        [&](db::Session& s) { stu::set_student_status(s, actor, id, true); });  // same time: higher id first
    const auto history = read([&](db::Session& s) { return stu::student_history(s, id); });
    std::vector<QString> actions;
    for (const auto& r : history) actions.push_back(r.action);
    // The parent's own creation is absent, as it is journaled under the parent; the link appears
    // because it is journaled under the student.
    EXPECT_EQ(actions, (std::vector<QString>{"ARCHIVAGE", "LIEN_PARENT", "CREATION"}));
    // The other student's history holds just that student's creation, so records do not leak from
    // one student to another.
    EXPECT_EQ(read([&](db::Session& s) { return stu::student_history(s, other); }).size(), 1u);
}

}  // namespace
}  // namespace darsova::testing::students
