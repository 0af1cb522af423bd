// The monthly finance and the receipts by category of a school year, on payments, allocations,
// dues and expenses written directly.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "darsova/database/models/finance.h"
#include "darsova/database/models/students.h"
#include "darsova/foundation/errors.h"
#include "darsova/services/common.h"
#include "darsova/services/expenses/money_out_journal.h"
#include "support/statement_count.h"
#include "test_statistics_fixture.h"
#include "year_figures_by_rows.h"

namespace darsova::testing::statistics {
namespace {

Total d(const char* text) {
    return Total::of(Decimal::from_string(text));
}

class FinanceStatisticsTest : public StatisticsTest {
  protected:
    void expense(const QDate& day, const QString& amount, const QString& statut = "VALIDE",
                 const QString& categorie = "LOYER") {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"DEPENSES\" (date_depense, montant, categorie_id, utilisateur_id, statut) "
                "VALUES (?, ?, (SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = ?), ?, ?)",
                day, amount, categorie, actor.id, statut);
        });
    }
    // A row given a far-off identifier (before anything refers to it), as an import may leave one.
    Id renumber(const char* table, Id id, Id to) {
        write([&](db::Session& s) {
            s.exec(std::string("UPDATE \"") + table + "\" SET id = ? WHERE id = ?", to, id);
        });
        return to;
    }
    stats::MonthlyFinance monthly(Id year_id) {
        return read([&](db::Session& s) { return stats::monthly_finance(s, year_id); });
    }
};

TEST_F(FinanceStatisticsTest, MonthsOfTheYearWholeCalendarMonths) {
    const struct {
        QDate start, end;
        int count;
        const char* first;
        const char* last;
    } cases[] = {
        {QDate(2024, 9, 1), QDate(2025, 6, 30), 10, "2024-09", "2025-06"},
        {QDate(2026, 3, 2), QDate(2026, 3, 28), 1, "2026-03", "2026-03"},
        {QDate(2027, 9, 15), QDate(2028, 7, 5), 11, "2027-09", "2028-07"},
    };
    for (const auto& c : cases) {
        const auto f = monthly(year(c.first, c.start, c.end));
        EXPECT_EQ(f.months.size(), c.count);
        EXPECT_EQ(f.months.front(), QLatin1String(c.first));
        EXPECT_EQ(f.months.back(), QLatin1String(c.last));
        for (const auto* series : {&f.receipts, &f.outflows, &f.billed, &f.outstanding}) {
            EXPECT_EQ(series->size(), static_cast<std::size_t>(c.count));
            EXPECT_EQ(series->front().to_qstring(), QStringLiteral("0.00"));  // a month with nothing
        }
    }
}

TEST_F(FinanceStatisticsTest, ReceiptsOutflowsBilledAndOutstandingByMonth) {
    const Id other = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    payment(QDate(2024, 9, 1), "100.50");
    payment(QDate(2024, 9, 30), "200");
    payment(QDate(2024, 9, 15), "999", "ANNULE");
    const Id p = payment(QDate(2024, 10, 3), "300");  // settles a due of another year: still counted
    allocate(p, due(other, "2024-06", "300", "300"), "300");
    payment(QDate(2024, 8, 31), "50");  // before the year's first month
    expense(QDate(2024, 9, 20), "80.25");
    expense(QDate(2024, 10, 1), "40");
    expense(QDate(2024, 10, 2), "1000", "ANNULE");
    due(annee, "2024-09", "300", "100");
    due(annee, "2024-09", "150", "150");
    due(annee, "2024-10", "500", "0", "SCOLARITE", true);  // cancelled: neither billed nor outstanding
    due(other, "2024-10", "70", "0");                      // another year's due
    const auto f = monthly(annee);
    EXPECT_EQ(texts(f.receipts).mid(0, 3), (QStringList{"300.50", "300.00", "0.00"}));
    EXPECT_EQ(texts(f.outflows).mid(0, 3), (QStringList{"80.25", "40.00", "0.00"}));
    EXPECT_EQ(texts(f.billed).mid(0, 3), (QStringList{"450.00", "0.00", "0.00"}));
    EXPECT_EQ(texts(f.outstanding).mid(0, 3), (QStringList{"200.00", "0.00", "0.00"}));
}

