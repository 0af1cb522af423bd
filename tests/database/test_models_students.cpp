// Student tables: defaults given by the program and by the table, the sex check, unique codes and
// links, deletions refused while rows still point to a student, school-year dates and annual
// registrations, and amounts read back with two decimals.
#include "database/models_fixture.h"

namespace darsova {
namespace {

using namespace models;

// Checks the student, parent, district and school-year models by inserting small rows and
// observing whether the database takes them. Helpers such as eleve, parent and annee store a valid
// row and return it, while insert_ok and accepted report success or refusal as a boolean. Since a
// boolean does not say which rule refused a row, each case is built so that a single rule can be
// broken. Later steps in a test often rely on rows stored by earlier ones, so their order matters.
class ModelsStudents : public testing::ModelsTest {
  protected:
    // Builds the link without storing it, so a test can pass it to add when it must succeed or to
    // insert_ok when a refusal is possible.
    EleveParent lien(std::int64_t eleve_id, std::int64_t parent_id, const char* relation = "PERE") {
        EleveParent l;
        l.eleve_id = eleve_id;
        l.parent_id = parent_id;
        l.type_relation = QString::fromUtf8(relation);
        return l;
    }
    // Not stored either, which lets a caller set the transport price before the insert.
    Quartier quartier(const QString& fr, const QString& ar) {
        Quartier q;
        q.nom_fr = fr;
        q.nom_ar = ar;
        return q;
    }
};

TEST_F(ModelsStudents, NewStudentTakesItsDefaults) {
    const auto e = reload<Eleve>(eleve(QStringLiteral("EL-0001")).id);
    EXPECT_EQ(e.statut, "ACTIF");
    EXPECT_FALSE(e.beneficie_transport);
    EXPECT_FALSE(e.souffre_maladie);
    EXPECT_FALSE(e.photo || e.date_naissance || e.telephone || e.adresse || e.quartier_id || e.note_sante ||
                 e.etablissement_origine || e.informations);
    // Asks the table itself, to make sure that the unset fields are NULL there and not empty
    // texts.
    EXPECT_EQ(count("ELEVES",
                    "code = 'EL-0001' AND photo IS NULL AND date_naissance IS NULL AND quartier_id IS NULL"),
              1);
}

TEST_F(ModelsStudents, OnlyTheTransportFlagHasATableDefault) {
    struct Case {
        const char* what;
        const char* sql;
        bool accepted;
    };
    // The statements are written by hand because an insert through the model would supply the
    // program's defaults and hide what the table does by itself. Each refused statement leaves out
    // one column and gives the others.
    const Case cases[] = {
        {"all program defaults given but the transport flag",
         "INSERT INTO \"ELEVES\" (code, nom, prenom, sexe, souffre_maladie, statut) "
         "VALUES ('EL-1', 'A', 'B', 'M', 0, 'ACTIF')",
         true},
        {"without souffre_maladie",
         "INSERT INTO \"ELEVES\" (code, nom, prenom, sexe, beneficie_transport, statut) "
         "VALUES ('EL-2', 'A', 'B', 'M', 0, 'ACTIF')",
         false},
        {"without statut",
         "INSERT INTO \"ELEVES\" (code, nom, prenom, sexe, beneficie_transport, souffre_maladie) "
         "VALUES ('EL-3', 'A', 'B', 'M', 0, 0)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(accepted([&](db::Session& s) { s.exec(c.sql); }), c.accepted);
    }
    // Only the first statement left the flag out, so the 0 read here was supplied by the table.
    const auto flag = read([](db::Session& s) {
        return s.scalar<long long>("SELECT beneficie_transport FROM \"ELEVES\" WHERE code = 'EL-1'");
    });
    EXPECT_EQ(flag, 0);
}

TEST_F(ModelsStudents, SexMustBeCapitalMOrF) {
    const std::pair<const char*, bool> cases[] = {
        {"M", true}, {"F", true}, {"m", false}, {"X", false}, {"", false}};
    // Numbers the codes EL-1, EL-2 and so on, so that the unique code cannot be what refuses a
    // row.
    int n = 0;
    for (const auto& [sexe, ok] : cases) {
        SCOPED_TRACE(sexe);
        Eleve e;
        e.code = QStringLiteral("EL-%1").arg(++n);
        e.nom = QStringLiteral("Alaoui");
        e.prenom = QStringLiteral("Sara");
        e.sexe = QString::fromUtf8(sexe);
        EXPECT_EQ(insert_ok(e), ok);
    }
}

TEST_F(ModelsStudents, DistrictFrenchNameIsUniqueArabicNameIsNot) {
    // This row is the reference for the next two: one repeats its French name with another Arabic
    // name, the other does the reverse.
    EXPECT_TRUE(insert_ok(quartier(QStringLiteral("Maarif"), QStringLiteral("المعاريف"))));
    EXPECT_FALSE(insert_ok(quartier(QStringLiteral("Maarif"), QStringLiteral("حي آخر"))));
    EXPECT_TRUE(insert_ok(quartier(QStringLiteral("Maarif Extension"), QStringLiteral("المعاريف"))));
    // The lowest id belongs to the first district, whose actif was never set by the test.
    const auto q = read([](db::Session& s) { return db::select<Quartier>(s, "ORDER BY id").front(); });
    EXPECT_TRUE(q.actif);
}

TEST_F(ModelsStudents, AmountsReadBackWithTwoDecimals) {
    auto q = quartier(QStringLiteral("Gauthier"), QStringLiteral("غوتييه"));
    q.tarif_transport = Money(4500);
    const auto id = add(q).id;
    // SQLite's typeof gives the storage class of the value: a whole amount is held as an integer.
    // The two decimals seen below are therefore added on reading and are not in the table.
    EXPECT_EQ(read([&](db::Session& s) {
                  return s.scalar<QString>("SELECT typeof(tarif_transport) FROM \"QUARTIERS\" WHERE id = ?",
                                           id);
              }),
              QStringLiteral("integer"));
    auto back = reload<Quartier>(id);
    // Stops the test here if the price is missing, since the next line dereferences it.
    ASSERT_TRUE(back.tarif_transport.has_value());
    EXPECT_EQ(back.tarif_transport->to_string(), "4500.00");

    // The object carries the id of its row, so the update replaces 4500.00, and 12.5 comes back as
    // 12.50.
    back.tarif_transport = Money::of(Decimal::from_string("12.5"));
    write([&](db::Session& s) { db::update(s, back); });
    EXPECT_EQ(reload<Quartier>(id).tarif_transport->to_string(), "12.50");

    // A cleared price must come back as no price, which differs from a price of 0.00.
    back.tarif_transport.reset();
    write([&](db::Session& s) { db::update(s, back); });
    EXPECT_FALSE(reload<Quartier>(id).tarif_transport.has_value());
}

TEST_F(ModelsStudents, CodesAreUniqueIdentityCardsAreNot) {
    eleve(QStringLiteral("EL-0001"));
    EXPECT_FALSE(accepted([](db::Session& s) {
        Eleve e;
        e.code = QStringLiteral("EL-0001");
        e.sexe = QStringLiteral("M");
        db::insert(s, e);
    }));
    auto p1 = parent(QStringLiteral("PA-0001"));
    p1.cin = QStringLiteral("BE123456");
    // Saved before the second parent is tried, otherwise there would be no stored card to repeat.
    write([&](db::Session& s) { db::update(s, p1); });
    Parent p2;
    p2.code = QStringLiteral("PA-0002");
    p2.cin = QStringLiteral("BE123456");
    EXPECT_TRUE(insert_ok(p2)) << "the same identity card number";
    p2.code = QStringLiteral("PA-0001");
    // Without a zero id the refusal could come from the primary key of the row just inserted
    // instead of from the code.
    p2.id = 0;
    EXPECT_FALSE(insert_ok(p2)) << "the same parent code";
}

TEST_F(ModelsStudents, StudentAndParentAreLinkedAtMostOnce) {
    const auto sara = eleve(QStringLiteral("EL-0001"));
    const auto omar = eleve(QStringLiteral("EL-0002"));
    const auto pere = parent(QStringLiteral("PA-0001"));
    const auto mere = parent(QStringLiteral("PA-0002"));

    const auto first = add(lien(sara.id, pere.id));
    // The first attempt repeats the stored relation and the others change it. All are refused, so
    // the key is the student and parent pair and the relation does not count.
    for (const char* relation : {"PERE", "TUTEUR", "AUTRE"}) {
        SCOPED_TRACE(relation);
        EXPECT_FALSE(insert_ok(lien(sara.id, pere.id, relation)));
    }
    EXPECT_TRUE(insert_ok(lien(omar.id, pere.id))) << "the same parent for a second student";
    EXPECT_TRUE(insert_ok(lien(sara.id, mere.id, "MERE"))) << "a second parent for the same student";
    // The missing id points to no row, so the foreign keys are what refuse this link and the next.
    EXPECT_FALSE(insert_ok(lien(sara.id, missing))) << "unknown parent";
    EXPECT_FALSE(insert_ok(lien(missing, mere.id))) << "unknown student";

    const auto back = reload<EleveParent>(first.id);
    EXPECT_TRUE(back.autorisation_recuperation);
    EXPECT_FALSE(back.responsable_financier);
    EXPECT_FALSE(back.contact_principal);
    EXPECT_FALSE(back.informations.has_value());
}

TEST_F(ModelsStudents, FullNameIsFamilyNameSpaceGivenName) {
    const struct {
        const char *nom, *prenom, *expected;
    } cases[] = {
        {"Alaoui", "Sara", "Alaoui Sara"},
        {"Alaoui", "", "Alaoui "},
        {" el amrani", "yassine ", " el amrani yassine "},  // no trimming, no change of case
        {"العلوي", "سارة", "العلوي سارة"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Eleve e;
        e.nom = QString::fromUtf8(c.nom);
        e.prenom = QString::fromUtf8(c.prenom);
        EXPECT_EQ(e.nom_complet(), QString::fromUtf8(c.expected));
        // The same names go through Parent as well, because both classes must keep the same
        // joining rule.
        Parent p;
        p.nom = e.nom;
        p.prenom = e.prenom;
        EXPECT_EQ(p.nom_complet(), QString::fromUtf8(c.expected));
    }
}

TEST_F(ModelsStudents, StudentIsDeletedOnlyOnceNothingPointsToIt) {
    const auto sara = eleve(QStringLiteral("EL-0001"));
    const auto link = add(lien(sara.id, parent(QStringLiteral("PA-0001")).id));
    // Kept as a lambda so that the very same deletion is tried twice, with and without the link.
    // The refused attempt must leave the student in place for the second one.
    const auto remove_sara = [&](db::Session& s) { db::remove(s, sara); };
    EXPECT_FALSE(accepted(remove_sara)) << "parent link still there";
    write([&](db::Session& s) { db::remove(s, link); });
    EXPECT_TRUE(accepted(remove_sara));

    // A new student is needed, as the first one is gone by now.
    const auto omar = eleve(QStringLiteral("EL-0002"));
    const auto niv = niveau(cycle(QStringLiteral("T_PRIMAIRE")).id, QStringLiteral("T_1AP"));
    inscription_annuelle(omar.id, annee(QStringLiteral("2024-2025"), 2024).id, niv.id);
    EXPECT_FALSE(accepted([&](db::Session& s) { db::remove(s, omar); })) << "annual registration still there";
}

TEST_F(ModelsStudents, NewSchoolYearTakesItsDefaults) {
    const auto a = reload<AnneeScolaire>(annee(QStringLiteral("2024-2025"), 2024).id);
    EXPECT_EQ(a.statut, "OUVERTE");
    EXPECT_EQ(a.jour_echeance, 5);
    EXPECT_EQ(a.frais_inscription.to_string(), "0.00");
    EXPECT_FALSE(a.configuration.has_value());
}

TEST_F(ModelsStudents, SchoolYearEndsStrictlyAfterItStarts) {
    const QDate start(2024, 9, 1);
    const struct {
        QDate fin;
        bool ok;
    } cases[] = {{start, false}, {start.addDays(-1), false}, {start.addDays(1), true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fin.toString(Qt::ISODate).toStdString());
        AnneeScolaire a;
        // Labels Y1 to Y3 differ, so the dates alone decide.
        a.libelle = QStringLiteral("Y%1").arg(++n);
        a.date_debut = start;
        a.date_fin = c.fin;
        EXPECT_EQ(insert_ok(a), c.ok);
    }
}

TEST_F(ModelsStudents, SchoolYearLabelIsUniqueDatesMayOverlap) {
    annee(QStringLiteral("2024-2025"), 2024);
    AnneeScolaire a;
    a.libelle = QStringLiteral("2024-2025");
    // Dates years away from the stored year leave the label as the only possible clash.
    a.date_debut = QDate(2030, 9, 1);
    a.date_fin = QDate(2031, 6, 30);
    EXPECT_FALSE(insert_ok(a)) << "same label, other dates";
    a.libelle = QStringLiteral("Été 2025");
    a.date_debut = QDate(2025, 1, 1);
    a.date_fin = QDate(2025, 8, 31);
    EXPECT_TRUE(insert_ok(a)) << "overlapping dates";
}

TEST_F(ModelsStudents, DueDayIsNotLimitedByTheTable) {
    // Day 0 exists in no month and 31 is absent from several, yet both are stored. Code that
    // builds a due date cannot count on the table for a valid day.
    for (int day : {0, 31}) {
        SCOPED_TRACE(day);
        AnneeScolaire a;
        a.libelle = QStringLiteral("J%1").arg(day);
        a.date_debut = QDate(2024, 9, 1);
        a.date_fin = QDate(2025, 6, 30);
        a.jour_echeance = day;
        EXPECT_TRUE(insert_ok(a));
    }
}

TEST_F(ModelsStudents, OneAnnualRegistrationPerStudentAndYear) {
    const auto sara = eleve(QStringLiteral("EL-0001"));
    const auto cyc = cycle(QStringLiteral("T_PRIMAIRE"));
    const auto n1 = niveau(cyc.id, QStringLiteral("T_1AP"));
    const auto n2 = niveau(cyc.id, QStringLiteral("T_2AP"));
    const auto y1 = annee(QStringLiteral("2024-2025"), 2024);
    const auto y2 = annee(QStringLiteral("2025-2026"), 2025);

    const auto first = inscription_annuelle(sara.id, y1.id, n1.id);
    EXPECT_EQ(reload<InscriptionAnnuelle>(first.id).statut, "ACTIVE");

    // The copy differs from the stored registration only by its level, and the refusal shows that
    // the level is not part of the unique key.
    InscriptionAnnuelle again = first;
    again.id = 0;
    again.niveau_id = n2.id;
    EXPECT_FALSE(insert_ok(again)) << "same year at another level";
    again.annee_id = y2.id;
    EXPECT_TRUE(insert_ok(again)) << "another year";
    // Counts the first registration and the one of the second year; the refused attempt left no
    // row.
    EXPECT_EQ(count("INSCRIPTIONS_ANNUELLES", "eleve_id = " + std::to_string(sara.id)), 2);

    // Uses another student, who has no registration yet, so that the one-per-year rule cannot
    // interfere.
    InscriptionAnnuelle undated;
    undated.eleve_id = eleve(QStringLiteral("EL-0002")).id;
    undated.annee_id = y1.id;
    undated.niveau_id = n1.id;
    EXPECT_FALSE(insert_ok(undated)) << "without a registration date";
    // The date is filled in so that the unknown level is the only reason left for a refusal.
    undated.date_inscription = QDate(2024, 9, 2);
    undated.niveau_id = missing;
    EXPECT_FALSE(insert_ok(undated)) << "unknown level";
}

}  // namespace
}  // namespace darsova
