// Administration tables: program defaults, unique keys, links between roles and permissions,
// foreign keys of the audit journal, exact rates, and the automatic time stamps.
#include <QRegularExpression>
#include <functional>

#include "darsova/database/models/admin.h"
#include "database/models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// Every test starts with one stored role, because user() gives that role's id to the accounts it
// builds and the foreign key refuses an account whose role does not exist. user(), permission()
// and taux() return rows that are not stored yet, so a test can change a field or expect a
// refusal. cotisation() stores its row at once, since a rate needs its id.
class ModelsAdmin : public testing::ModelsTest {
  protected:
    void SetUp() override {
        // GoogleTest calls just this override, so the base set-up has to be run by hand, and
        // before add() writes the role.
        ModelsTest::SetUp();
        Role r;
        r.code = QStringLiteral("T_ACCUEIL");
        r.libelle_fr = QStringLiteral("Accueil");
        r.libelle_ar = QStringLiteral("الكتابة");
        // The member takes the row that add() returns, because the tests read the stored id from
        // role_.
        role_ = add(r);
    }

    // The login alone varies, so two accounts built with the same login collide on the login's
    // unique key.
    Utilisateur user(const QString& login) {
        Utilisateur u;
        u.nom_complet = QStringLiteral("Salma Idrissi");
        u.nom_utilisateur = login;
        u.mot_de_passe_hash = QStringLiteral("pbkdf2_sha256$1$salt$hash");
        u.role_id = role_.id;
        return u;
    }
    Permission permission(const QString& code) {
        Permission p;
        p.code = code;
        // The module is the part before the first dot: "test.voir" gives "test". A code without a
        // dot would be its own module.
        p.module = code.section(QLatin1Char('.'), 0, 0);
        return p;
    }
    ParametreCotisation cotisation(const QString& code) {
        ParametreCotisation c;
        c.code = code;
        c.libelle_fr = c.libelle_ar = code;
        c.nature = QStringLiteral("COTISATION");
        return add(c);
    }
    // Both rates, the ceiling, the end date and the validator stay untouched, so that a test can
    // read their defaults. The id is not checked here, which lets a test pass one that does not
    // exist.
    HistoriqueParametreCotisation taux(std::int64_t parametre_id, const QDate& debut) {
        HistoriqueParametreCotisation h;
        h.parametre_id = parametre_id;
        h.date_debut = debut;
        h.reference = QStringLiteral("Décret 2.24.1");
        return h;
    }

    Role role_;
};

TEST_F(ModelsAdmin, UserAndRoleTakeTheirDefaults) {
    // reload() reads the row again by its id, so the checks see what the table holds and not the
    // object in memory.
    const auto u = reload<Utilisateur>(add(user(QStringLiteral("salma"))).id);
    EXPECT_TRUE(u.actif);
    EXPECT_EQ(u.tentatives_echec, 0);
    EXPECT_EQ(u.langue, "fr");
    EXPECT_FALSE(u.derniere_connexion.has_value());
    EXPECT_FALSE(u.bloque_jusqua.has_value());

    // SetUp() gave this role a code and two labels; the two flags read here are therefore
    // defaults.
    const auto r = reload<Role>(role_.id);
    EXPECT_FALSE(r.systeme);
    EXPECT_TRUE(r.actif);
    EXPECT_EQ(count("ROLE_PERMISSIONS", "role_id = " + std::to_string(role_.id)), 0);
}