// The views show the year's totals and each month's balance as the series give them.
TEST(MonthlyFinanceTotals, YearTotalsAndMonthlyBalances) {
    const stats::MonthlyFinance f{{"2024-09", "2024-10", "2024-11"},
                                  {d("300.50"), d("100.00"), d("0.00")},
                                  {d("80.25"), d("400.00"), d("0.00")},
                                  {d("450.00"), d("0.00"), d("0.00")},
                                  {d("200.00"), d("0.00"), d("0.00")}};
    EXPECT_EQ(f.total_receipts(), d("400.50"));
    EXPECT_EQ(f.total_outflows(), d("480.25"));
    EXPECT_EQ(f.total_balance(), d("-79.75"));
    EXPECT_EQ(texts({f.balance(0), f.balance(1), f.balance(2), f.balance(3)}),
              (QStringList{"220.25", "-300.00", "0.00", "0.00"}));
    EXPECT_EQ(stats::MonthlyFinance{}.total_balance().to_qstring(), QStringLiteral("0.00"));
    EXPECT_EQ(stats::receipts_total({{"SCOLARITE", d("1500")}, {"TRANSPORT", d("120.40")}}), d("1620.40"));
    EXPECT_EQ(stats::receipts_total({}).to_qstring(), QStringLiteral("0.00"));
}

TEST_F(FinanceStatisticsTest, ReceiptsByCategoryByPaymentDateWithinTheYear) {
    const Id other = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    const Id first_day = payment(QDate(2024, 9, 1), "500");
    allocate(first_day, due(annee, "2024-09", "300"), "300");
    allocate(first_day, due(annee, "2024-09", "200", "0", "INSCRIPTION"), "200");
    const Id last_day = payment(QDate(2025, 6, 30), "120.40");
    allocate(last_day, due(other, "2024-05", "120.40", "0", "TRANSPORT"), "120.40");  // another year's due
    const Id cancelled_due = payment(QDate(2024, 11, 5), "60");
    allocate(cancelled_due, due(annee, "2024-11", "60", "0", "SCOLARITE", true), "60");
    allocate(payment(QDate(2024, 12, 1), "75", "ANNULE"), due(annee, "2024-12", "75"), "75");
    allocate(payment(QDate(2025, 7, 1), "90"), due(annee, "2025-06", "90", "0", "EXCEPTIONNEL"), "90");
    const auto got = read([&](db::Session& s) { return stats::receipts_by_category(s, annee); });
    EXPECT_EQ(got,
              (std::map<QString, Total>{
                  {"SCOLARITE", d("360.00")}, {"INSCRIPTION", d("200.00")}, {"TRANSPORT", d("120.40")}}));
    const Id empty_year = year("2030-2031", QDate(2030, 9, 1), QDate(2031, 6, 30));
    EXPECT_TRUE(read([&](db::Session& s) { return stats::receipts_by_category(s, empty_year); }).empty());
}

// Amounts whose hundredfold is no whole binary number (0.29 * 100 = 28.999...) still count to the cent.
TEST_F(FinanceStatisticsTest, CentsOfEveryRowAddExactly) {
    const struct {
        const char* net;
        const char* paid;
    } dues[] = {{"0.29", "0.07"},     {"0.57", "0.57"}, {"1.15", "0"}, {"4.35", "4.34"},
                {"150.55", "100.10"}, {"0.10", "0.10"}, {"0.10", "0"}, {"0.10", "0.01"}};
    for (const auto& c : dues) due(annee, "2025-02", c.net, c.paid);
    for (const char* amount : {"0.10", "0.20", "0.29", "1.15", "4.35"}) payment(QDate(2025, 2, 3), amount);
    const auto f = monthly(annee);
    EXPECT_EQ(f.billed[5].to_qstring(), QStringLiteral("157.21"));
    EXPECT_EQ(f.outstanding[5].to_qstring(), QStringLiteral("52.02"));
    EXPECT_EQ(f.receipts[5].to_qstring(), QStringLiteral("6.09"));
}

