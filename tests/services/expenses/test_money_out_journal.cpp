// The money-out journal: its seven sources with their fields, the period and category filters,
// the order, the totals (and their orders), what each actor sees, and a fixed number of statements
// per read.
#include "darsova/services/expenses/money_out_journal.h"
#include "support/statement_count.h"
#include "test_expense_fixture.h"

namespace darsova::testing::expenses {
namespace {

// The common day of most rows. Sharing one day forces the journal to order its lines by source and
// identifier. Expenses on this day go through the service, which refuses future dates, so the test
// clock must not stand before it.
const QDate kDay(2025, 3, 10);

// Builds money-out rows and reads them back through the journal. Expenses are saved and cancelled
// through the service, while settlements, advances and periods are inserted directly as models,
// which lets a test choose their status and month freely. SetUp prepares the teacher, the user and
// the payment mode that the row helpers put into the rows, so it must have run before any of them
// is called.
class MoneyOutTest : public ExpenseTest {
  protected:
    // The base SetUp comes first because it provides the actor that is kept here. Creating the
    // teacher takes other permissions, so the actor is swapped for that one call and then put
    // back: the expenses saved later need the expense rights, and user_id has to be that actor's.
    void SetUp() override {
        ExpenseTest::SetUp();
        const auto expense_actor = actor;
        actor = actor_with(kStructurePermissions);
        teacher_id = teacher("Bennani");
        actor = expense_actor;
        user_id = actor.id;
        cash = mode("ESPECES");
    }

