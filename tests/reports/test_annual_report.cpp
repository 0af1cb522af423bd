// The annual financial report read back: the ten months of the year and the total row, the
// summary equal to that row, a negative balance, the receipts by due category, the expenses by
// category (largest first) only for who may see expenses and only within the year's own dates, the
// refusal, the record and the Arabic text.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <tuple>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/annual_report.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/common.h"
#include "darsova/services/finance/due_categories.h"
#include "document_fixture.h"
#include "report_support.h"

namespace darsova {
namespace {

using reports::annual_report::annual_financial_pdf;
using testing::expect_in_order;
using testing::Id;

// The placeholder a category table prints when it has no rows.
const QString DASH = QStringLiteral("\u2014");

// Builds on the document fixture, whose school year (annee) each report is printed for. print()
// runs the report inside a write transaction because printing also adds a journal record;
// outflow() adds the money out that most of the tests need.
class AnnualReportTest : public testing::DocumentTest {
  protected:
    // Prints into the test's own folder and hands back the path for the poppler readers. A test
    // that prints twice passes its own name, or the second file would take the place of the first.
    QString print(const services::Actor& who, const QString& name = "annuel.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return annual_financial_pdf(s, annee, file, who); }), file);
        return file;
    }
    // A driver advance: an outflow of the journal under "SAL_CHAUFFEURS".
    void outflow(const QDate& day, const char* amount) {
        const Id mode_id = mode();
        write([&](db::Session& s) {
            models::Chauffeur c;
            // The counter keeps code and cin distinct within a test: the first call gives CH-1 and
            // C1, the second CH-2 and C2.
            c.code = QStringLiteral("CH-%1").arg(++n_);
            c.nom = QStringLiteral("Tazi");
            c.prenom = QStringLiteral("Omar");
            c.cin = QStringLiteral("C%1").arg(n_);
            c.telephone = QStringLiteral("0600000000");
            // The driver goes in before the advance, which refers to it by the id that the insert
            // leaves in c.
            db::insert(s, c);
            models::AvanceChauffeur a;
            a.chauffeur_id = c.id;
            a.date_avance = day;
            a.montant = Money::of(testing::billing::dec(amount));
            a.mode_paiement_id = mode_id;
            a.utilisateur_id = actor.id;
            db::insert(s, a);
        });
    }
    QTemporaryDir dir_;
    int n_ = 0;
};

// pdftotext reads the "fi" and "ff" ligatures of the document font as a blank ("Rapport nancier"):
// the assertions stay on words without them.
TEST_F(AnnualReportTest, EmptyYearGivesTenZeroMonthsTheTotalAndPlaceholders) {
    // Both permissions are needed here: without depenses.voir the expenses table would be left
    // out, and its heading and dash with it.
    const auto who = actor_with({"finances.voir", "depenses.voir"});
    const QString file = print(who);
    const QStringList lines = testing::pdf_lines(file);
    // The leading space lets repeated(5) follow a month or "Total" directly, one zero for each
    // amount column: billed, received, paid out, balance, remaining.
    const QString zero = QStringLiteral(" 0,00 DH");
    QStringList parts{"annuel \u2014 2024-2025", "Factur\u00e9 0,00 DH", "Reste \u00e0 payer 0,00 DH",
                      "Par mois"};
    for (const char* m : {"2024-09", "2024-10", "2024-11", "2024-12", "2025-01", "2025-02", "2025-03",
                          "2025-04", "2025-05", "2025-06"})
        parts << QString::fromLatin1(m) + zero.repeated(5);
    // A missing dash under the receipts heading does not go unnoticed, although the next heading
    // holds a dash too: the search would stop at that one, and the whole expenses heading could
    // then no longer be found after it.
    parts << QStringLiteral("Total") + zero.repeated(5) << "Par cat\u00e9gorie \u2014 Encaissements" << DASH
          << "Par cat\u00e9gorie \u2014 D\u00e9penses" << DASH;
    const QString text = lines.join('\n');
    expect_in_order(text, parts);
    // The months on either side of the year must not get a row, even an empty one.
    EXPECT_FALSE(text.contains("2024-08"));
    EXPECT_FALSE(text.contains("2025-07"));
    // Wider than high: the page is in landscape.
    const QSizeF page = testing::pdf_page_size(file);
    EXPECT_GT(page.width(), page.height());
}

// One pupil, one payment and one driver advance, small enough to work out by hand. Billed: 200 +
// 10 x 300 = 3 200. Received 500, paid out 800, so the balance is 500 - 800 = -300 and 3 200 - 500
// = 2 700 remains to be paid.
TEST_F(AnnualReportTest, FiguresByMonthAndCategoryWithANegativeBalance) {
    const Id e = pupil();
    enrol(e, {math_a});  // the year's fee (200) and ten months of 300
    // The payment counts as received in January, its own month, but it settles the oldest dues:
    // the fee of 200 and September's 300. September therefore shows 500 billed, nothing received
    // and nothing remaining, while January still has its 300 to pay.
    pay("500", by_student(e, QDate(2025, 1, 10)));
    outflow(QDate(2025, 1, 15), "800.00");

    const auto with_expenses = actor_with({"finances.voir", "depenses.voir"});
    const QString text = testing::pdf_lines(print(with_expenses)).join('\n');
    // The summary equals the total row; January received 500 and paid out 800.
    expect_in_order(text, {"Factur\u00e9 3 200,00 DH", "Encaissements 500,00 DH", "D\u00e9penses 800,00 DH",
                           "Solde -300,00 DH", "Reste \u00e0 payer 2 700,00 DH",
                           "2024-09 500,00 DH 0,00 DH 0,00 DH 0,00 DH 0,00 DH",
                           "2025-01 300,00 DH 500,00 DH 800,00 DH -300,00 DH 300,00 DH",
                           "Total 3 200,00 DH 500,00 DH 800,00 DH -300,00 DH 2 700,00 DH",
                           "Par cat\u00e9gorie \u2014 Encaissements", "Inscription 200,00 DH",
                           "Par cat\u00e9gorie \u2014 D\u00e9penses", "800,00 DH"});
    // Checked apart from the ordered list, so the place of this row relative to the registration
    // fee is not asserted.
    EXPECT_TRUE(text.contains(QStringLiteral("Scolarit\u00e9 300,00 DH")));

    // Without depenses.voir only the breakdown of expenses by category goes; the total row still
    // shows the 800 paid out and the negative balance.
    const auto finance_only = actor_with({"finances.voir"});
    const QString without = testing::pdf_lines(print(finance_only, "sans.pdf")).join('\n');
    EXPECT_FALSE(without.contains("Par cat\u00e9gorie \u2014 D\u00e9penses"));
    EXPECT_TRUE(without.contains("Par cat\u00e9gorie \u2014 Encaissements"));
    EXPECT_TRUE(without.contains("Total 3 200,00 DH 500,00 DH 800,00 DH -300,00 DH 2 700,00 DH"));

    // Read before the Arabic print further down, which would add a third record.
    const auto records = read([&](db::Session& s) {
        return db::select<models::JournalAudit>(s, "WHERE action = 'IMPRESSION' AND entite = 'PAIEMENTS'");
    });
    // Fatal on purpose, since the next lines index the list. One record for each of the two prints
    // so far.
    ASSERT_EQ(records.size(), 2u);
    // The report covers a whole year, so its record points to no single payment.
    EXPECT_FALSE(records[0].entite_id.has_value());
    // The details are compared as text, so key order and spacing count. A null becomes an empty
    // string and fails the comparison instead of throwing.
    EXPECT_EQ(records[0].details.value_or(QString()),
              QStringLiteral("{\"document\": \"rapport_annuel\", \"annee\": \"2024-2025\"}"));

    // Arabic: the columns run from the right, the month key ends its line; amounts keep their form.
    i18n::set_language("ar");
    const QStringList ar = testing::pdf_lines(print(with_expenses, "ar.pdf"));
    // January's row in reverse: remaining, balance, paid out, received, billed, then the month. On
    // a string list, contains() compares whole lines, so nothing else may stand on that line.
    EXPECT_TRUE(ar.contains(QStringLiteral("300,00 DH -300,00 DH 800,00 DH 500,00 DH 300,00 DH 2025-01")))
        << ar.join('|').toStdString();
    EXPECT_FALSE(ar.join('\n').contains("Par mois"));
    // The letter alef, present in the text only if Arabic letters can be read back from the PDF.
    EXPECT_TRUE(ar.join('\n').contains(QStringLiteral("\u0627")));
}

// A year starting on the 15th: its whole first month counts by month, its own dates bound the
// expenses by category.
TEST_F(AnnualReportTest, MoneyOutBeforeTheFirstDayCountsInItsMonthOnly) {
    write([&](db::Session& s) {
        s.exec("UPDATE \"ANNEES_SCOLAIRES\" SET date_debut = '2024-09-15' WHERE id = ?", annee);
    });
    // 5 September falls in the year's first month but before its first day, the 15th; 1 October is
    // inside both. By month the total is 800 + 100 = 900, by category only 100.
    outflow(QDate(2024, 9, 5), "800.00");
    outflow(QDate(2024, 10, 1), "100.00");
    const QString text = testing::pdf_lines(print(actor_with({"finances.voir", "depenses.voir"}))).join('\n');
    expect_in_order(text, {"D\u00e9penses 900,00 DH", "2024-09 0,00 DH 0,00 DH 800,00 DH -800,00 DH 0,00 DH",
                           "2024-10 0,00 DH 0,00 DH 100,00 DH -100,00 DH 0,00 DH",
                           "Total 0,00 DH 0,00 DH 900,00 DH -900,00 DH 0,00 DH",
                           "Par cat\u00e9gorie \u2014 D\u00e9penses"});
    // Only the text from this heading on is searched, because 800 and 900 rightly appear in the
    // monthly table above it.
    const QString by_category =
        text.mid(text.indexOf(QStringLiteral("Par cat\u00e9gorie \u2014 D\u00e9penses")));
    EXPECT_TRUE(by_category.contains(QStringLiteral("100,00 DH"))) << by_category.toStdString();
    EXPECT_FALSE(by_category.contains(QStringLiteral("900,00 DH")));
    EXPECT_FALSE(by_category.contains(QStringLiteral("800,00 DH")));
}

// The money out by category: the largest total first, equal totals the most recent outflow first,
// the journal's own order within a day (an expense before a driver's advance of the same day).
TEST_F(AnnualReportTest, MoneyOutByCategoryLargestFirstThenMostRecent) {
    // Three totals of 100 tie behind the 300. Rent and the driver's advance both fall on 10
    // January and come before upkeep of 1 December; between those two, the expense goes first.
    write([&](db::Session& s) {
        for (const auto& [day, amount, code] : {std::tuple{"2024-10-01", "300", "AUTRES"},
                                                {"2024-12-01", "100", "ENTRETIEN"},
                                                {"2025-01-10", "100", "LOYER"}})
            s.exec(
                "INSERT INTO \"DEPENSES\" (date_depense, montant, categorie_id, utilisateur_id, statut) "
                "VALUES "
                "(?, ?, (SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = ?), ?, 'VALIDE')",
                QString::fromLatin1(day), QString::fromLatin1(amount), QString::fromLatin1(code), actor.id);
    });
    // Same day and same amount as the rent, which leaves only the journal's order to separate
    // them.
    outflow(QDate(2025, 1, 10), "100.00");
    const QString text = testing::pdf_lines(print(actor_with({"finances.voir", "depenses.voir"}))).join('\n');
    expect_in_order(text.mid(text.indexOf(QStringLiteral("Par cat\u00e9gorie \u2014 D\u00e9penses"))),
                    {"Autres 300,00 DH", "Loyer 100,00 DH", "Salaires et charges des chauffeurs 100,00 DH",
                     "Entretien 100,00 DH"});
}

// The printed figures are those that plain SQL gives over the stored rows, on a year with
// cancelled payments, a cancelled due, a reduced due, a cancelled expense and pay out.
TEST_F(AnnualReportTest, PrintedFiguresAreThoseOfTheStoredRows) {
    const Id e = pupil(), f = pupil("Berrada", "Omar");
    // Kept so that this enrolment can be cancelled below.
    const Id group_of_e = enrol(e, {math_a}).at(0).id;
    enrol(f, {math_a, phys_a});
    // Odd cents here and in the amounts below make a rounding slip show up in the totals.
    const Id kept = pay("650.29", by_student(e, QDate(2024, 10, 3))).id;
    const Id gone = pay("900", by_student(f, QDate(2024, 10, 3))).id;
    pay("300.57", by_student(f, QDate(2025, 2, 28)));
    write([&](db::Session& s) {
        services::finance::cancel_payment(s, actor, gone, "erreur");
        // Picks an April due on which nothing has been paid, after the payment above it has been
        // cancelled.
        const auto open = db::select<models::Echeance>(
            s, "WHERE eleve_id = ? AND mois = '2025-04' AND montant_paye = 0 ORDER BY id", f);
        services::finance::cancel_due(s, actor, open.at(0).id, "offert");
        const auto reduced =
            db::select<models::Echeance>(s, "WHERE eleve_id = ? AND mois = '2025-03' ORDER BY id", e);
        services::finance::apply_due_reduction(s, actor, reduced.at(0).id, testing::money_of("42.50"),
                                               "aide");
        services::registrations::cancel_enrollment(s, actor, group_of_e, "départ", QDate(2025, 5, 10));
        // The cancelled expense shares its month and category with the valid one, so counting it
        // by mistake would turn November's 120.10 into 1 119.10.
        s.exec(
            "INSERT INTO \"DEPENSES\" (date_depense, montant, categorie_id, utilisateur_id, statut) VALUES "
            "('2024-11-04', 120.10, (SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = 'LOYER'), ?, "
            "'VALIDE'),"
            "('2024-11-05', 999, (SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = 'LOYER'), ?, 'ANNULE')",
            actor.id, actor.id);
    });
    // Same month as the payment of 300.57, so February's balance has two parts: 300.57 - 45.35 =
    // 255.22.
    outflow(QDate(2025, 2, 1), "45.35");
    ASSERT_GT(kept, 0);

    const QString text = testing::pdf_lines(print(actor_with({"finances.voir", "depenses.voir"}))).join('\n');

    // The same figures, summed by plain SQL over the stored rows, month by month.
    const auto cents_by_month = [&](const std::string& sql) {
        // Runs a query whose first column is the key and whose next one or two are sums in whole
        // cents. The key is a month, except in the last use, where it is a due category.
        return read([&](db::Session& s) {
            std::map<QString, std::pair<long long, long long>> out;
            s.each(sql, [&](const db::Statement& st) {
                // A query with a single sum leaves the second at 0.
                out[st.column_text(0)] = {st.column_int64(1), st.column_count() > 2 ? st.column_int64(2) : 0};
            });
            return out;
        });
    };
    // ROUND comes before CAST because CAST cuts off decimals: a product landing just under 65029
    // would otherwise become 65028. Whole cents then add up exactly.
    const auto receipts = cents_by_month(
        "SELECT substr(date_paiement, 1, 7), SUM(CAST(ROUND(montant * 100) AS INTEGER)) FROM \"PAIEMENTS\" "
        "WHERE statut = 'VALIDE' GROUP BY 1");
    // Two sums by month, billed and already paid; their difference is the remaining column.
    const auto dues = cents_by_month(
        "SELECT mois, SUM(CAST(ROUND(montant_net * 100) AS INTEGER)), "
        "SUM(CAST(ROUND(montant_paye * 100) AS INTEGER)) FROM \"ECHEANCES\" "
        "WHERE annee_id = " +
        std::to_string(annee) + " AND annulee = 0 GROUP BY 1");
    std::string money_out;
    // One SELECT for each table that holds money out. UNION ALL keeps equal rows, where UNION
    // would merge two outflows of the same day and amount into one.
    for (const auto& [table, day] : {std::pair{"DEPENSES", "date_depense"},
                                     {"REGLEMENTS_ENSEIGNANTS", "date_reglement"},
                                     {"AVANCES_ENSEIGNANTS", "date_avance"},
                                     {"REGLEMENTS_CHAUFFEURS", "date_reglement"},
                                     {"AVANCES_CHAUFFEURS", "date_avance"},
                                     {"REGLEMENTS_PERSONNEL", "date_reglement"},
                                     {"AVANCES_PERSONNEL", "date_avance"}})
        money_out += std::string(money_out.empty() ? "" : " UNION ALL ") + "SELECT " + day +
                     " AS jour, montant FROM \"" + table + "\" WHERE statut = 'VALIDE'";
    const auto outflows =
        cents_by_month("SELECT substr(jour, 1, 7), SUM(CAST(ROUND(montant * 100) AS INTEGER)) FROM (" +
                       money_out + ") GROUP BY 1");
    // Uses the report's own formatter, so the comparison bears on the figures and not on their
    // layout: 4535 cents become 45.35 before formatting.
    const auto amount = [](long long cents) {
        return reports::pdf_base::pdf_amount(Decimal::from_mantissa(cents, 2));
    };
    QStringList lines;
    long long total[5] = {0, 0, 0, 0, 0};
    for (const QString& month : services::common::iter_months(QDate(2024, 9, 1), QDate(2025, 6, 30))) {
        // A month without rows is missing from the map and counts as zero, as the report must
        // still print its row.
        const auto at = [&](const auto& sums) {
            const auto it = sums.find(month);
            return it == sums.end() ? std::pair<long long, long long>{0, 0} : it->second;
        };
        // In the order of the printed columns: billed, received, paid out, balance, remaining.
        const long long row[5] = {at(dues).first, at(receipts).first, at(outflows).first,
                                  at(receipts).first - at(outflows).first, at(dues).first - at(dues).second};
        QStringList cells{month};
        for (int i = 0; i < 5; ++i) {
            cells << amount(row[i]);
            total[i] += row[i];
        }
        // simplified() reduces each run of white space to one plain space, the form in which
        // pdf_lines gives the printed rows.
        lines << cells.join(' ').simplified();
    }
    QStringList total_line{QStringLiteral("Total")};
    for (const long long t : total) total_line << amount(t);
    lines << total_line.join(' ').simplified();
    // The ten months in order, then the total row added up from them.
    expect_in_order(text, lines);
    EXPECT_TRUE(text.contains(QStringLiteral("Factur\u00e9 ") + amount(total[0]).simplified()));

    // By category: what the valid payments of the year's dates allocated, by the due's category.
    const auto by_category = cents_by_month(
        "SELECT e.categorie, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)) FROM \"AFFECTATIONS_PAIEMENTS\" a "
        "JOIN \"PAIEMENTS\" p ON p.id = a.paiement_id JOIN \"ECHEANCES\" e ON e.id = a.echeance_id "
        "WHERE p.statut = 'VALIDE' AND p.date_paiement BETWEEN '2024-09-01' AND '2025-06-30' GROUP BY 1");
    // With no category the loop below would check nothing and still pass.
    ASSERT_FALSE(by_category.empty());
    for (const auto& [code, sums] : by_category)
        EXPECT_TRUE(text.contains(
            (services::finance::due_category_label(code) + ' ' + amount(sums.first)).simplified()))
            << code.toStdString();
}

// The first actor may see expenses and documents but not finances; the second has the permission
// but asks for a year that does not exist.
TEST_F(AnnualReportTest, RefusedWithoutFinancePermissionAndUnknownYear) {
    const QString file = dir_.filePath("refus.pdf");
    const auto no = actor_with({"documents.voir", "depenses.voir"});
    EXPECT_THROW(write([&](db::Session& s) { return annual_financial_pdf(s, annee, file, no); }),
                 PermissionDenied);
    const auto yes = actor_with({"finances.voir"});
    EXPECT_THROW(write([&](db::Session& s) { return annual_financial_pdf(s, annee + 999, file, yes); }),
                 NotFound);
    // Both attempts aimed at this path, so neither may have left a file or, below, a journal
    // record.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(
        read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION'");
        }),
        0);
}

}  // namespace
}  // namespace darsova