// The report reads its figures in one go: the same as the separate reads, on a year that starts and
// ends within a month and runs over the turn of the calendar year. Its whole first and last months
// count by month; its own dates bound the two lists by category.
TEST_F(FinanceStatisticsTest, AnnualFiguresAreThoseOfTheSeparateReads) {
    const QDate start(2024, 9, 15), end(2025, 6, 10);
    const Id y = year("mi-mois", start, end);
    const Id scolarite = due(y, "2024-09", "300"), transport = due(y, "2025-01", "120.40", "0", "TRANSPORT");
    due(y, "2025-06", "80", "0", "SCOLARITE", true);
    allocate(payment(QDate(2024, 9, 2), "50"), scolarite, "50");          // before the start, same month
    allocate(payment(QDate(2024, 12, 31), "100"), scolarite, "100");      // the last day of the calendar year
    allocate(payment(QDate(2025, 1, 1), "120.40"), transport, "120.40");  // and the first of the next
    allocate(payment(QDate(2025, 2, 14), "70", "ANNULE"), scolarite, "70");
    allocate(payment(QDate(2025, 6, 20), "30"), scolarite, "30");  // after the end, same month
    expense(QDate(2024, 9, 5), "10");                              // before the start, same month
    expense(QDate(2024, 12, 31), "20.25", "VALIDE", "FOURNITURES");
    expense(QDate(2025, 1, 1), "40");
    expense(QDate(2025, 3, 3), "999", "ANNULE");
    expense(QDate(2025, 6, 30), "7");  // after the end, same month

    const auto got = read([&](db::Session& s) { return stats::annual_finance(s, y); });
    const auto apart = monthly(y);
    EXPECT_EQ(got.monthly.months, apart.months);
    EXPECT_EQ(texts(got.monthly.receipts), texts(apart.receipts));
    EXPECT_EQ(texts(got.monthly.outflows), texts(apart.outflows));
    EXPECT_EQ(texts(got.monthly.billed), texts(apart.billed));
    EXPECT_EQ(texts(got.monthly.outstanding), texts(apart.outstanding));
    EXPECT_EQ(got.receipts_by_category,
              read([&](db::Session& s) { return stats::receipts_by_category(s, y); }));
    EXPECT_EQ(got.outflows_by_category,
              read([&](db::Session& s) { return services::expenses::outflows_by_category(s, start, end); }));

    ASSERT_EQ(apart.months.size(), 10);
    EXPECT_EQ(apart.months.front(), QStringLiteral("2024-09"));
    EXPECT_EQ(apart.months.back(), QStringLiteral("2025-06"));
    EXPECT_EQ(texts(apart.receipts), (QStringList{"50.00", "0.00", "0.00", "100.00", "120.40", "0.00", "0.00",
                                                  "0.00", "0.00", "30.00"}));
    EXPECT_EQ(texts(apart.outflows), (QStringList{"10.00", "0.00", "0.00", "20.25", "40.00", "0.00", "0.00",
                                                  "0.00", "0.00", "7.00"}));
    EXPECT_EQ(texts(apart.billed).mid(0, 5), (QStringList{"300.00", "0.00", "0.00", "0.00", "120.40"}));
    EXPECT_EQ(apart.billed.back().to_qstring(), QStringLiteral("0.00"));  // its one due is cancelled
    EXPECT_EQ(got.receipts_by_category,
              (std::map<QString, Total>{{"SCOLARITE", d("100.00")}, {"TRANSPORT", d("120.40")}}));
    EXPECT_EQ(got.outflows_by_category,
              (std::vector<std::pair<QString, Total>>{{"LOYER", d("40.00")}, {"FOURNITURES", d("20.25")}}));
}

