// The reference-data seed and the proposed curriculum: what a fresh database holds, what a restart
// adds (nothing), what it gives back (ADMIN's permissions, missing rows) and what it leaves alone.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>

#include "darsova/database/bootstrap.h"
#include "darsova/database/seed.h"
#include "darsova/services/security/access_control.h"
#include "test_security_fixture.h"

namespace darsova::testing {
namespace {

namespace sec = services::security;

// The tests change rows with plain SQL, run the seed again and compare what is stored as lists of
// text. Rows are read through the program's own sessions; only raw() opens a connection of its
// own.
class SeedTest : public DatabaseTest {
  protected:
    // Every row of a table as text, in storage order.
    QStringList dump(const std::string& table) {
        return read([&](db::Session& s) {
            QStringList out;
            // Sorting on the first two columns gives link tables a fixed order too. The table
            // needs at least two columns, otherwise SQLite rejects the query. Nulls are spelled
            // out below so that they differ from empty text.
            s.each("SELECT * FROM \"" + table + "\" ORDER BY 1, 2", [&](const db::Statement& st) {
                QStringList cells;
                for (int c = 0; c < st.column_count(); ++c)
                    cells << (st.is_null(c) ? QStringLiteral("<null>") : st.column_text(c));
                out << cells.join(u'|');
            });
            return out;
        });
    }
    // Only the first column of each row is kept, so the tests glue several fields together with ||
    // in the query. One NULL operand makes the whole || result NULL, which is why nullable columns
    // are wrapped in coalesce.
    QStringList column(const std::string& sql) {
        return read([&](db::Session& s) {
            QStringList out;
            s.each(sql, [&](const db::Statement& st) { out << st.column_text(0); });
            return out;
        });
    }
    // The permission codes a role holds, in the order of the permission table. The role is pasted
    // into the SQL as it is, so it must not contain a quote.
    QStringList role_codes(const char* role) {
        return column(
            std::string(
                "SELECT p.code FROM PERMISSIONS p JOIN ROLE_PERMISSIONS rp ON rp.permission_id = p.id "
                "JOIN ROLES r ON r.id = rp.role_id WHERE r.code = '") +
            role + "' ORDER BY p.id");
    }
    void sql(const std::string& statement) {
        write([&](db::Session& s) { s.exec(statement); });
    }
    long long count(const std::string& table, const std::string& where = {}) {
        return read([&](db::Session& s) {
            // COUNT gives one row even for an empty table, so the result can be dereferenced
            // without a check.
            return *s.scalar<long long>("SELECT COUNT(*) FROM \"" + table + "\" " + where);
        });
    }
    // Three cases stay apart: the stored text, which may be empty, "<null>" for a row without a
    // value, and "<no row>" when the key is absent.
    QString setting(const char* key) {
        const auto v = column(std::string("SELECT coalesce(valeur, '<null>') FROM PARAMETRES WHERE cle = '") +
                              key + "'");
        return v.isEmpty() ? QStringLiteral("<no row>") : v.front();
    }
    // A restart: migrations (nothing to do), engine, seed and curriculum, as the application does.
    void restart() {
        // The engine is dropped first, so that bootstrap() has to open the database again as a new
        // process would. The file and the rows in it stay.
        db::get_engine().dispose();
        db::bootstrap();
    }
    // Only the reference seed, on the open engine and in a committed scope; the curriculum is not
    // proposed here.
    void reseed() {
        write([](db::Session& s) { db::seed_reference_data(s); });
    }
    // Runs statements outside the program's connections, where foreign keys are not enforced:
    // used to plant rows whose parents the test does not need.
    void raw(const char* statements) {
        sqlite3* handle = nullptr;
        // A failed ASSERT returns from this helper only; the calling test goes on, marked as
        // failed.
        ASSERT_EQ(sqlite3_open(data_->db_path().toUtf8().constData(), &handle), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(handle, statements, nullptr, nullptr, &message);
        // SQLite leaves the message null on success, hence the check before it is streamed.
        // sqlite3_free accepts null, so it needs no check.
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(handle);
    }
    // The person added is inactive and archived, so a switch derived from this row shows that
    // former staff count as well. Each call in a test uses a new code.
    void hire(const char* code, const char* category) {
        sql(std::string(
                "INSERT INTO PERSONNEL_SALARIE (code, categorie, nom, prenom, salaire_mensuel, date_debut, "
                "actif, statut) VALUES ('") +
            code + "', '" + category + "', 'Nom', 'Prenom', 3000, '2024-09-01', 0, 'ARCHIVE')");
    }
};

// Sorting by id checks the order of insertion as well as the content: the table must follow the
// catalogue line by line, with the area stored in the module column.
TEST_F(SeedTest, SeedReferenceFreshDatabaseHoldsThePermissionCatalogueInOrder) {
    QStringList expected;
    for (const auto& p : sec::PERMISSIONS()) expected << p.code + u'|' + p.area;
    EXPECT_EQ(column("SELECT code || '|' || module FROM PERMISSIONS ORDER BY id"), expected);
}

TEST_F(SeedTest, SeedReferenceFreshDatabaseHoldsTheFiveRolesWithTheirExactSets) {
    // The closing "11" of each line is two flags side by side, systeme then actif.
    EXPECT_EQ(
        column("SELECT code || '|' || libelle_fr || '|' || libelle_ar || '|' || systeme || actif FROM ROLES "
               "ORDER BY id"),
        (QStringList{"ADMIN|Administrateur|المدير العام للنظام|11", "DIRECTION|Direction|الإدارة|11",
                     "SECRETARIAT|Secrétariat|الكتابة|11", "COMPTABILITE|Comptabilité|المحاسبة|11",
                     "PEDAGOGIE|Responsable pédagogique|المسؤول التربوي|11"}));
    for (const auto& def : sec::DEFAULT_ROLES()) {
        // Both sides are sorted because a role may list its permissions in another order than the
        // table holds them. Comparing lists rather than sets also reveals a permission stored
        // twice.
        QStringList listed(def.permissions.begin(), def.permissions.end());
        // The temporary UTF-8 buffer lives until the end of this statement, long enough for
        // role_codes() to copy the text into its query.
        QStringList stored = role_codes(def.code.toUtf8().constData());
        listed.sort();
        stored.sort();
        EXPECT_EQ(stored, listed) << def.code.toStdString();
    }
    // The whole catalogue: ADMIN holds every permission, while the other roles hold the sets
    // listed for them.
    EXPECT_EQ(role_codes("ADMIN").size(), 66);
    EXPECT_FALSE(role_codes("DIRECTION").contains("utilisateurs.gerer"));
    EXPECT_TRUE(role_codes("DIRECTION").contains("sauvegardes.creer"));
}

TEST_F(SeedTest, SeedReferenceFreshDatabaseHoldsModesCategoriesAndAlerts) {
    // The last two digits are exige_reference and actif: "01" for ESPECES means no reference is
    // asked for and the mode is active, "11" for CHEQUE that one is required.
    EXPECT_EQ(
        column("SELECT code || '|' || libelle_fr || '|' || libelle_ar || '|' || exige_reference || actif "
               "FROM MODES_PAIEMENT ORDER BY id"),
        (QStringList{"ESPECES|Espèces|نقدا|01", "VIREMENT|Virement|تحويل بنكي|11", "CHEQUE|Chèque|شيك|11",
                     "VERSEMENT|Versement bancaire|إيداع بنكي|11", "AUTRE|Autre|أخرى|01"}));
    EXPECT_EQ(
        column("SELECT code || ':' || systeme FROM CATEGORIES_DEPENSES ORDER BY id"),
        (QStringList{"LOYER:0", "EAU_ELEC:0", "FOURNITURES:0", "ENTRETIEN:0", "CARBURANT:0", "TRANSPORT:0",
                     "REPARATIONS:0", "REM_ENSEIGNANTS:1", "SAL_CHAUFFEURS:1", "COTISATIONS:1",
                     // Pay is filed under the staff categories: locked like the other pay ones.
                     "SAL_SECURITE:1", "SAL_NETTOYAGE:1", "SAL_ADMIN:1", "AUTRES:0"}));
    EXPECT_EQ(
        column("SELECT libelle_fr || '|' || libelle_ar FROM CATEGORIES_DEPENSES WHERE code = 'COTISATIONS'"),
        QStringList{"Cotisations sociales et charges patronales|الاشتراكات الاجتماعية والتكاليف المشغلية"});
    // The same number as the categories listed above, so each of them starts active.
    EXPECT_EQ(count("CATEGORIES_DEPENSES", "WHERE actif = 1"), 14);
    EXPECT_EQ(column("SELECT code FROM CATEGORIES_PERMIS ORDER BY id"),
              (QStringList{"A1", "A", "B", "C", "D", "EB", "EC", "ED"}));
    EXPECT_EQ(column("SELECT libelle_fr || '|' || libelle_ar FROM CATEGORIES_PERMIS WHERE code = 'EB'"),
              QStringList{"Permis catégorie EB|رخصة السياقة صنف EB"});
    // The delays are one text of comma-separated numbers of days, not separate rows.
    EXPECT_EQ(
        column("SELECT code || '|' || delais_jours || '|' || actif FROM PARAMETRES_ALERTES ORDER BY id"),
        (QStringList{"PERMIS|90,60,30|1", "CONTRAT_CHAUFFEUR|90,60,30|1", "ASSURANCE_VEHICULE|90,60,30|1"}));
}

TEST_F(SeedTest, SeedReferenceFreshDatabaseHoldsTheDefaultSettingsAndUnansweredSwitches) {
    // A line ending in "=" is a stored row with empty text; a NULL would read "<null>". The four
    // centre switches at the end are stored this way, as questions nobody has answered. The marker
    // referentiel_initialise is 1 because this fixture sets up the curriculum too.
    EXPECT_EQ(column("SELECT cle || '=' || coalesce(valeur, '<null>') FROM PARAMETRES ORDER BY id"),
              (QStringList{"centre.nom=",
                           "centre.adresse=",
                           "centre.ville=",
                           "centre.telephone=",
                           "centre.email=",
                           "centre.responsable=",
                           "centre.logo=",
                           "app.langue=fr",
                           "app.monnaie=MAD",
                           "recu.prefixe=RC",
                           "sauvegarde.auto_heures=24",
                           "sauvegarde.dossier=",
                           "sauvegarde.conserver=30",
                           "app.annee_active_id=",
                           "referentiel_initialise=1",
                           "paie.cotisations_chauffeurs=0",
                           "alertes.seuil_absences_parents=0",
                           "editeur.nom=Darsova",
                           "editeur.telephone=",
                           "centre.has_security=",
                           "centre.has_cleaning=",
                           "centre.has_admin=",
                           "centre.transport="}));
    // Neither key belongs to the seeded defaults, so even an empty row for it would be wrong here.
    EXPECT_EQ(setting("impression.format"), "<no row>");
    EXPECT_EQ(setting("app.monnaie_fixee"), "<no row>");
}

TEST_F(SeedTest, SeedReferenceRestartAddsNothingAndChangesNothing) {
    // Both the reference tables and the curriculum ones are compared, with all their columns. A
    // row deleted and inserted again under a new id would therefore show, even with the same
    // content.
    const std::string tables[] = {"PERMISSIONS",
                                  "ROLES",
                                  "ROLE_PERMISSIONS",
                                  "MODES_PAIEMENT",
                                  "CATEGORIES_DEPENSES",
                                  "CATEGORIES_PERMIS",
                                  "PARAMETRES_ALERTES",
                                  "PARAMETRES",
                                  "CYCLES",
                                  "NIVEAUX",
                                  "MATIERES",
                                  "MATIERES_NIVEAUX"};
    std::vector<QStringList> before;
    for (const auto& t : tables) before.push_back(dump(t));
    // The reference seed gets two further passes, one inside bootstrap() and one called directly.
    restart();
    reseed();
    // The dumps were taken in the order of the table list, so the same index pairs each table with
    // its earlier state.
    for (std::size_t i = 0; i < std::size(tables); ++i) EXPECT_EQ(dump(tables[i]), before[i]) << tables[i];
}

TEST_F(SeedTest, SeedReferenceGivesAdminEveryStoredPermissionAgain) {
    // A permission outside the catalogue, given to no role yet; the restart must hand it to ADMIN
    // all the same.
    sql("INSERT INTO PERMISSIONS (code, module) VALUES ('ancien.code', 'ancien')");
    sql("DELETE FROM ROLE_PERMISSIONS WHERE role_id = (SELECT id FROM ROLES WHERE code = 'ADMIN') "
        "AND permission_id IN (SELECT id FROM PERMISSIONS WHERE code IN ('audit.voir', 'eleves.creer'))");
    // The same kind of removal on another role, to show that only ADMIN gets its permissions back.
    sql("DELETE FROM ROLE_PERMISSIONS WHERE role_id = (SELECT id FROM ROLES WHERE code = 'SECRETARIAT') "
        "AND permission_id = (SELECT id FROM PERMISSIONS WHERE code = 'finances.voir')");
    // Edits to rows that still exist, a role switched off and renamed and a permission moved to
    // another module, must survive the restart.
    sql("UPDATE ROLES SET actif = 0, libelle_fr = 'Admin renommé' WHERE code = 'ADMIN'");
    sql("UPDATE PERMISSIONS SET module = 'autre' WHERE code = 'audit.voir'");
    // 66 seeded less the two taken away. The restart gives those two back and adds the extra code:
    // 64 + 2 + 1 = 67.
    ASSERT_EQ(role_codes("ADMIN").size(), 64);
    restart();
    const auto admin = role_codes("ADMIN");
    EXPECT_EQ(admin.size(), 67);
    EXPECT_TRUE(admin.contains("audit.voir"));
    EXPECT_TRUE(admin.contains("eleves.creer"));
    EXPECT_TRUE(admin.contains("ancien.code"));  // a code the catalogue no longer has
    EXPECT_FALSE(role_codes("SECRETARIAT").contains("finances.voir"));
    EXPECT_EQ(column("SELECT actif || libelle_fr FROM ROLES WHERE code = 'ADMIN'"),
              QStringList{"0Admin renommé"});
    EXPECT_EQ(column("SELECT module FROM PERMISSIONS WHERE code = 'audit.voir'"), QStringList{"autre"});
    // The 66 of the catalogue and the extra one: nothing was inserted twice and the unknown code
    // was not deleted.
    EXPECT_EQ(count("PERMISSIONS"), 67);
}

TEST_F(SeedTest, SeedReferenceLeavesUserChangesAndRestoresWhatWentMissing) {
    sql("UPDATE MODES_PAIEMENT SET libelle_fr = 'Cash', exige_reference = 1 WHERE code = 'ESPECES'");
    // Rows are recognised by their code. Once this one is CHQ, the seed no longer finds CHEQUE and
    // inserts it anew, so both are present after the restart.
    sql("UPDATE MODES_PAIEMENT SET code = 'CHQ' WHERE code = 'CHEQUE'");
    sql("UPDATE CATEGORIES_DEPENSES SET actif = 0 WHERE code = 'LOYER'");
    sql("UPDATE PARAMETRES SET valeur = 'FA' WHERE cle = 'recu.prefixe'");
    // A value set to NULL and, on the next line, a row deleted: the first counts as present and is
    // kept, the second is missing and comes back with its default.
    sql("UPDATE PARAMETRES SET valeur = NULL WHERE cle = 'centre.nom'");
    sql("DELETE FROM PARAMETRES WHERE cle = 'app.langue'");
    sql("UPDATE ROLES SET actif = 0 WHERE code = 'PEDAGOGIE'");
    restart();
    EXPECT_EQ(column("SELECT libelle_fr || exige_reference FROM MODES_PAIEMENT WHERE code = 'ESPECES'"),
              QStringList{"Cash1"});
    // The renamed row keeps its older id and so comes first; the restored CHEQUE follows with its
    // default label and flags.
    EXPECT_EQ(
        column("SELECT code || '|' || libelle_fr || '|' || exige_reference || actif FROM MODES_PAIEMENT "
               "WHERE code IN ('CHQ', 'CHEQUE') ORDER BY id"),
        (QStringList{"CHQ|Chèque|11", "CHEQUE|Chèque|11"}));
    EXPECT_EQ(column("SELECT actif FROM CATEGORIES_DEPENSES WHERE code = 'LOYER'"), QStringList{"0"});
    EXPECT_EQ(setting("recu.prefixe"), "FA");
    EXPECT_EQ(setting("centre.nom"), "<null>");  // a stored row is never replaced
    EXPECT_EQ(setting("app.langue"), "fr");
    EXPECT_EQ(column("SELECT actif FROM ROLES WHERE code = 'PEDAGOGIE'"), QStringList{"0"});
}

TEST_F(SeedTest, SeedReferenceDerivesSwitchesFromStaffAndTransportOnce) {
    // The fresh database already holds these four rows with empty text, and a stored row is left
    // alone. They have to be deleted before the seed will derive them again.
    sql("DELETE FROM PARAMETRES WHERE cle IN ('centre.has_security', 'centre.has_cleaning', "
        "'centre.has_admin', "
        "'centre.transport')");
    // One cleaner is enough for centre.has_cleaning to become 1; security and administration have
    // no staff yet.
    hire("P-000001", "SAL_NETTOYAGE");
    // A cancelled registration still shows the centre runs transport.
    raw("INSERT INTO INSCRIPTIONS_TRANSPORT (eleve_id, annee_id, groupe_transport_id, type_trajet, "
        "tarif_mensuel, "
        "date_debut, statut, exception_autorisee) VALUES (1, 1, 1, 'ALLER', 100, '2024-09-01', 'ANNULEE', "
        "0)");
    reseed();
    EXPECT_EQ(setting("centre.has_cleaning"), "1");
    // Without staff the switch is stored empty, not as 0: finding nobody leaves the question open
    // rather than answering no.
    EXPECT_EQ(setting("centre.has_security"), "");
    EXPECT_EQ(setting("centre.has_admin"), "");
    EXPECT_EQ(setting("centre.transport"), "1");

    // A guard is added, but the previous pass has stored the security switch, so this pass does
    // not look at the staff again.
    hire("P-000002", "SAL_SECURITE");
    reseed();
    EXPECT_EQ(setting("centre.has_security"), "");  // once stored, a switch is the users' answer
}

// The same database without the proposed curriculum, so that a test can prepare its own rows and
// then run the proposal by hand.
class SeedWithoutCurriculum : public SeedTest {
  protected:
    void SetUp() override {
        // Must be set before the base set-up, which builds the database according to it.
        with_curriculum_ = false;
        SeedTest::SetUp();
    }
    // Runs the proposal alone, without the reference seed, so any change to the marker comes from
    // this call.
    void curriculum() {
        write([](db::Session& s) { db::seed_moroccan_curriculum(s); });
    }
};

TEST_F(SeedWithoutCurriculum, SeedCurriculumIsLeftOutWhenNotAskedFor) {
    EXPECT_EQ(count("CYCLES"), 0);
    EXPECT_EQ(count("MATIERES"), 0);
    // The marker row exists even so, holding 0, which lets a later run recognise that the
    // curriculum is still to be proposed.
    EXPECT_EQ(setting("referentiel_initialise"), "0");
}

// Sorting by id fixes the order of insertion as well as the content. The labels are compared in
// both languages, so a wording changed in the seed must be changed here too.
TEST_F(SeedTest, SeedCurriculumFreshDatabaseHoldsCyclesLevelsAndSubjects) {
    EXPECT_EQ(column("SELECT ordre || '|' || code || '|' || libelle_fr || '|' || libelle_ar || '|' || actif "
                     "FROM CYCLES ORDER BY id"),
              (QStringList{"0|PRIMAIRE|Primaire|الابتدائي|1", "1|COLLEGE|Collège|الثانوي الإعدادي|1",
                           "2|LYCEE|Lycée|الثانوي التأهيلي|1"}));
    // The order numbers leave gaps between cycles: 0 to 5 for PRIMAIRE, 10 to 12 for COLLEGE and
    // 20 to 22 for LYCEE.
    EXPECT_EQ(
        column(
            "SELECT c.code || '/' || n.code || '/' || n.ordre || '/' || n.libelle_fr || '/' || n.libelle_ar "
            "FROM NIVEAUX n JOIN CYCLES c ON c.id = n.cycle_id ORDER BY n.id"),
        (QStringList{"PRIMAIRE/1AP/0/1ère année primaire/الأول ابتدائي",
                     "PRIMAIRE/2AP/1/2ème année primaire/الثاني ابتدائي",
                     "PRIMAIRE/3AP/2/3ème année primaire/الثالث ابتدائي",
                     "PRIMAIRE/4AP/3/4ème année primaire/الرابع ابتدائي",
                     "PRIMAIRE/5AP/4/5ème année primaire/الخامس ابتدائي",
                     "PRIMAIRE/6AP/5/6ème année primaire/السادس ابتدائي",
                     "COLLEGE/1AC/10/1ère année collège/الأولى إعدادي",
                     "COLLEGE/2AC/11/2ème année collège/الثانية إعدادي",
                     "COLLEGE/3AC/12/3ème année collège/الثالثة إعدادي",
                     "LYCEE/TC/20/Tronc commun/الجذع المشترك",
                     "LYCEE/1BAC/21/1ère année bac/الأولى باكالوريا",
                     "LYCEE/2BAC/22/2ème année bac/الثانية باكالوريا"}));
    EXPECT_EQ(
        column("SELECT abreviation || '|' || libelle_fr || '|' || libelle_ar || '|' || actif FROM MATIERES "
               "ORDER BY id"),
        (QStringList{"Math|Mathématiques|الرياضيات|1", "Phys|Physique-Chimie|الفيزياء والكيمياء|1",
                     "SVT|Sciences de la vie et de la terre|علوم الحياة والأرض|1",
                     "Fran|Français|اللغة الفرنسية|1", "Arab|Arabe|اللغة العربية|1",
                     "Angl|Anglais|اللغة الإنجليزية|1"}));
    // Subjects are proposed without being tied to any level.
    EXPECT_EQ(count("MATIERES_NIVEAUX"), 0);
    EXPECT_EQ(setting("referentiel_initialise"), "1");
}

// Unlike reference rows, which return when missing, a deleted level stays deleted and a renamed
// subject gets no second copy under its old abbreviation, because the marker already holds 1.
TEST_F(SeedTest, SeedCurriculumIsNotProposedAgainOnceMarked) {
    sql("DELETE FROM NIVEAUX WHERE code = 'TC'");
    sql("UPDATE MATIERES SET abreviation = 'Maths' WHERE abreviation = 'Math'");
    restart();
    EXPECT_EQ(count("NIVEAUX", "WHERE code = 'TC'"), 0);
    EXPECT_EQ(count("MATIERES", "WHERE abreviation = 'Math'"), 0);
}

TEST_F(SeedWithoutCurriculum, SeedCurriculumRunsWhileTheMarkerIsNotExactlyOne) {
    // The marker is compared as it stands, without trimming: " 1" and "1 " still let the proposal
    // run, as do the empty text and any other word.
    for (const char* marker : {"0", "", " 1", "1 ", "oui"}) {
        // In the first round the tables are empty and this deletes nothing. In the later ones it
        // takes away a level that the run has to put back, under LYCEE with order 20.
        sql("DELETE FROM NIVEAUX WHERE code = 'TC'");
        sql(std::string("UPDATE PARAMETRES SET valeur = '") + marker +
            "' WHERE cle = 'referentiel_initialise'");
        curriculum();
        EXPECT_EQ(column("SELECT c.code || n.ordre FROM NIVEAUX n JOIN CYCLES c ON c.id = n.cycle_id "
                         "WHERE n.code = 'TC'"),
                  QStringList{"LYCEE20"})
            << '"' << marker << '"';
        // Each run leaves the marker at 1, so the next round has to overwrite it first.
        EXPECT_EQ(setting("referentiel_initialise"), "1");
    }
    // After five runs the totals are those of a single one: what was already there was not added
    // again.
    EXPECT_EQ(count("CYCLES"), 3);
    EXPECT_EQ(count("NIVEAUX"), 12);
    EXPECT_EQ(count("MATIERES"), 6);
}

TEST_F(SeedWithoutCurriculum, SeedCurriculumCompletesExistingDataWithoutChangingIt) {
    // An earlier installation: its own lower-secondary cycle (inactive, relabelled) holding "1AP",
    // and a mathematics subject under another abbreviation.
    sql("INSERT INTO CYCLES (code, libelle_fr, libelle_ar, ordre, actif, created_at, updated_at) VALUES "
        "('COLLEGE', 'Mon collège', 'إعدادي', 7, 0, '2024-01-01 00:00:00', '2024-01-01 00:00:00')");
    // Here 1AP sits under COLLEGE, whereas the proposal has it under PRIMAIRE. Levels are
    // recognised by their code alone, so this one stays where it is and no second 1AP appears.
    sql("INSERT INTO NIVEAUX (cycle_id, code, libelle_fr, libelle_ar, ordre, actif, created_at, updated_at) "
        "SELECT id, '1AP', 'Première', 'أولى', 99, 1, '2024-01-01 00:00:00', '2024-01-01 00:00:00' FROM "
        "CYCLES "
        "WHERE code = 'COLLEGE'");
    sql("INSERT INTO MATIERES (libelle_fr, libelle_ar, abreviation, actif, created_at, updated_at) VALUES "
        "('Mathématiques', 'الرياضيات', 'MATHS', 1, '2024-01-01 00:00:00', '2024-01-01 00:00:00')");
    curriculum();
    // The closing "70" is the order 7 followed by the inactive flag 0: label, order and state are
    // all as they were inserted.
    EXPECT_EQ(
        column(
            "SELECT code || '|' || libelle_fr || '|' || ordre || actif FROM CYCLES WHERE code = 'COLLEGE'"),
        QStringList{"COLLEGE|Mon collège|70"});
    EXPECT_EQ(column("SELECT c.code || '/' || n.libelle_fr || '/' || n.ordre FROM NIVEAUX n "
                     "JOIN CYCLES c ON c.id = n.cycle_id WHERE n.code = '1AP'"),
              QStringList{"COLLEGE/Première/99"});
    // The missing levels are attached to the cycle already present, although it is inactive, and
    // take their proposed order, 11 for 2AC.
    EXPECT_EQ(column("SELECT c.code || n.ordre FROM NIVEAUX n JOIN CYCLES c ON c.id = n.cycle_id WHERE "
                     "n.code = '2AC'"),
              QStringList{"COLLEGE11"});
    // The existing 1AP and the eleven added levels.
    EXPECT_EQ(count("NIVEAUX"), 12);
    // Subjects are recognised by abbreviation, not by label. "MATHS" is not "Math", so the
    // proposed subject is added beside the existing one with the same French label.
    EXPECT_EQ(column("SELECT abreviation FROM MATIERES WHERE libelle_fr = 'Mathématiques' ORDER BY id"),
              (QStringList{"MATHS", "Math"}));
    EXPECT_EQ(setting("referentiel_initialise"), "1");
}

TEST_F(SeedWithoutCurriculum, SeedCurriculumWithoutMarkerRowCreatesNone) {
    // A missing marker counts as not yet proposed, so the curriculum is still filled in. The run
    // updates the marker only where its row exists and does not insert one.
    sql("DELETE FROM PARAMETRES WHERE cle = 'referentiel_initialise'");
    curriculum();
    EXPECT_EQ(count("NIVEAUX"), 12);
    EXPECT_EQ(setting("referentiel_initialise"), "<no row>");
}

}  // namespace
}  // namespace darsova::testing
