// Group status and fill, and group creation: letters, names, codes, fees and the first
// teacher assignment.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_pedagogy_fixture.h"

namespace darsova::testing {
namespace {

namespace ped = services::pedagogy;
using Pairs = std::vector<std::pair<QString, QString>>;

// Checks the status and fill figures computed for a group, then what creating a group stores and
// which requests it refuses. The first two tests are tables over values built in memory and need
// no fixture. The others share GroupCreationTest, whose SetUp seeds one year, level, paired
// subject and teacher, and whose create helper runs the service call inside write. Groups stay in
// place until the end of a test, so the expected letters and codes depend on the order of the
// create calls.
TEST(GroupStatusTest, ComputedInOrderOfPrecedence) {
    // Rows overlap on purpose to show which rule wins. A closed year gives ARCHIVE even for a
    // FERME group filled 20 of 20, and FERME wins over being full. Only an active group in an open
    // year is judged by its numbers: 25 of 25 and 26 of 25 are COMPLET, 24 of 25 is OUVERT.
    const struct {
        QString admin;
        QString year;
        long long capacity;
        long long enrolled;
        QString status;
    } cases[] = {
        {"ARCHIVE", "OUVERTE", 20, 0, "ARCHIVE"}, {"ACTIF", "CLOTUREE", 20, 0, "ARCHIVE"},
        {"FERME", "CLOTUREE", 20, 20, "ARCHIVE"}, {"FERME", "OUVERTE", 20, 20, "FERME"},
        {"ACTIF", "OUVERTE", 25, 25, "COMPLET"},  {"ACTIF", "OUVERTE", 25, 26, "COMPLET"},
        {"ACTIF", "OUVERTE", 25, 24, "OUVERT"},
    };
    for (const auto& c : cases) {
        models::GroupeScolaire g;
        g.statut_admin = c.admin;
        g.capacite_maximale = c.capacity;
        EXPECT_EQ(ped::compute_status(g, c.year, c.enrolled), c.status) << c.admin.toStdString();
    }
}

TEST(GroupStatusTest, CapacityRecordFigures) {
    // The rate is a percentage rounded to one decimal, with exact halves going to the even digit:
    // 49 of 400 is 12.25 and gives 12.2, while 3 of 16 is 18.75 and gives 18.8. An overfilled
    // group shows 104.0 but 0 places rather than -1, and a capacity of 0 gives 0.0 instead of a
    // division by zero. Free places alone don't make a group selectable: the FERME row has 10
    // left.
    const struct {
        long long capacity, enrolled;
        QString status;
        long long available;
        double fill_rate;
        bool selectable;
    } cases[] = {
        {25, 25, "COMPLET", 0, 100.0, false}, {25, 26, "COMPLET", 0, 104.0, false},
        {400, 49, "OUVERT", 351, 12.2, true}, {16, 3, "OUVERT", 13, 18.8, true},
        {30, 10, "OUVERT", 20, 33.3, true},   {30, 20, "FERME", 10, 66.7, false},
        {0, 0, "ARCHIVE", 0, 0.0, false},
    };
    for (const auto& c : cases) {
        const ped::GroupCapacity info{1, "G", c.capacity, c.enrolled, c.status};
        EXPECT_EQ(info.available(), c.available);
        // This tolerates only a few units in the last place, so an unrounded 33.333 would fail
        // against 33.3.
        EXPECT_DOUBLE_EQ(info.fill_rate(), c.fill_rate) << c.capacity << "/" << c.enrolled;
        EXPECT_EQ(info.selectable(), c.selectable);
    }
}

// Holds the ids that create uses by default, so a test spells out only the capacity, option,
// subject or year it is about.
class GroupCreationTest : public StructureTest {
  protected:
    void SetUp() override {
        StructureTest::SetUp();
        annee = year();
        niveau = level("1AC");
        math = subject("Mathématiques", "Math");
        // Pairing needs both ids, so it follows the level and the subject. Its fee of 150 is what
        // a group gets when the options give none.
        pair(niveau, {math}, "150");
        prof = teacher("kéltis");
    }
    // Level and teacher are fixed to the seeded ones; a test that needs another teacher calls
    // ped::create_group directly.
    models::GroupeScolaire create(double capacity = 20, const ped::NewGroupOptions& options = {},
                                  std::optional<Id> subject_id = std::nullopt,
                                  std::optional<Id> year_id = std::nullopt) {
        return write([&](db::Session& s) {
            return ped::create_group(s, actor, year_id.value_or(annee), niveau, subject_id.value_or(math),
                                     prof, capacity, options);
        });
    }
    ped::NewGroupOptions named(const QString& nom) {
        ped::NewGroupOptions o;
        o.nom = nom;
        return o;
    }
    Id annee = 0, niveau = 0, math = 0, prof = 0;
};

TEST_F(GroupCreationTest, FirstGroupNameCodeAndHistory) {
    // The assignment history takes its first day from the clock, so this object has to stay alive
    // across the create call.
    const clock::FixedClock at(QDateTime(QDate(2024, 9, 15), QTime(10, 0)));
    const auto g = create(24);
    // The automatic name joins letter, level, full subject name and teacher. The teacher was saved
    // as "kéltis", so the upper-casing must handle accented letters too.
    EXPECT_EQ(g.nom_affiche, QStringLiteral("Groupe A \u2013 1AC \u2013 Mathématiques \u2013 KÉLTIS"));
    EXPECT_EQ(g.code, "GR-000001");
    EXPECT_EQ(g.lettre, "A");
    EXPECT_FALSE(g.nom_personnalise);
    EXPECT_EQ(g.statut_admin, "ACTIF");
    EXPECT_EQ(g.tarif_mensuel.to_qstring(), "150.00");
    const auto history = read([&](db::Session& s) {
        return db::select<models::HistoriqueAffectationEnseignant>(s, "WHERE groupe_id = ?", g.id);
    });
    // ASSERT stops the test here if the row is absent, before history[0] is read.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].date_debut, QDate(2024, 9, 15));
    EXPECT_FALSE(history[0].date_fin.has_value());
    EXPECT_EQ(history[0].nom_groupe, g.nom_affiche);
    EXPECT_EQ(history[0].enseignant_id, prof);
    const auto rows = journal("GROUPES_SCOLAIRES");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].action, "CREATION");
    // The capacity is passed as a double but must be logged as the whole number 24. Key order and
    // spacing count as well, because the text is compared as one string.
    EXPECT_EQ(rows[0].details,
              QStringLiteral(
                  "{\"nom\": \"Groupe A \u2013 1AC \u2013 Mathématiques \u2013 KÉLTIS\", \"capacite\": 24}"));
    const auto info = read([&](db::Session& s) { return ped::capacity_info(s, g); });
    // The outer parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(info, (ped::GroupCapacity{g.id, g.nom_affiche, 24, 0, "OUVERT"}));
}