TEST_F(ModelsAdmin, ReferenceRowsTakeTheirDefaults) {
    ModePaiement mode;
    mode.code = QStringLiteral("T_MANDAT");
    mode.libelle_fr = QStringLiteral("Mandat");
    mode.libelle_ar = QStringLiteral("نقدا");
    const auto m = reload<ModePaiement>(add(mode).id);
    EXPECT_FALSE(m.exige_reference);
    EXPECT_TRUE(m.actif);

    ParametreAlerte alerte;
    alerte.code = QStringLiteral("T_VISITE_TECHNIQUE");
    const auto a = reload<ParametreAlerte>(add(alerte).id);
    // The delays are one text separated by commas without spaces, compared character by character.
    EXPECT_EQ(a.delais_jours, "90,60,30");
    EXPECT_TRUE(a.actif);

    const auto h =
        reload<HistoriqueParametreCotisation>(add(taux(cotisation("T_CNSS").id, QDate(2024, 1, 1))).id);
    // Comparing the text checks the scale as well as the value: a rate of zero comes back with
    // four decimals.
    EXPECT_EQ(h.taux_salarial.to_string(), "0.0000");
    EXPECT_EQ(h.taux_patronal.to_string(), "0.0000");
    // No ceiling, end date or validator is an empty value, which stays distinct from a ceiling of
    // zero.
    EXPECT_FALSE(h.plafond_mensuel.has_value());
    EXPECT_FALSE(h.date_fin.has_value());
    EXPECT_FALSE(h.valide_par.has_value());
}

TEST_F(ModelsAdmin, RatesKeepFourDecimalsAndCeilingsTwo) {
    auto h = taux(cotisation("T_CNSS").id, QDate(2024, 1, 1));
    h.taux_salarial = Decimal::from_string("4.48");
    h.taux_patronal = Decimal::from_string("21.09");
    // Money(6000) counts whole units, not cents: it reads back as 6000.00. The rates given with
    // two decimals are filled up to four, 4.48 becoming 4.4800.
    h.plafond_mensuel = Money(6000);
    const auto back = reload<HistoriqueParametreCotisation>(add(h).id);
    EXPECT_EQ(back.taux_salarial.to_string(), "4.4800");
    EXPECT_EQ(back.taux_patronal.to_string(), "21.0900");
    // ASSERT ends the test here if the ceiling is empty, as the next line dereferences it.
    ASSERT_TRUE(back.plafond_mensuel.has_value());
    EXPECT_EQ(back.plafond_mensuel->to_string(), "6000.00");
}

TEST_F(ModelsAdmin, OneRatePerContributionAndStartDate) {
    const auto cnss = cotisation("T_CNSS");
    const auto amo = cotisation("T_AMO");
    // The key is the pair of contribution and start date. The same pair is refused the second
    // time, while another date for the same contribution, or the same date for another
    // contribution, is accepted.
    EXPECT_TRUE(insert_ok(taux(cnss.id, QDate(2024, 1, 1))));
    EXPECT_FALSE(insert_ok(taux(cnss.id, QDate(2024, 1, 1))));
    EXPECT_TRUE(insert_ok(taux(cnss.id, QDate(2025, 1, 1))));
    EXPECT_TRUE(insert_ok(taux(amo.id, QDate(2024, 1, 1))));
    // No other row has this pair, so the refusal comes from the foreign key and not from the
    // unique key.
    EXPECT_FALSE(insert_ok(taux(missing, QDate(2024, 1, 1)))) << "unknown contribution";
}

TEST_F(ModelsAdmin, UniqueKeysRefuseASecondRow) {
    // Each case inserts the same row twice: the first is stored, the second refused.
    const std::vector<std::pair<const char*, std::function<void(db::Session&)>>> cases = {
        {"setting key",
         [](db::Session& s) {
             Parametre p;
             p.cle = QStringLiteral("test.cle");
             db::insert(s, p);
         }},
        {"permission code",
         [&](db::Session& s) {
             auto p = permission("test.voir");
             db::insert(s, p);
         }},
        {"role code",
         [](db::Session& s) {
             Role r;
             r.code = QStringLiteral("T_DIRECTION");
             db::insert(s, r);
         }},
        {"login name",
         [&](db::Session& s) {
             auto u = user("karim");
             db::insert(s, u);
         }},
        {"payment mode code",
         [](db::Session& s) {
             ModePaiement m;
             m.code = QStringLiteral("T_CARTE");
             db::insert(s, m);
         }},
        {"alert code",
         [](db::Session& s) {
             ParametreAlerte a;
             a.code = QStringLiteral("T_CARTE_GRISE");
             db::insert(s, a);
         }},
        {"contribution code",
         [](db::Session& s) {
             ParametreCotisation c;
             c.code = QStringLiteral("T_IR");
             db::insert(s, c);
         }},
    };
    for (const auto& [what, insert_row] : cases) {
        // The two expectations below are the same lines for all the cases; the trace puts the
        // case's name in a failure message.
        SCOPED_TRACE(what);
        // The order matters: the second call can be refused only because the first one left its
        // row in the table.
        EXPECT_TRUE(accepted(insert_row));
        EXPECT_FALSE(accepted(insert_row));
    }
}

