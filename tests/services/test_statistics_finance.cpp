// The monthly finance and the receipts by category of a school year, on payments, allocations,
// dues and expenses written directly.
#include <gtest/gtest.h>

#include <stdexcept>

#include "darsova/foundation/errors.h"
#include "support/statement_count.h"
#include "test_statistics_fixture.h"

namespace darsova::testing::statistics {
namespace {

Decimal d(const char* text) {
    return Decimal::from_string(text);
}

// Comparing text rather than values also pins the two decimals: 100.50 and 200 must come out as
// "300.50".
QStringList texts(const std::vector<Decimal>& amounts) {
    QStringList out;
    for (const auto& a : amounts) out << a.to_qstring();
    return out;
}

class FinanceStatisticsTest : public StatisticsTest {
  protected:
    // Written directly so a test can choose the day and status freely. The LOYER category must
    // already exist for the subquery to find its id.
    void expense(const QDate& day, const QString& amount, const QString& statut = "VALIDE") {
        write([&](db::Session& s) {
            s.exec(
                "INSERT INTO \"DEPENSES\" (date_depense, montant, categorie_id, utilisateur_id, statut) "
                "VALUES (?, ?, (SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = 'LOYER'), ?, ?)",
                day, amount, actor.id, statut);
        });
    }
    st::MonthlyFinance monthly(Id year_id) {
        return read([&](db::Session& s) { return st::monthly_finance(s, year_id); });
    }
};

// A month counts whole even when the year starts or ends inside it. From 15 September 2027 to 5
// July 2028 there are four months in 2027 and seven in 2028, hence 11.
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
        // The first month also serves as the year's name, which differs in each case.
        const auto f = monthly(year(c.first, c.start, c.end));
        EXPECT_EQ(f.months.size(), c.count);
        EXPECT_EQ(f.months.front(), QLatin1String(c.first));
        EXPECT_EQ(f.months.back(), QLatin1String(c.last));
        // The four series keep one entry per month, so an index means the same month in each of
        // them. A month without rows holds zero instead of being skipped.
        for (const auto* series : {&f.receipts, &f.outflows, &f.billed, &f.outstanding}) {
            EXPECT_EQ(series->size(), static_cast<std::size_t>(c.count));
            EXPECT_EQ(series->front().to_qstring(), QStringLiteral("0.00"));  // a month with nothing
        }
    }
}

TEST_F(FinanceStatisticsTest, ReceiptsOutflowsBilledAndOutstandingByMonth) {
    const Id other = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    // The first and last days of September test both edges of the month. With the cancelled 999
    // left out, September receives 100.50 + 200 = 300.50.
    payment(QDate(2024, 9, 1), "100.50");
    payment(QDate(2024, 9, 30), "200");
    payment(QDate(2024, 9, 15), "999", "ANNULE");
    const Id p = payment(QDate(2024, 10, 3), "300");  // settles a due of another year: still counted
    allocate(p, due(other, "2024-06", "300", "300"), "300");
    payment(QDate(2024, 8, 31), "50");  // before the year's first month
    expense(QDate(2024, 9, 20), "80.25");
    expense(QDate(2024, 10, 1), "40");
    expense(QDate(2024, 10, 2), "1000", "ANNULE");
    // No allocation backs these paid amounts, so the outstanding figure has to come from the dues
    // themselves. September bills 300 + 150 = 450 and leaves (300 - 100) + (150 - 150) = 200.
    due(annee, "2024-09", "300", "100");
    due(annee, "2024-09", "150", "150");
    due(annee, "2024-10", "500", "0", "SCOLARITE", true);  // cancelled: neither billed nor outstanding
    due(other, "2024-10", "70", "0");                      // another year's due
    const auto f = monthly(annee);
    // The slice covers September to November; November has no rows and checks the zero after two
    // filled months.
    EXPECT_EQ(texts(f.receipts).mid(0, 3), (QStringList{"300.50", "300.00", "0.00"}));
    EXPECT_EQ(texts(f.outflows).mid(0, 3), (QStringList{"80.25", "40.00", "0.00"}));
    // October bills nothing: its 500 is cancelled and the 70 belongs to the other year.
    EXPECT_EQ(texts(f.billed).mid(0, 3), (QStringList{"450.00", "0.00", "0.00"}));
    EXPECT_EQ(texts(f.outstanding).mid(0, 3), (QStringList{"200.00", "0.00", "0.00"}));
}