    // The insert works on the local copy, which is returned because the callers take the new
    // identifier from it, not from the object they passed in.
    template <class Row>
    Row inserted(Row r) {
        write([&](db::Session& s) { db::insert(s, r); });
        return r;
    }
    // The counter is raised once per person and used for both the code and the CIN: the first
    // driver is CH-1 with CIN1. Creating people through these helpers keeps the numbers distinct
    // within a test.
    Id driver(const QString& nom, const QString& prenom) {
        models::Chauffeur c;
        c.code = QStringLiteral("CH-%1").arg(++people_);
        c.nom = nom;
        c.prenom = prenom;
        c.cin = QStringLiteral("CIN%1").arg(people_);
        c.telephone = QStringLiteral("0611223344");
        return inserted(c).id;
    }
    // The category given here is the pay category under which the person's settlements and
    // advances appear in the journal. The first name is fixed, hence the beneficiary "Alami Sara"
    // in the expected lines.
    Id staff(const QString& nom, const QString& categorie) {
        models::PersonnelSalarie p;
        p.code = QStringLiteral("PS-%1").arg(++people_);
        p.categorie = categorie;
        p.nom = nom;
        p.prenom = QStringLiteral("Sara");
        p.salaire_mensuel = Money(3000);
        p.date_debut = QDate(2024, 9, 1);
        return inserted(p).id;
    }
    // Looks for the teacher's period of that month before inserting one. All tests share a single
    // teacher, and one_of_each() may run several times in one test, so the second run finds the
    // period of the first. Drivers and staff are created anew in each run, so their periods below
    // need no such search.
    Id teacher_period(const QString& mois) {
        const auto existing = read([&](db::Session& s) {
            return s.scalar<long long>(
                "SELECT id FROM \"PERIODES_REMUNERATION_ENSEIGNANTS\" WHERE enseignant_id = ? AND mois = ?",
                teacher_id, mois);
        });
        if (existing) return *existing;
        models::PeriodeRemunerationEnseignant p;
        p.enseignant_id = teacher_id;
        p.mois = mois;
        return inserted(p).id;
    }
    Id driver_period(Id driver_id, const QString& mois) {
        models::PeriodePaieChauffeur p;
        p.chauffeur_id = driver_id;
        p.mois = mois;
        return inserted(p).id;
    }
    Id staff_period(Id staff_id, const QString& mois) {
        models::PeriodePaiePersonnel p;
        p.personnel_id = staff_id;
        p.mois = mois;
        return inserted(p).id;
    }
    // One template serves the three kinds of settlement because their fields have the same names.
    // The amount is read as an exact decimal, with a point and not the comma typed in forms, and
    // the status is written as given.
    template <class Settlement>
    Id settlement(Id period_id, const char* amount, const QDate& day, const char* statut = "VALIDE") {
        Settlement r;
        r.periode_id = period_id;
        r.date_reglement = day;
        r.montant = Money::of(Decimal::from_string(amount));
        r.mode_paiement_id = cash;
        r.utilisateur_id = user_id;
        r.statut = QString::fromLatin1(statut);
        return inserted(r).id;
    }
    // The three kinds of advance differ in the column that holds the person, which is chosen at
    // compile time; any type other than the teacher's and the driver's takes the staff column.
    template <class Advance>
    Id advance(Id person_id, const char* amount, const QDate& day,
               std::optional<QString> motif = std::nullopt, const char* statut = "VALIDE") {
        Advance a;
        if constexpr (std::is_same_v<Advance, models::AvanceEnseignant>)
            a.enseignant_id = person_id;
        else if constexpr (std::is_same_v<Advance, models::AvanceChauffeur>)
            a.chauffeur_id = person_id;
        else
            a.personnel_id = person_id;
        a.date_avance = day;
        a.montant = Money::of(Decimal::from_string(amount));
        a.motif = std::move(motif);
        a.mode_paiement_id = cash;
        a.utilisateur_id = user_id;
        a.statut = QString::fromLatin1(statut);
        return inserted(a).id;
    }
    // Goes through the service, unlike the helpers above, so the amount is text as typed in a form
    // ("0,50" is valid) and the day must pass the date rules. An empty description or payee is
    // left out instead of being set to an empty text.
    Id described(const char* code, const char* amount, const QDate& day, const QString& description = {},
                 const QString& payee = {}) {
        auto d = data(category(code), amount, day);
        if (!description.isEmpty()) d.description = description;
        if (!payee.isEmpty()) d.beneficiaire = payee;
        return save(d).id;
    }
    // Reads the journal without an actor, so no line is hidden for lack of rights; the test on
    // rights calls visible_outflows instead.
    std::vector<es::Outflow> journal(const QDate& start, const QDate& end,
                                     const std::optional<QString>& category = std::nullopt) {
        return read([&](db::Session& s) { return es::outflows(s, start, end, category); });
    }
    // An identifier is unique only within its own table, so a line is recognised by its source and
    // identifier together.
    static std::vector<std::pair<QString, Id>> keys(const std::vector<es::Outflow>& lines) {
        std::vector<std::pair<QString, Id>> out;
        for (const auto& l : lines) out.emplace_back(l.source, l.source_id);
        return out;
    }