TEST_F(ModelsAdmin, SettingValueMayBeNull) {
    Parametre p;
    p.cle = QStringLiteral("test.vide");
    const auto back = reload<Parametre>(add(p).id);
    EXPECT_FALSE(back.valeur.has_value());
    // The condition is evaluated by the database, which proves that an unset value is stored as
    // NULL and not as an empty text.
    EXPECT_EQ(count("PARAMETRES", "cle = 'test.vide' AND valeur IS NULL"), 1);
}

TEST_F(ModelsAdmin, RolePermissionLinksComeAndGoAlone) {
    const auto voir = add(permission("test.voir"));
    // The pair of ids is enough to identify a link: the same object is used to insert it and,
    // further down, to delete it.
    RolePermission link{role_.id, voir.id};
    EXPECT_TRUE(insert_ok(link));
    const std::string links = "role_id = " + std::to_string(role_.id);
    EXPECT_EQ(count("ROLE_PERMISSIONS", links), 1);
    EXPECT_FALSE(insert_ok(link)) << "the same permission twice on one role";
    EXPECT_FALSE(insert_ok(RolePermission{role_.id, missing})) << "unknown permission";
    EXPECT_FALSE(insert_ok(RolePermission{missing, voir.id})) << "unknown role";

    write([&](db::Session& s) { db::remove(s, link); });
    EXPECT_EQ(count("ROLE_PERMISSIONS", links), 0);
    // Deleting a link must not reach the permission it pointed to.
    EXPECT_EQ(count("PERMISSIONS", "id = " + std::to_string(voir.id)), 1);
}

TEST_F(ModelsAdmin, UserNeedsAnExistingRoleThatThenCannotBeDeleted) {
    auto orphan = user(QStringLiteral("orphan"));
    orphan.role_id = missing;
    EXPECT_FALSE(insert_ok(orphan));
    // This account is what holds role_ in place: its reference makes the deletion below fail.
    add(user(QStringLiteral("salma")));
    EXPECT_FALSE(accepted([&](db::Session& s) { db::remove(s, role_); }));
}

TEST_F(ModelsAdmin, JournalRowGetsTheTimeAndMayHaveNoActor) {
    // The clock has to be fixed before add(), because the journal row is given no time and takes
    // it when it is inserted.
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 3), QTime(14, 25, 7, 120)));
    JournalAudit j;
    j.action = QStringLiteral("CONNEXION_ECHEC");
    j.entite = QStringLiteral("UTILISATEURS");
    const auto back = reload<JournalAudit>(add(j).id);
    EXPECT_EQ(back.horodatage, QDateTime(QDate(2024, 10, 3), QTime(14, 25, 7, 120)));
    EXPECT_FALSE(back.utilisateur_id.has_value());
    EXPECT_FALSE(back.nom_utilisateur.has_value());
    // Reads the column as raw text to pin down its stored form: 120 milliseconds are written as
    // six digits, .120000. If there were no row, the empty text would fail the comparison.
    const auto stored = read([](db::Session& s) {
        return s.scalar<QString>("SELECT horodatage FROM \"JOURNAL_AUDIT\"").value_or(QString());
    });
    EXPECT_EQ(stored, "2024-10-03 14:25:07.120000");
}