TEST_F(GroupCreationTest, LettersSkipEveryTakenOneArchivedIncluded) {
    const Id a = create().id;
    EXPECT_EQ(create().lettre, "B");
    // Archiving doesn't release the letter: A stays taken, so the next group gets C.
    write([&](db::Session& s) { ped::set_admin_status(s, actor, a, "ARCHIVE"); });
    const auto c = create();
    EXPECT_EQ(c.lettre, "C");
    // Codes are numbered apart from letters; this is simply the third group created.
    EXPECT_EQ(c.code, "GR-000003");

    // Another subject at the level, or the same subject in another year, starts again at A.
    const Id phys = subject("Physique", "Phys");
    // The list replaces the active pairings of the level, so math is repeated to keep it open for
    // the last creation below.
    pair(niveau, {math, phys});
    EXPECT_EQ(create(20, {}, phys).lettre, "A");
    EXPECT_EQ(create(20, {}, math, year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30))).lettre, "A");
}

TEST_F(GroupCreationTest, LetterGapIsFilled) {
    // Rows are inserted directly to get a state with A and C but no B, which successive create
    // calls would not produce.
    write([&](db::Session& s) {
        for (const char* l : {"A", "C"}) {
            models::GroupeScolaire g;
            g.code = QStringLiteral("X-") + l;
            g.annee_id = annee;
            g.niveau_id = niveau;
            g.matiere_id = math;
            g.lettre = l;
            g.enseignant_id = prof;
            g.capacite_maximale = 10;
            g.tarif_mensuel = Money(100);
            g.nom_affiche = l;
            db::insert(s, g);
        }
    });
    // The first free letter is taken, not the one after the highest, which would be D.
    EXPECT_EQ(create().lettre, "B");
}

TEST_F(GroupCreationTest, ChosenNames) {
    // Outer blanks are dropped and each inner run of spaces or tabs becomes one space.
    auto g = create(20, named("  Les   meilleurs \t matheux "));
    EXPECT_EQ(g.nom_affiche, "Les meilleurs matheux");
    EXPECT_TRUE(g.nom_personnalise);

    // A no-break space counts as blank, so nothing is left and the automatic name is used. It
    // carries letter B because the custom-named group above still took A.
    g = create(20, named(" \u00A0 "));
    EXPECT_FALSE(g.nom_personnalise);
    EXPECT_EQ(g.nom_affiche, QStringLiteral("Groupe B \u2013 1AC \u2013 Mathématiques \u2013 KÉLTIS"));
    // This is the third group, so its automatic name would carry C; typing exactly that text
    // doesn't mark the name as custom.
    g = create(20, named(QStringLiteral("Groupe C \u2013 1AC \u2013 Mathématiques \u2013 KÉLTIS")));
    EXPECT_FALSE(g.nom_personnalise);  // equal to the automatic name

    // The limit counts characters, not bytes: 120 "é" pass although they take 240 bytes in UTF-8,
    // and 121 plain letters are refused.
    EXPECT_EQ(create(20, named(QString(120, u'é'))).nom_affiche.size(), 120);
    auto e = business_error([&] { create(20, named(QString(121, u'x'))); });
    EXPECT_EQ(e.key(), "errors.field_too_long");
    EXPECT_EQ(param_texts(e), (Pairs{{"field", "nom"}}));
    // The clash is with the cleaned form stored by the first create of this test, not with the
    // text typed there.
    e = business_error([&] { create(20, named("Les meilleurs matheux")); });
    EXPECT_EQ(e.key(), "errors.duplicate");
    EXPECT_EQ(param_texts(e), (Pairs{{"value", "Les meilleurs matheux"}}));
    // The same name in another year is accepted.
    const Id next = year("2025-2026", QDate(2025, 9, 1), QDate(2026, 6, 30));
    EXPECT_NO_THROW(create(20, named("Les meilleurs matheux"), math, next));
}