    // One valid row of each source on kDay, and a cancelled row of four of them.
    struct Day {
        Id expense, teacher_settlement, teacher_advance, driver_settlement, driver_advance, staff_settlement,
            staff_advance;
    };
    // The valid rows add up to 11450.50: 4000 + 1500 + 200 + 2500.50 + 300 + 2800 + 150. The
    // cancelled rows all carry 999, so one that slipped into a sum would be easy to notice. Each
    // call adds seven journal lines, with a new driver and a new guard but the same teacher.
    Day one_of_each() {
        Day d{};
        d.expense = described("LOYER", "4000", kDay, "Loyer de mars", "SCI Atlas");
        cancel(described("LOYER", "999", kDay));
        // The teacher is paid in March for February, which keeps the month of the period apart
        // from the month of the payment in the labels and in the monthly sums.
        const Id tp = teacher_period("2025-02");
        d.teacher_settlement = settlement<models::ReglementEnseignant>(tp, "1500", kDay);
        settlement<models::ReglementEnseignant>(tp, "999", kDay, "ANNULE");
        d.teacher_advance =
            advance<models::AvanceEnseignant>(teacher_id, "200", kDay, QStringLiteral("Avance"));
        const Id drv = driver("Tazi", "Omar");
        const Id dp = driver_period(drv, "2025-03");
        d.driver_settlement = settlement<models::ReglementChauffeur>(dp, "2500.5", kDay);
        d.driver_advance = advance<models::AvanceChauffeur>(drv, "300", kDay);
        // A cancelled advance is written "ANNULEE", while expenses and settlements use "ANNULE".
        // The journal has to leave out both spellings.
        advance<models::AvanceChauffeur>(drv, "999", kDay, std::nullopt, "ANNULEE");
        const Id guard = staff("Alami", "SAL_SECURITE");
        const Id sp = staff_period(guard, "2025-03");
        d.staff_settlement = settlement<models::ReglementPersonnel>(sp, "2800", kDay);
        settlement<models::ReglementPersonnel>(sp, "999", kDay, "ANNULE");
        d.staff_advance = advance<models::AvancePersonnel>(guard, "150", kDay, QStringLiteral("Urgence"));
        // An imputation is not money out: it never appears.
        models::ImputationAvancePersonnel i;
        i.avance_id = d.staff_advance;
        i.periode_id = sp;
        i.montant = Money(150);
        i.utilisateur_id = user_id;
        inserted(i);
        return d;
    }