TEST_F(FinanceStatisticsTest, ReceiptsByCategoryByPaymentDateWithinTheYear) {
    const Id other = year("2023-2024", QDate(2023, 9, 1), QDate(2024, 6, 30));
    // One payment split over two categories shows that allocations are summed, not whole payments:
    // 300 goes to SCOLARITE and 200 to INSCRIPTION.
    const Id first_day = payment(QDate(2024, 9, 1), "500");
    allocate(first_day, due(annee, "2024-09", "300"), "300");
    allocate(first_day, due(annee, "2024-09", "200", "0", "INSCRIPTION"), "200");
    const Id last_day = payment(QDate(2025, 6, 30), "120.40");
    allocate(last_day, due(other, "2024-05", "120.40", "0", "TRANSPORT"), "120.40");  // another year's due
    // Money received still counts when its due is cancelled, unlike in the billed series. It
    // brings SCOLARITE to 300 + 60 = 360.
    const Id cancelled_due = payment(QDate(2024, 11, 5), "60");
    allocate(cancelled_due, due(annee, "2024-11", "60", "0", "SCOLARITE", true), "60");
    allocate(payment(QDate(2024, 12, 1), "75", "ANNULE"), due(annee, "2024-12", "75"), "75");
    // Paid the day after the year's last day, so it is left out although its due belongs to the
    // year.
    allocate(payment(QDate(2025, 7, 1), "90"), due(annee, "2025-06", "90", "0", "EXCEPTIONNEL"), "90");
    const auto got = read([&](db::Session& s) { return st::receipts_by_category(s, annee); });
    // Comparing whole maps also proves that EXCEPTIONNEL is absent, not present with a zero.
    EXPECT_EQ(got,
              (std::map<QString, Decimal>{
                  {"SCOLARITE", d("360.00")}, {"INSCRIPTION", d("200.00")}, {"TRANSPORT", d("120.40")}}));
    const Id empty_year = year("2030-2031", QDate(2030, 9, 1), QDate(2031, 6, 30));
    EXPECT_TRUE(read([&](db::Session& s) { return st::receipts_by_category(s, empty_year); }).empty());
}

TEST_F(FinanceStatisticsTest, AMissingYearIsNoBusinessRefusal) {
    // The unary plus turns each captureless lambda into a plain function pointer, giving both the
    // same type so that the braced list can be deduced.
    for (const auto& call : {+[](db::Session& s) { st::monthly_finance(s, 4242); },
                             +[](db::Session& s) { st::receipts_by_category(s, 4242); }}) {
        try {
            read([&](db::Session& s) {
                call(s);
                // The call yields nothing, so a dummy value is returned for read() to pass on.
                return 0;
            });
            ADD_FAILURE() << "no failure";
        } catch (const BusinessError&) {
            ADD_FAILURE() << "a business error";
        } catch (const std::exception&) {
        }
    }
}

// Compares two counts instead of fixing a number, so the test still holds if a series is added. A
// query per month would make the ten-month year cost more.
TEST_F(FinanceStatisticsTest, OneStatementPerSeriesNotPerMonth) {
    const Id short_year = year("court", QDate(2031, 9, 1), QDate(2031, 10, 31));
    const auto count = [&](Id y) {
        return statements_run(
            [&] { read([&](db::Session& s) { return st::monthly_finance(s, y).months.size(); }); });
    };
    EXPECT_EQ(count(short_year), count(annee));  // 2 months against 10
}

}  // namespace
}  // namespace darsova::testing::statistics