TEST_F(ModelsAdmin, JournalRowNeedsAnExistingUserThatThenCannotBeDeleted) {
    JournalAudit j;
    j.action = QStringLiteral("CREATION");
    j.entite = QStringLiteral("ELEVES");
    // Everything else in the row is valid, so the unknown user is the reason for the refusal.
    j.utilisateur_id = missing;
    EXPECT_FALSE(insert_ok(j));

    const auto u = add(user(QStringLiteral("salma")));
    j.utilisateur_id = u.id;
    j.nom_utilisateur = u.nom_utilisateur;
    EXPECT_TRUE(insert_ok(j));
    // The journal row now refers to the account, so the account has to stay.
    EXPECT_FALSE(accepted([&](db::Session& s) { db::remove(s, u); }));
}

TEST_F(ModelsAdmin, BackupRecordTakesItsDefaults) {
    const clock::FixedClock at(QDateTime(QDate(2024, 10, 3), QTime(23, 0)));
    Sauvegarde b;
    b.chemin = QStringLiteral("/data/backups/darsova_20241003.zip");
    b.type = QStringLiteral("AUTO");
    const auto back = reload<Sauvegarde>(add(b).id);
    EXPECT_EQ(back.taille_octets, 0);
    // A backup is not taken as intact until something says so: the flag starts false and there is
    // no digest.
    EXPECT_FALSE(back.integrite_ok);
    EXPECT_FALSE(back.sha256.has_value());
    EXPECT_EQ(back.horodatage, QDateTime(QDate(2024, 10, 3), QTime(23, 0)));
}

TEST_F(ModelsAdmin, UpdateRefreshesUpdatedAtAndKeepsCreatedAt) {
    // The 5 milliseconds check that the fraction of a second survives storage.
    const QDateTime created(QDate(2024, 9, 2), QTime(8, 0, 0, 5));
    const QDateTime changed(QDate(2024, 9, 3), QTime(17, 30));
    clock::FixedClock at(created);
    Parametre p;
    p.cle = QStringLiteral("test.prefixe");
    p.valeur = QStringLiteral("R");
    const auto id = add(p).id;

    // The clock moves before the row is read, so the two checks below also show that reading
    // changes neither stamp. Insertion had set both to 2 September; the update then moves
    // updated_at alone to 3 September.
    at.set(changed);
    auto row = reload<Parametre>(id);
    EXPECT_EQ(row.created_at, created);
    EXPECT_EQ(row.updated_at, created);
    row.valeur = QStringLiteral("REC");
    write([&](db::Session& s) { db::update(s, row); });

    const auto back = reload<Parametre>(id);
    EXPECT_EQ(back.valeur, QStringLiteral("REC"));
    EXPECT_EQ(back.created_at, created);
    EXPECT_EQ(back.updated_at, changed);
}

TEST_F(ModelsAdmin, RowInsertedByHandGetsServerTimeStamps) {
    // Plain SQL goes round the mapper, so the program fills in nothing and the stamps must come
    // from the table's own defaults.
    write([](db::Session& s) {
        s.exec("INSERT INTO \"PARAMETRES\" (cle, valeur) VALUES ('test.manuel', 'x')");
    });
    const auto stamps = read([](db::Session& s) {
        // One scalar carries both stamps. In SQL a NULL on either side makes the whole
        // concatenation NULL, which becomes an empty text here and fails the pattern, so a single
        // missing stamp is noticed.
        return s
            .scalar<QString>(
                "SELECT created_at || '|' || updated_at FROM \"PARAMETRES\" WHERE cle = 'test.manuel'")
            .value_or(QString());
    });
    // The database's own form: no fraction of a second.
    static const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\|\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(form.match(stamps).hasMatch()) << stamps.toStdString();
    const auto row =
        read([](db::Session& s) { return db::select<Parametre>(s, "WHERE cle = 'test.manuel'").front(); });
    // The mapper must also be able to read this form without a fraction, which differs from the
    // one the program writes.
    EXPECT_TRUE(row.created_at.isValid());
    EXPECT_TRUE(row.updated_at.isValid());
}

}  // namespace
}  // namespace darsova