    Id teacher_id = 0;
    Id user_id = 0;
    Id cash = 0;
    // Shared by driver() and staff(), and only ever raised.
    int people_ = 0;
};

// All lines fall on one day, so their order comes from the source alone, by name in descending
// order: the REGLEMENT sources, then DEPENSE, then the AVANCE ones.
TEST_F(MoneyOutTest, EachSourceGivesOneLineWithItsFieldsInTheDaysOrder) {
    const auto d = one_of_each();
    const auto lines = journal(kDay, kDay);
    struct Expected {
        const char* source;
        Id id;
        const char* category;
        const char* label;
        const char* beneficiary;
        const char* amount;
    };
    // A settlement is labelled with the month of its period, not with its payment day: the
    // teacher's line reads "2025-02" though it was paid on 10 March. An advance is labelled with
    // its reason, and an advance without one gets an empty label. Staff, teachers and drivers
    // appear with the family name first.
    const Expected expected[] = {
        {"REGLEMENT_PERSONNEL", d.staff_settlement, "SAL_SECURITE", "2025-03", "Alami Sara", "2800.00"},
        {"REGLEMENT_ENSEIGNANT", d.teacher_settlement, "REM_ENSEIGNANTS", "2025-02", "Bennani Ilan",
         "1500.00"},
        {"REGLEMENT_CHAUFFEUR", d.driver_settlement, "SAL_CHAUFFEURS", "2025-03", "Tazi Omar", "2500.50"},
        {"DEPENSE", d.expense, "LOYER", "Loyer de mars", "SCI Atlas", "4000.00"},
        {"AVANCE_PERSONNEL", d.staff_advance, "SAL_SECURITE", "Urgence", "Alami Sara", "150.00"},
        {"AVANCE_ENSEIGNANT", d.teacher_advance, "REM_ENSEIGNANTS", "Avance", "Bennani Ilan", "200.00"},
        {"AVANCE_CHAUFFEUR", d.driver_advance, "SAL_CHAUFFEURS", "", "Tazi Omar", "300.00"},
    };
    // This has to stop the test on a mismatch, because the loop uses the same index for both
    // arrays.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].source);
        EXPECT_EQ(lines[i].source, expected[i].source);
        EXPECT_EQ(lines[i].source_id, expected[i].id);
        EXPECT_EQ(lines[i].date, kDay);
        EXPECT_EQ(lines[i].category, expected[i].category);
        EXPECT_EQ(lines[i].label, expected[i].label);
        EXPECT_EQ(lines[i].beneficiary, expected[i].beneficiary);
        EXPECT_EQ(lines[i].amount.to_qstring(), expected[i].amount);
    }
}

// The two expenses of 1 March are told apart by identifier: b was saved after a and comes before
// it. The advance of 3 March falls between the expenses, which shows that the sources are merged
// by date and not listed one after the other.
TEST_F(MoneyOutTest, NewestDayFirstThenHighestIdentifier) {
    const Id a = described("LOYER", "1", QDate(2025, 3, 1));
    const Id b = described("ENTRETIEN", "2", QDate(2025, 3, 1));
    const Id c = described("AUTRES", "3", QDate(2025, 3, 5));
    const Id t = advance<models::AvanceEnseignant>(teacher_id, "4", QDate(2025, 3, 3));
    EXPECT_EQ(keys(journal(QDate(2025, 3, 1), QDate(2025, 3, 31))),
              (std::vector<std::pair<QString, Id>>{
                  {"DEPENSE", c}, {"AVANCE_ENSEIGNANT", t}, {"DEPENSE", b}, {"DEPENSE", a}}));
}

TEST_F(MoneyOutTest, PeriodBoundsAreIncluded) {
    // The clock is moved into April first; an expense dated 31 March would otherwise be refused as
    // future.
    clock_->set(clock::wall(QDate(2025, 4, 2)));
    const Id first = described("LOYER", "1", QDate(2025, 3, 1));
    const Id last = described("LOYER", "2", QDate(2025, 3, 31));
    const Id guard = staff("Alami", "SAL_SECURITE");
    const Id before =
        settlement<models::ReglementPersonnel>(staff_period(guard, "2025-02"), "3", QDate(2025, 2, 28));
    // A period of one day still finds that day's line, and 2 to 30 March leaves out the lines on
    // both sides. Bounds given in reverse order yield an empty journal, not an error.
    const struct {
        QDate start, end;
        std::vector<Id> ids;
    } cases[] = {{QDate(2025, 3, 1), QDate(2025, 3, 31), {last, first}},
                 {QDate(2025, 3, 31), QDate(2025, 3, 31), {last}},
                 {QDate(2025, 2, 28), QDate(2025, 3, 1), {first, before}},
                 {QDate(2025, 3, 2), QDate(2025, 3, 30), {}},
                 {QDate(2025, 3, 31), QDate(2025, 3, 1), {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.start.toString(Qt::ISODate) + " " + c.end.toString(Qt::ISODate)).toStdString());
        std::vector<Id> ids;
        for (const auto& l : journal(c.start, c.end)) ids.push_back(l.source_id);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(MoneyOutTest, CategoryKeepsExactlyItsLines) {
    const auto d = one_of_each();
    // A second staff member in another category shares the source AVANCE_PERSONNEL with the guard,
    // so filtering by source alone would mix their lines.
    const Id cleaner = staff("Idrissi", "SAL_NETTOYAGE");
    const Id cleaning = advance<models::AvancePersonnel>(cleaner, "90", kDay);
    using Keys = std::vector<std::pair<QString, Id>>;
    const struct {
        const char* category;
        Keys keys;
    } cases[] = {
        {"REM_ENSEIGNANTS",
         {{"REGLEMENT_ENSEIGNANT", d.teacher_settlement}, {"AVANCE_ENSEIGNANT", d.teacher_advance}}},
        {"SAL_CHAUFFEURS",
         {{"REGLEMENT_CHAUFFEUR", d.driver_settlement}, {"AVANCE_CHAUFFEUR", d.driver_advance}}},
        {"SAL_SECURITE",
         {{"REGLEMENT_PERSONNEL", d.staff_settlement}, {"AVANCE_PERSONNEL", d.staff_advance}}},
        {"SAL_NETTOYAGE", {{"AVANCE_PERSONNEL", cleaning}}},
        {"LOYER", {{"DEPENSE", d.expense}}},
        {"CARBURANT", {}},
        {"NOPE", {}},
    };
    // A category with no payments and a code that matches nothing give the same empty list; the
    // filter does not refuse an unknown code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(keys(journal(kDay, kDay, QString(c.category))), c.keys);
    }
    // Without a filter the seven lines of one_of_each() and the cleaner's advance remain; the
    // cancelled rows stay out.
    EXPECT_EQ(journal(kDay, kDay).size(), 8u);
}

// An expense without a description takes the French name of its category as its label, a
// settlement takes the month of its period, and an advance without a reason stays blank. A payee
// that was not given comes out as an empty text.
TEST_F(MoneyOutTest, LabelsFallBackAsTheirSourceSays) {
    const Id bare = described("EAU_ELEC", "75", kDay);
    const Id tp = teacher_period("2025-02");
    // Paid on 2 March for February: the date of the line follows the payment and its label the
    // period.
    const Id late = settlement<models::ReglementEnseignant>(tp, "10", QDate(2025, 3, 2));
    const Id plain = advance<models::AvanceEnseignant>(teacher_id, "5", kDay);
    const QString water = category_row(category("EAU_ELEC")).libelle_fr;
    for (const auto& l : journal(QDate(2025, 3, 1), QDate(2025, 3, 31))) {
        if (l.source == "DEPENSE") {
            EXPECT_EQ(l.source_id, bare);
            EXPECT_EQ(l.label, water);
            EXPECT_EQ(l.beneficiary, "");
        } else if (l.source == "REGLEMENT_ENSEIGNANT") {
            EXPECT_EQ(l.source_id, late);
            EXPECT_EQ(l.label, "2025-02");
            EXPECT_EQ(l.date, QDate(2025, 3, 2));
        } else {
            EXPECT_EQ(l.source_id, plain);
            EXPECT_EQ(l.label, "");
        }
    }
}

// The category of a staff line is read from the person when the journal is read; it is not fixed
// when the money is paid. Changing it moves past settlements and advances too, so the totals by
// category of an earlier period can change afterwards.
TEST_F(MoneyOutTest, StaffLinesFollowThePersonsCurrentCategory) {
    const Id person = staff("Alami", "SAL_SECURITE");
    const Id paid = settlement<models::ReglementPersonnel>(staff_period(person, "2025-03"), "100", kDay);
    const Id lent = advance<models::AvancePersonnel>(person, "20", kDay);
    write([&](db::Session& s) {
        s.exec("UPDATE \"PERSONNEL_SALARIE\" SET categorie = 'SAL_ADMIN' WHERE id = ?", person);
    });
    EXPECT_TRUE(journal(kDay, kDay, QString("SAL_SECURITE")).empty());
    EXPECT_EQ(
        keys(journal(kDay, kDay, QString("SAL_ADMIN"))),
        (std::vector<std::pair<QString, Id>>{{"REGLEMENT_PERSONNEL", paid}, {"AVANCE_PERSONNEL", lent}}));
}

// A category takes its place from its newest line. LOYER comes first because of the 0.50 paid on
// 12 March, although its 4000 dates from the 10th, and CARBURANT follows with the 11th. The three
// pay categories share the 10th and keep the order of their settlement sources. SAL_SECURITE, for
// example, adds a settlement of 2800 and an advance of 150.
TEST_F(MoneyOutTest, TotalsCoverEverySourceInFirstSeenOrder) {
    one_of_each();
    described("LOYER", "0,50", QDate(2025, 3, 12));
    described("CARBURANT", "60", QDate(2025, 3, 11));
    const auto totals = read(
        [&](db::Session& s) { return es::outflows_by_category(s, QDate(2025, 3, 1), QDate(2025, 3, 31)); });
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& [code, amount] : totals) texts.emplace_back(code, amount.to_qstring());
    EXPECT_EQ(texts, (std::vector<std::pair<QString, QString>>{{"LOYER", "4000.50"},
                                                               {"CARBURANT", "60.00"},
                                                               {"SAL_SECURITE", "2950.00"},
                                                               {"REM_ENSEIGNANTS", "1700.00"},
                                                               {"SAL_CHAUFFEURS", "2800.50"}}));
    // The sum in SQL and the sum of the journal's lines are the one rule.
    EXPECT_EQ(totals, es::totals_by_category(read([&](db::Session& s) {
                  return es::outflows(s, QDate(2025, 3, 1), QDate(2025, 3, 31));
              })));
    EXPECT_EQ(read([&](db::Session& s) {
                  return es::outflows_total(s, QDate(2025, 3, 1), QDate(2025, 3, 31));
              }).to_qstring(),
              "11511.00");

    // A day without payments gives no categories at all, yet the overall total is still an amount,
    // 0.00.
    const QDate empty(2025, 4, 1);
    EXPECT_TRUE(read([&](db::Session& s) { return es::outflows_by_category(s, empty, empty); }).empty());
    EXPECT_EQ(read([&](db::Session& s) { return es::outflows_total(s, empty, empty); }).to_qstring(), "0.00");
}

// The annual report's order, from the kept sums: the largest total first, equal totals as they
// first appear in the newest-first journal, also where they share their newest day (its lines
// decide then: source, then identifier), and still after a line is cancelled.
TEST_F(MoneyOutTest, LargestFirstKeepsTheJournalsOrderAmongEqualTotals) {
    const QDate start(2025, 3, 1), end(2025, 3, 31);
    // AUTRES and FOURNITURES have the oldest day but the largest totals, so they must lead
    // whatever their dates; for FOURNITURES a single cent decides. The seven other categories come
    // to exactly 100 each, and only the order of the journal separates them.
    described("AUTRES", "250", start);
    described("FOURNITURES", "100.01", start);
    described("CARBURANT", "100", QDate(2025, 3, 12));
    const Id guard = staff("Alami", "SAL_SECURITE");
    settlement<models::ReglementPersonnel>(staff_period(guard, "2025-03"), "100", kDay);
    settlement<models::ReglementChauffeur>(driver_period(driver("Tazi", "Omar"), "2025-03"), "100", kDay);
    described("LOYER", "60", QDate(2025, 3, 2));
    // With the 60 of 2 March the rent reaches 100, and this line gives it the 10th as its newest
    // day. It has to be saved before the ENTRETIEN expense that follows: the higher identifier
    // puts ENTRETIEN ahead of LOYER in the expected order.
    const Id rent = described("LOYER", "40", kDay);
    described("ENTRETIEN", "100", kDay);
    advance<models::AvanceEnseignant>(teacher_id, "100", kDay);
    described("EAU_ELEC", "100", QDate(2025, 3, 5));

    const auto sums = [&](es::CategoryOrder order) {
        return read([&](db::Session& s) { return es::outflow_sums(s, start, end, start, end, order); });
    };
    const auto codes = [](const std::vector<std::pair<QString, Total>>& totals) {
        QStringList out;
        for (const auto& [code, total] : totals) out << code;
        return out;
    };
    // The reference result, computed from the journal's lines instead of the kept sums. Comparing
    // the two guards against sums that drift from the rows, above all after a cancellation.
    const auto by_lines = [&] {
        return es::totals_by_category(journal(start, end), es::CategoryOrder::Largest);
    };
    EXPECT_EQ(codes(sums(es::CategoryOrder::Largest).by_category),
              (QStringList{"AUTRES", "FOURNITURES", "CARBURANT", "SAL_SECURITE", "SAL_CHAUFFEURS",
                           "ENTRETIEN", "LOYER", "REM_ENSEIGNANTS", "EAU_ELEC"}));
    EXPECT_EQ(sums(es::CategoryOrder::Largest).by_category, by_lines());
    EXPECT_EQ(sums(es::CategoryOrder::FirstSeen).by_category,
              read([&](db::Session& s) { return es::outflows_by_category(s, start, end); }));

    cancel(rent);  // the rent's total is no longer equal, its newest line older
    // LOYER falls from 100 to 60 and moves behind the categories still at 100. The others keep
    // their places.
    EXPECT_EQ(codes(sums(es::CategoryOrder::Largest).by_category),
              (QStringList{"AUTRES", "FOURNITURES", "CARBURANT", "SAL_SECURITE", "SAL_CHAUFFEURS",
                           "ENTRETIEN", "REM_ENSEIGNANTS", "EAU_ELEC", "LOYER"}));
    EXPECT_EQ(sums(es::CategoryOrder::Largest).by_category, by_lines());
}

// The one sum by category every list, statistic and document uses: the lines in the order given,
// the largest first when asked, equal totals then as they first came.
TEST(MoneyOutTotals, TotalsByCategoryKeepTheLinesOrderOrPutTheLargestFirst) {
    const auto line = [](const char* category, const char* amount) {
        es::Outflow o;
        o.category = QString::fromLatin1(category);
        o.amount = Money::of(Decimal::from_string(amount));
        return o;
    };
    // LOYER and EAU each come back after other lines, so the sum has to find the existing entry
    // instead of starting a new one. The totals are 10 + 20 = 30 for LOYER, 30 + 0.50 = 30.50 for
    // EAU and 30 for GAZ.
    const std::vector<es::Outflow> lines = {line("LOYER", "10.00"), line("EAU", "30.00"),
                                            line("LOYER", "20.00"), line("GAZ", "30.00"),
                                            line("EAU", "0.50")};
    const auto texts = [](const std::vector<std::pair<QString, Total>>& totals) {
        QStringList out;
        for (const auto& [code, total] : totals) out << code + u'=' + total.to_qstring();
        return out;
    };
    EXPECT_EQ(texts(es::totals_by_category(lines)), (QStringList{"LOYER=30.00", "EAU=30.50", "GAZ=30.00"}));
    // EAU moves to the front, while LOYER and GAZ are equal at 30.00 and keep the order in which
    // they first came. Sorting by amount must therefore be stable.
    EXPECT_EQ(texts(es::totals_by_category(lines, es::CategoryOrder::Largest)),
              (QStringList{"EAU=30.50", "LOYER=30.00", "GAZ=30.00"}));
    EXPECT_TRUE(es::totals_by_category({}).empty());
}

// The monthly sums are those of the journal's own lines, month by month, every source in and the
// period's bounds kept.
TEST_F(MoneyOutTest, MonthlySumsAreTheJournalsLinesAddedUpByMonth) {
    one_of_each();
    described("LOYER", "0,50", QDate(2025, 3, 12));
    // The two February expenses sit on the first and last day of that month: 60 + 70 = 130, and
    // leaving out either bound would change the sum.
    described("CARBURANT", "60", QDate(2025, 2, 1));
    described("CARBURANT", "70", QDate(2025, 2, 28));
    described("CARBURANT", "80", QDate(2025, 1, 31));  // before the period
    const QDate start(2025, 2, 1), end(2025, 3, 31);
    const auto monthly = read([&](db::Session& s) { return es::outflows_by_month(s, start, end); });
    std::map<QString, Total> expected;
    for (const auto& line : journal(start, end)) {
        // The first line of a month starts its total and each later one is added to it, so a month
        // without lines has no entry at all instead of a zero.
        auto [it, added] = expected.try_emplace(line.date.toString(QStringLiteral("yyyy-MM")), line.amount);
        if (!added) it->second += line.amount;
    }
    EXPECT_EQ(monthly, expected);
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& [mois, amount] : monthly) texts.emplace_back(mois, amount.to_qstring());
    // March is 11450.50 from one_of_each() plus 0.50. The teacher's settlement for the February
    // period is counted in March, because the payment date decides the month.
    EXPECT_EQ(texts,
              (std::vector<std::pair<QString, QString>>{{"2025-02", "130.00"}, {"2025-03", "11451.00"}}));
    EXPECT_TRUE(read([&](db::Session& s) { return es::outflows_by_month(s, end, start); }).empty());
}