TEST_F(GroupCreationTest, Fees) {
    // An absent value and an empty string both fall back to the pairing's 150, while an explicit 0
    // is kept as a free group. A decimal comma is accepted, and 99999 with three decimals is
    // 99.999, stored as 100.00.
    const struct {
        i18n::Value tarif;
        QString stored;
    } cases[] = {
        {i18n::Value(), "150.00"},
        {QString(""), "150.00"},
        {0, "0.00"},
        {QString("150,5"), "150.50"},
        {Decimal::from_mantissa(99999, 3), "100.00"},
    };
    for (const auto& c : cases) {
        ped::NewGroupOptions o;
        o.tarif = optional_money_of(c.tarif);
        EXPECT_EQ(create(20, o).tarif_mensuel.to_qstring(), c.stored);
    }
    // The conversion of "abc" sits inside the lambda so that an error raised there is caught as
    // well as one from create.
    EXPECT_EQ(business_error([&] {
                  ped::NewGroupOptions bad;
                  bad.tarif = optional_money_of(QString("abc"));
                  create(20, bad);
              }).key(),
              "errors.invalid_amount");
}

TEST_F(GroupCreationTest, RefusalsInOrder) {
    const Id closed_year = year("2020-2021", QDate(2020, 9, 1), QDate(2021, 6, 30));
    const Id phys = subject("Physique", "Phys");
    const Id suspended = teacher("vorane", "SUSPENDU");
    const Id on_leave = teacher("conge", "CONGE");
    write([&](db::Session& s) { ped::set_year_status(s, actor, closed_year, true); });
    // Most rows break several rules at once, and the key shows which check comes first. The first
    // has an unknown year, an unpaired subject, an unknown teacher and no capacity, yet reports
    // the year. Later rows repair one fault at a time: year, subject, teacher, then capacity.
    // Reordering the checks in the service would change these keys.
    const struct {
        Id annee_id, matiere_id, enseignant_id;
        double capacity;
        QString key;
        Pairs params;
    } cases[] = {
        {999, phys, 999, 0, "errors.not_found", {{"entity", "ANNEES_SCOLAIRES"}, {"id", "999"}}},
        {closed_year, phys, 999, 0, "errors.year_closed", {}},
        {annee, phys, 999, 0, "errors.subject_not_in_level", {}},
        {annee, math, 999, 0, "errors.not_found", {{"entity", "ENSEIGNANTS"}, {"id", "999"}}},
        {annee, math, suspended, 0, "errors.teacher_not_active", {}},
        {annee, math, on_leave, 0, "errors.teacher_not_active", {}},
        {annee, math, prof, 0, "errors.capacity_positive", {}},
        {annee, math, prof, -3, "errors.capacity_positive", {}},
    };
    for (const auto& c : cases) {
        const auto e = business_error([&] {
            write([&](db::Session& s) {
                ped::create_group(s, actor, c.annee_id, niveau, c.matiere_id, c.enseignant_id, c.capacity);
            });
        });
        EXPECT_EQ(e.key(), c.key);
        EXPECT_EQ(param_texts(e), c.params);
    }
    // An inactive pairing refuses the subject.
    pair(niveau, {phys});
    // The call above lists physics alone, which turns the math pairing inactive, and create uses
    // math by default.
    EXPECT_EQ(business_error([&] { create(); }).key(), "errors.subject_not_in_level");
    // Physics is now paired and the other arguments are valid, so only the permission can fail.
    // Holding groupes.capacite is not enough to create a group.
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      ped::create_group(s, actor_with({"groupes.capacite"}), annee, niveau, phys, prof, 5);
                  });
              })
                  .param("permission")
                  .text(),
              "groupes.gerer");
    // Nothing was written: the first real group still gets the first code.
    EXPECT_EQ(create(20, {}, phys).code, "GR-000001");
}

}  // namespace
}  // namespace darsova::testing