// Dues and payments far from the others in numbering are found all the same.
TEST_F(FinanceStatisticsTest, ReceiptsByCategoryWhateverTheIdentifiers) {
    const Id near_due = due(annee, "2024-10", "100");
    const Id far_due = renumber("ECHEANCES", due(annee, "2024-10", "40", "0", "INSCRIPTION"), 9'000'000'000);
    const Id near_payment = payment(QDate(2024, 10, 2), "60");
    allocate(near_payment, near_due, "60");
    allocate(near_payment, far_due, "15.50");
    const Id far_payment = renumber("PAIEMENTS", payment(QDate(2024, 10, 3), "64.50"), 7'000'000'000);
    allocate(far_payment, near_due, "40");
    allocate(far_payment, far_due, "24.50");
    EXPECT_EQ(read([&](db::Session& s) { return stats::receipts_by_category(s, annee); }),
              (std::map<QString, Total>{{"SCOLARITE", d("100.00")}, {"INSCRIPTION", d("40.00")}}));
}

TEST_F(FinanceStatisticsTest, AMissingYearIsNoBusinessRefusal) {
    for (const auto& call : {+[](db::Session& s) { stats::monthly_finance(s, 4242); },
                             +[](db::Session& s) { stats::receipts_by_category(s, 4242); },
                             +[](db::Session& s) { stats::annual_finance(s, 4242); }}) {
        try {
            read([&](db::Session& s) {
                call(s);
                return 0;
            });
            ADD_FAILURE() << "no failure";
        } catch (const BusinessError&) {
            ADD_FAILURE() << "a business error";
        } catch (const std::exception&) {
        }
    }
}

TEST_F(FinanceStatisticsTest, OneStatementPerSeriesNotPerMonth) {
    const Id short_year = year("court", QDate(2031, 9, 1), QDate(2031, 10, 31));
    const auto count = [&](Id y) {
        return statements_run(
            [&] { read([&](db::Session& s) { return stats::monthly_finance(s, y).months.size(); }); });
    };
    EXPECT_EQ(count(short_year), count(annee));  // 2 months against 10
}

// A year from mid-September to mid-June: payments on the first day of its first month, on its own
// first and last days and just outside them, cancelled ones; amounts stored as whole numbers and
// with cents whose hundredfold is no whole binary number; dues of every category, cancelled,
// partly paid and of another year; expenses valid and cancelled at the edges of the months.
TEST_F(FinanceStatisticsTest, YearFiguresAreThoseAddedUpRowByRow) {
    const QDate start(2024, 9, 15), end(2025, 6, 10);
    const Id y = year("bord", start, end);
    const Id other = year("autre", QDate(2023, 9, 1), QDate(2024, 6, 30));
    const Id sep = due(y, "2024-09", "300", "150.29");
    const Id reg = due(y, "2024-09", "200", "200", "INSCRIPTION");
    const Id bus = due(y, "2025-01", "120.40", "0.57", "TRANSPORT");
    const Id extra = due(y, "2025-06", "0.29", "0.29", "EXCEPTIONNEL");
    const Id gone = due(y, "2025-03", "80", "10", "SCOLARITE", true);
    const Id old = due(other, "2024-06", "70.15", "70.15");
    due(y, "2025-06", "4.35", "4.34");

    allocate(payment(QDate(2024, 9, 1), "100.29"), sep, "100.29");  // first day of the first month
    allocate(payment(QDate(2024, 9, 14), "50"), sep, "50");         // the day before the year starts
    const Id on_start = payment(start, "200.57");                   // the year's first day
    allocate(on_start, reg, "200");
    allocate(on_start, bus, "0.57");
    allocate(payment(end, "0.29"), extra, "0.29");                 // the year's last day
    allocate(payment(QDate(2025, 6, 11), "70.15"), old, "70.15");  // the day after it ends
    allocate(payment(QDate(2024, 10, 1), "5.05"), old, "5.05");    // within it, to the year before's due
    allocate(payment(QDate(2025, 3, 3), "10"), gone, "10");        // a due cancelled since
    allocate(payment(QDate(2024, 12, 31), "999", "ANNULE"), sep, "999");
    allocate(payment(QDate(2025, 1, 1), "4.34", "ANNULE"), bus, "4.34");
    payment(QDate(2024, 8, 31), "13");  // the month before the year's first
    payment(QDate(2025, 7, 1), "17");   // the month after its last

    expense(QDate(2024, 9, 1), "10.10");
    expense(QDate(2024, 9, 14), "0.29", "VALIDE", "FOURNITURES");
    expense(start, "20.25", "VALIDE", "FOURNITURES");
    expense(QDate(2024, 12, 31), "40", "ANNULE");
    expense(QDate(2025, 1, 31), "1.15", "VALIDE", "EAU_ELEC");
    expense(end, "7");
    expense(QDate(2025, 6, 30), "3.33", "VALIDE", "EAU_ELEC");

    const auto got = read([&](db::Session& s) { return stats::annual_finance(s, y); });
    expect_same(got, read([&](db::Session& s) { return added_row_by_row(s, y); }));
    // The figures themselves, so that the two computations cannot agree on a wrong answer.
    EXPECT_EQ(texts(got.monthly.receipts), (QStringList{"350.86", "5.05", "0.00", "0.00", "0.00", "0.00",
                                                        "10.00", "0.00", "0.00", "70.44"}));
    EXPECT_EQ(texts(got.monthly.billed).front(), QStringLiteral("500.00"));
    EXPECT_EQ(texts(got.monthly.outstanding).front(), QStringLiteral("149.71"));
    EXPECT_EQ(texts(got.monthly.outstanding).back(), QStringLiteral("0.01"));
    EXPECT_EQ(got.receipts_by_category, (std::map<QString, Total>{{"INSCRIPTION", d("200.00")},
                                                                  {"TRANSPORT", d("0.57")},
                                                                  {"EXCEPTIONNEL", d("0.29")},
                                                                  {"SCOLARITE", d("15.05")}}));
    EXPECT_EQ(texts(got.monthly.outflows).front(), QStringLiteral("30.64"));
    EXPECT_EQ(texts(got.monthly.outflows).back(), QStringLiteral("10.33"));

    // And the same after a payment is cancelled and a due is cancelled later on.
    write([&](db::Session& s) {
        s.exec("UPDATE \"PAIEMENTS\" SET statut = 'ANNULE' WHERE id = ?", on_start);
        s.exec("UPDATE \"ECHEANCES\" SET annulee = 1 WHERE id = ?", bus);
    });
    expect_same(read([&](db::Session& s) { return stats::annual_finance(s, y); }),
                read([&](db::Session& s) { return added_row_by_row(s, y); }));
}

// The year's figures take the same statements whether the year holds one row of each kind or many
// over every month: no read per payment, due, allocation, category or month.
TEST_F(FinanceStatisticsTest, YearFiguresTakeTheSameStatementsWhateverTheRows) {
    const auto statements = [&](Id y) {
        return statements_run(
            [&] { read([&](db::Session& s) { return stats::annual_finance(s, y).monthly.months.size(); }); });
    };
    const Id small = year("petit", QDate(2031, 9, 1), QDate(2032, 6, 30));
    allocate(payment(QDate(2031, 9, 2), "10"), due(small, "2031-09", "10"), "10");
    expense(QDate(2031, 9, 3), "5");
    const int few = statements(small);

    const char* categories[] = {"SCOLARITE", "INSCRIPTION", "TRANSPORT", "EXCEPTIONNEL"};
    for (int month = 0; month < 10; ++month) {
        const QDate day = QDate(2024, 9, 1).addMonths(month);
        const QString mois = services::common::month_key(day);
        for (int i = 0; i < 4; ++i) {
            const Id p = payment(day.addDays(i), "40.10", i == 3 ? "ANNULE" : "VALIDE");
            allocate(p, due(annee, mois, "30", "30", categories[i]), "30");
            allocate(p, due(annee, mois, "10.10", "10.10", categories[(i + 1) % 4]), "10.10");
        }
        // A due of another year paid within this one: its category is looked up, with the others.
        allocate(payment(day.addDays(6), "1"), due(small, "2031-09", "1", "0", categories[month % 4]), "1");
        expense(day.addDays(5), "12.5", "VALIDE", month % 2 ? "LOYER" : "FOURNITURES");
    }
    EXPECT_EQ(statements(annee), few);
}

}  // namespace
}  // namespace darsova::testing::statistics