// "depenses.voir" alone shows only expenses, and adding just the teachers' or just the staff's pay
// right shows nothing more. The teachers' and drivers' rights held together open the lines of
// both, and the staff lines appear once all three pay rights are held.
TEST_F(MoneyOutTest, EachActorSeesOnlyThePayLinesTheirRightsAllow) {
    one_of_each();
    const struct {
        std::set<QString> held;
        std::set<QString> sources;
    } cases[] = {
        {{"depenses.voir"}, {"DEPENSE"}},
        {{"depenses.voir", "paie_enseignants.voir"}, {"DEPENSE"}},
        {{"depenses.voir", "paie_personnel.voir"}, {"DEPENSE"}},
        {{"depenses.voir", "paie_enseignants.voir", "paie_chauffeurs.voir"},
         {"DEPENSE", "REGLEMENT_ENSEIGNANT", "AVANCE_ENSEIGNANT", "REGLEMENT_CHAUFFEUR", "AVANCE_CHAUFFEUR"}},
        {{"depenses.voir", "paie_enseignants.voir", "paie_chauffeurs.voir", "paie_personnel.voir"},
         {"DEPENSE", "REGLEMENT_ENSEIGNANT", "AVANCE_ENSEIGNANT", "REGLEMENT_CHAUFFEUR", "AVANCE_CHAUFFEUR",
          "REGLEMENT_PERSONNEL", "AVANCE_PERSONNEL"}},
    };
    for (const auto& c : cases) {
        const auto a = actor_with(c.held);
        std::set<QString> seen;
        for (const auto& l : read([&](db::Session& s) { return es::visible_outflows(s, a, kDay, kDay); }))
            seen.insert(l.source);
        EXPECT_EQ(seen, c.sources) << c.held.size() << " rights";
    }
    // Pay rights do not replace the right to see expenses: without it the read is refused
    // outright, not answered with a shorter or empty list.
    const auto none = actor_with({"paie_enseignants.voir", "paie_chauffeurs.voir", "paie_personnel.voir"});
    const auto e =
        business_error([&] { read([&](db::Session& s) { es::visible_outflows(s, none, kDay, kDay); }); });
    EXPECT_EQ(e.key(), "errors.permission_denied");
}

TEST_F(MoneyOutTest, StatementsDoNotGrowWithTheRowsAndSkipSourcesOfAnotherCategory) {
    // Counts the statements run during one read of the journal, including those of the session
    // itself.
    const auto counted = [&](const std::optional<QString>& category) {
        return statements_counted(
                   [&] { read([&](db::Session& s) { return es::outflows(s, kDay, kDay, category); }); })
            .run;
    };
    // What an empty read costs on its own (the session's statements).
    const int session = statements_counted([&] { read([](db::Session&) {}); }).run;
    one_of_each();
    const int small = counted(std::nullopt);
    for (int i = 0; i < 5; ++i) one_of_each();
    // Six calls of one_of_each() with seven lines each give 42, which confirms that the journal
    // really grew before the count is compared with the first one.
    EXPECT_EQ(journal(kDay, kDay).size(), 42u);
    EXPECT_EQ(counted(std::nullopt), small);
    // One statement for each of the seven sources. An extra query per line, for a name or a
    // category, would make this number depend on the rows.
    EXPECT_EQ(small - session, 7);
    // Expenses and the two staff sources only.
    EXPECT_EQ(counted(QString("LOYER")), counted(QString("SAL_SECURITE")));
    // The teachers' category adds the teachers' settlements and advances to the reads that LOYER
    // already needs.
    EXPECT_EQ(counted(QString("REM_ENSEIGNANTS")), counted(QString("LOYER")) + 2);
    const auto written = statements_counted([&] { journal(kDay, kDay); }).written;
    // Reading the journal must not write anything.
    EXPECT_EQ(written, 0);
}

}  // namespace
}  // namespace darsova::testing::expenses
