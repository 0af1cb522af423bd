// The expense statement and the staff cost statement read back from their PDF: the totals by
// category and the journal in order, which pay lines each actor sees, the empty period, the
// period texts, the refusals, the journal record, and the Arabic page with its columns mirrored.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "darsova/i18n/translation.h"
#include "darsova/reports/expense_reports.h"
#include "darsova/services/driver_pay/pay_months.h"
#include "darsova/services/drivers/drivers.h"
#include "darsova/services/expenses/expenses.h"
#include "darsova/services/teacher_pay/computation.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "darsova/services/teacher_pay/pay_months.h"
#include "report_support.h"
#include "services/test_staff_fixture.h"

namespace darsova::testing::staff {
namespace {

namespace er = reports::expense_reports;
namespace es = services::expenses;
namespace dps = services::driver_pay;
namespace ds = services::drivers;
namespace tps = services::teacher_pay;

// The four viewing rights under which the January data prints in full, 1 220,00 DH. They are
// viewing rights only: the data is built by the fixture's own actor, so a printing actor can be
// given exactly the rights a case is about.
const std::set<QString> kAllRights = {"depenses.voir", "paie_enseignants.voir", "paie_chauffeurs.voir",
                                      "paie_personnel.voir"};

// Two kinds of actor are kept apart here. The inherited actor, given broad rights in SetUp,
// creates expenses, pay and advances, while the statement helpers take the printing actor as a
// parameter. A test can therefore narrow what the reader may see without the data setup being
// refused.
class ExpenseReportsTest : public StaffTest {
  protected:
    void SetUp() override {
        ensure_gui();
        StaffTest::SetUp();
        auto rights = kStaffPermissions;
        rights.insert(kStructurePermissions.begin(), kStructurePermissions.end());
        rights.insert({"paie_chauffeurs.voir", "paie_chauffeurs.gerer", "paie_enseignants.voir",
                       "paie_enseignants.gerer", "chauffeurs.gerer", "chauffeurs.donnees_sensibles"});
        actor = actor_with(rights);
    }
    void TearDown() override {
        // The language is process-wide state, so the test that switches to Arabic would otherwise
        // leave later tests in the same run comparing French texts with Arabic pages.
        i18n::set_language("fr");
        StaffTest::TearDown();
    }

    Id category(const char* code) {
        return read([&](db::Session& s) {
            // The result is dereferenced without a check, so the code must be one already present
            // in the categories table.
            return *s.scalar<long long>("SELECT id FROM \"CATEGORIES_DEPENSES\" WHERE code = ?",
                                        QString(code));
        });
    }
    Id expense(const char* code, const char* amount, const QDate& day, const QString& description = {},
               const QString& payee = {}) {
        es::ExpenseData d;
        d.categorie_id = category(code);
        d.montant = money_of(amount);
        d.date_depense = day;
        // An empty description or payee leaves the field unset instead of storing an empty string.
        // The expense of 20/01/2025 uses this: it has no description, and its row is expected to
        // carry Fournitures.
        if (!description.isEmpty()) d.description = description;
        if (!payee.isEmpty()) d.beneficiaire = payee;
        return write([&](db::Session& s) { return es::save_expense(s, actor, d).id; });
    }
    // A teacher paid 500.00 a month from January 2025, through the pay services.
    Id paid_teacher(const QString& nom) {
        const Id t = teacher(nom);
        write([&](db::Session& s) {
            // The convention is recorded before the salary and both start on the same day, so
            // computing any month from 2025-01 onwards finds them in force. For 2025-02 this gives
            // the 500,00 DH due that the cost statement tests expect.
            tps::save_convention(s, actor, t, QStringLiteral("MENSUEL"), QDate(2025, 1, 1));
            tps::set_monthly_salary(s, actor, t, money_of("500"), QDate(2025, 1, 1));
        });
        return t;
    }
    Id computed_teacher_month(Id teacher_id, const QString& mois) {
        return write([&](db::Session& s) {
            // The period has to be obtained before it can be computed: get_period alone leaves the
            // month open with nothing owed. The id is returned so that a caller can charge an
            // advance to this month.
            const Id p = tps::ledger.get_period(s, actor, teacher_id, mois).id;
            tps::ledger.compute_period(s, actor, p);
            return p;
        });
    }
    // Without a period the advance stays open: it appears under the advances not charged and
    // leaves the month's remainder alone. With a period it is deducted from that month, as 80 is
    // from 500 to leave 420.
    void teacher_advance(Id teacher_id, const char* amount, const QDate& day,
                         std::optional<Id> period_id = std::nullopt) {
        write([&](db::Session& s) {
            tps::ledger.record_advance(s, actor, teacher_id, money_of(amount), mode(), day,
                                       QStringLiteral("rentrée"), period_id);
        });
    }
    // A driver paid 1,000.00 a month from January 2025.
    Id paid_driver(const QString& nom) {
        ds::DriverData d;
        d.nom = nom;
        d.prenom = QStringLiteral("Omar");
        // The name doubles as the cin, so drivers created under different names within one test
        // also differ there.
        d.cin = nom;
        d.telephone = QStringLiteral("0611223344");
        return write([&](db::Session& s) {
            const Id id = ds::save_driver(s, actor, d).id;
            dps::set_salary(s, actor, id, money_of("1000"), QDate(2025, 1, 1));
            return id;
        });
    }

    // The journal of January 2025: three expenses in two categories with equal totals, one of each
    // population's advances, and what the period leaves out (a cancelled expense, a later one).
    void january() {
        expense("LOYER", "300", QDate(2025, 1, 10), "Loyer janvier", "Immo Atlas");
        expense("FOURNITURES", "100", QDate(2025, 1, 12), "Craies");
        expense("FOURNITURES", "200", QDate(2025, 1, 20));
        const Id cancelled = expense("LOYER", "999", QDate(2025, 1, 11));
        write([&](db::Session& s) {
            // The cancellation is made by an actor holding just the cancelling right, separate
            // from the one that recorded the expense.
            es::cancel_expense(s, actor_with({"depenses.annuler"}), cancelled, "double");
        });
        expense("LOYER", "777", QDate(2025, 2, 1));
        teacher_advance(paid_teacher("Bennani"), "500", QDate(2025, 1, 15));
        const Id d = paid_driver("Tazi");
        write([&](db::Session& s) {
            dps::ledger.record_advance(s, actor, d, money_of("50"), mode(), QDate(2025, 1, 16));
        });
        advance(person("Alami", "Sara"), "70", QDate(2025, 1, 18));
    }

    QString statement(const services::Actor& who, const QDate& start = QDate(2025, 1, 1),
                      const QDate& end = QDate(2025, 1, 31), const QString& name = "etat.pdf") {
        const QString file = dir_.filePath(name);
        // Checks on the way that the report returns the very path it was given. The check has to
        // be an EXPECT, because a fatal ASSERT returns without a value and cannot be used in a
        // function that returns one. Repeated calls with the default name write to the same path,
        // so the text read is that of the latest print.
        EXPECT_EQ(write([&](db::Session& s) { return er::expenses_pdf(s, start, end, file, who); }), file);
        return pdf_text(file);
    }
    QString cost(const services::Actor& who, const std::vector<QString>& months,
                 const QString& name = "cout.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return er::staff_cost_pdf(s, months, file, who); }), file);
        // In page order: the headings stand apart from their blocks in pdftotext's reading order.
        return pdf_lines(file).join('\n');
    }
    std::vector<models::JournalAudit> printed() {
        std::vector<models::JournalAudit> out;
        // Both the expenses statement and the staff cost statement are journalled under DEPENSES,
        // so this helper serves both. Filtering on the action keeps other records on the same
        // entity, such as those of the test data, out of the counts.
        for (auto& r : journal("DEPENSES"))
            if (r.action == "IMPRESSION") out.push_back(r);
        return out;
    }

    // Removed with its contents when the fixture is destroyed. GoogleTest builds a new fixture for
    // each test, so a check that a file does not exist cannot be upset by an earlier test.
    QTemporaryDir dir_;
};

TEST_F(ExpenseReportsTest, StatementTotalsByCategoryThenTheJournalInDateOrder) {
    january();
    const QString text = statement(actor_with(kAllRights));
    // The category block sorts by amount, 500, 300, 300, 70, 50, whereas the journal sorts by
    // date, so the same labels come back in a different sequence. Fournitures shows 100 + 200 =
    // 300 as a category but 200,00 DH alone on its row of 20/01/2025. Labels with "ff" are cut
    // before the ligature, since the extracted text would not match the plain letters.
    expect_in_order(
        text, {"dépenses du 01/01/2025 au 31/01/2025",
               // largest first; Loyer and Fournitures tie and keep their first appearance
               "Par catégorie", "Rémunérations des enseignants", "500,00 DH", "Loyer", "300,00 DH",
               "Fournitures", "300,00 DH", "Agents de nettoyage", "70,00 DH",
               "Salaires et charges des chau" /* "ff" comes out as a ligature */, "50,00 DH", "Total",
               "1 220,00 DH",
               // the detail, oldest first
               "Détail des sorties", "10/01/2025", "Loyer janvier", "Immo Atlas", "Dépense", "12/01/2025",
               "Craies", "15/01/2025", "rentrée", "Bennani Ilan", "Avance enseignant", "16/01/2025",
               "Tazi Omar", "Avance chau", "18/01/2025", "Alami Sara", "Avance personnel", "20/01/2025",
               "Fournitures", "200,00 DH", "comptée une seule fois"});
    EXPECT_FALSE(text.contains("999,00")) << "a cancelled expense";
    EXPECT_FALSE(text.contains("777,00")) << "outside the period";

    const auto records = printed();
    ASSERT_EQ(records.size(), 1u);
    // The record concerns a whole period, not one expense, so it has no entity id. The dates are
    // journalled in ISO form although the page prints them as day/month/year.
    EXPECT_FALSE(records[0].entite_id.has_value());
    EXPECT_EQ(records[0].details, R"({"document": "etat_depenses", "du": "2025-01-01", "au": "2025-01-31"})");
}

// Pay lines need both teacher and driver pay rights; salaried-staff lines need their own right too.
TEST_F(ExpenseReportsTest, EachActorSeesOnlyThePayLinesItsRightsAllow) {
    january();
    struct Case {
        std::set<QString> rights;
        bool pay, staff;
        const char* total;
    };
    // The second and third cases are the ones that matter most. One pay right alone adds nothing,
    // and the staff right does not open the staff line either while the teacher right is missing:
    // the total stays at 600, not 670. Totals must shrink with the hidden lines, otherwise the
    // difference would reveal the pay the actor may not see.
    const Case cases[] = {
        {{"depenses.voir"}, false, false, "600,00 DH"},
        {{"depenses.voir", "paie_enseignants.voir"}, false, false, "600,00 DH"},
        {{"depenses.voir", "paie_chauffeurs.voir", "paie_personnel.voir"}, false, false, "600,00 DH"},
        {{"depenses.voir", "paie_enseignants.voir", "paie_chauffeurs.voir"}, true, false, "1 150,00 DH"},
        {kAllRights, true, true, "1 220,00 DH"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << n);
        // Each case writes its own file. The number is the one already put in the trace above,
        // because n is incremented only here, so a failure message leads to the matching PDF.
        const QString text = statement(actor_with(c.rights), QDate(2025, 1, 1), QDate(2025, 1, 31),
                                       QString("etat%1.pdf").arg(n++));
        expect_in_order(text, {"Total", c.total});
        EXPECT_EQ(text.contains("Bennani"), c.pay);
        EXPECT_EQ(text.contains("Rémunérations des enseignants"), c.pay);
        EXPECT_EQ(text.contains("Tazi Omar"), c.pay);
        EXPECT_EQ(text.contains("Alami Sara"), c.staff);
        EXPECT_EQ(text.contains("Agents de nettoyage"), c.staff) << "the staff category only with its lines";
    }
}

TEST_F(ExpenseReportsTest, AnEmptyPeriodStillPrintsTheZeroTotalTheDashRowAndIsJournalled) {
    january();
    struct Case {
        QDate start, end;
        const char* title;
    };
    const Case cases[] = {{QDate(2025, 3, 1), QDate(2025, 3, 31), "du 01/03/2025 au 31/03/2025"},
                          // a start after the end: nothing, and the dates as given
                          {QDate(2025, 1, 31), QDate(2025, 1, 1), "du 31/01/2025 au 01/01/2025"}};
    for (const auto& c : cases) {
        const QString file = dir_.filePath("vide.pdf");
        write([&](db::Session& s) { er::expenses_pdf(s, c.start, c.end, file, actor_with(kAllRights)); });
        const QStringList lines = pdf_lines(file);
        const QString text = lines.join('\n');
        expect_in_order(text, {c.title, "Total 0,00 DH", "Détail des sorties", "Origine", "—", "comptée"});
        // The capital and the trailing space make this match the origin cell of a journal row, and
        // not the plural in the title or a heading.
        EXPECT_FALSE(text.contains("Dépense ")) << "no journal line";
        EXPECT_EQ(printed().back().details,
                  QString(R"({"document": "etat_depenses", "du": "%1", "au": "%2"})")
                      .arg(c.start.toString(Qt::ISODate), c.end.toString(Qt::ISODate)));
    }
    // One record per case: building the January data prints nothing, and an empty statement is
    // journalled like a full one.
    EXPECT_EQ(printed().size(), 2u);
}

TEST_F(ExpenseReportsTest, WithoutTheRightToSeeExpensesNothingIsWrittenOrJournalled) {
    // There is data to print and the actor holds all three pay rights, so the refusal can only
    // come from the missing depenses.voir, which the error must name. Pay rights do not stand in
    // for it.
    january();
    const QString file = dir_.filePath("refus.pdf");
    const auto payroll = actor_with({"paie_enseignants.voir", "paie_chauffeurs.voir", "paie_personnel.voir"});
    EXPECT_EQ(business_error([&] {
                  write([&](db::Session& s) {
                      er::expenses_pdf(s, QDate(2025, 1, 1), QDate(2025, 1, 31), file, payroll);
                  });
              })
                  .param("permission")
                  .text(),
              "depenses.voir");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(printed().empty());
}

// In Arabic the texts are Arabic, the amounts keep their French form and the columns run from
// the right: the date column stands right of the amount column.
TEST_F(ExpenseReportsTest, TheArabicStatementMirrorsItsColumns) {
    january();
    // Switched after the data is created, so only the printing and the reading run in Arabic.
    // TearDown sets French again, even when an assertion stops the test early.
    i18n::set_language("ar");
    const QString file = dir_.filePath("ar.pdf");
    write([&](db::Session& s) {
        er::expenses_pdf(s, QDate(2025, 1, 1), QDate(2025, 1, 31), file, actor_with(kAllRights));
    });
    const QString text = pdf_text(file);
    EXPECT_TRUE(text.contains("1 220,00")) << "the total in its French form";
    EXPECT_TRUE(text.contains(QString::fromUtf8("ل"))) << "Arabic texts";
    const auto words = pdf_words(file);
    // Returns a pointer into words, which must stay alive and unchanged while the result is used,
    // or null when no word matches exactly.
    const auto find = [&](const QString& w) {
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const PdfWord& x) { return x.text == w; });
        return it == words.end() ? nullptr : &*it;
    };
    const PdfWord* date = find("10/01/2025");
    ASSERT_TRUE(date);
    const PdfWord* amount = nullptr;
    for (const auto& w : words)
        if (w.text == "300,00" && std::abs(w.y0 - date->y0) < 2) amount = &w;
    ASSERT_TRUE(amount) << "the rent's amount on the rent's row";
    // Compares the date's left edge with the amount's right edge, so the two columns must be fully
    // apart, not merely shifted. In a left-to-right page the inequality would be reversed.
    EXPECT_GT(date->x0, amount->x1);
}

class StaffCostStatementTest : public ExpenseReportsTest {
  protected:
    // A teacher month of 500 with an advance of 80 charged to it and an open advance of 40; a
    // driver month of 1,000 paid 200.
    void SetUp() override {
        // The parent's SetUp must come first: it sets the actor that the calls below use to create
        // convention, salary, periods and advances.
        ExpenseReportsTest::SetUp();
        const Id t = paid_teacher("Bennani");
        // The argument is evaluated before the call, so the month is computed first and then
        // receives the advance. February stands at 500 due, 80 advanced, 0 settled, 420 left.
        teacher_advance(t, "80", QDate(2025, 2, 3), computed_teacher_month(t, "2025-02"));
        teacher_advance(t, "40", QDate(2025, 2, 4));
        const Id d = paid_driver("Tazi");
        write([&](db::Session& s) {
            const Id p = dps::ledger.get_period(s, actor, d, "2025-02").id;
            dps::ledger.compute_period(s, actor, p);
            dps::ledger.record_payment(s, actor, p, money_of("200"), mode());
        });
    }
};

TEST_F(StaffCostStatementTest, BothPopulationsWithTheirTotalsThenTogether) {
    const QString text =
        cost(actor_with({"paie_enseignants.voir", "paie_chauffeurs.voir"}), {"2025-01", "2025-02"});
    // Amounts follow each person's row, then the section's totals, then both sections together:
    // due 500 + 1 000 = 1 500, less 80 in advances and 200 settled leaves 1 220, which is also 420
    // + 800. The open advance of 40 is listed apart and not deducted. January was requested but
    // has no opened period, so it shows up in the title and the record without adding a row.
    expect_in_order(text, {"2025-01 → 2025-02",
                           "Enseignants",
                           "Bennani Ilan",
                           "2025-02",
                           "500,00 DH",
                           "80,00 DH",
                           "420,00 DH",
                           "Dû",
                           "500,00 DH",
                           "Avances",
                           "80,00 DH",
                           "Réglé",
                           "0,00 DH",
                           "Reste",
                           "420,00 DH",
                           "Avances non imputées",
                           "40,00 DH",
                           "Chau",
                           "Tazi Omar",
                           "1 000,00 DH",
                           "200,00 DH",
                           "800,00 DH",
                           "Enseignants et chau",
                           "1 500,00 DH",
                           "80,00 DH",
                           "200,00 DH",
                           "1 220,00 DH",
                           "40,00 DH"});
    const auto records = printed();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].entite_id.has_value());
    EXPECT_EQ(records[0].details, R"({"document": "cout_personnel", "mois": ["2025-01", "2025-02"]})");
}

TEST_F(StaffCostStatementTest, ASectionOnlyForWhoMaySeeThatPay) {
    struct Case {
        std::set<QString> rights;
        bool teachers, drivers;
        const char* combined_due;
    };
    // Unlike the expenses statement, one of the two pay rights is enough here, and it opens its
    // own section only. The combined block is still printed but counts just the visible
    // population, 500 or 1 000 and not 1 500, so it gives nothing away about the other.
    const Case cases[] = {{{"paie_enseignants.voir"}, true, false, "500,00 DH"},
                          {{"paie_chauffeurs.voir"}, false, true, "1 000,00 DH"}};
    for (const auto& c : cases) {
        const QString text = cost(actor_with(c.rights), {"2025-02"});
        EXPECT_EQ(text.contains("Bennani"), c.teachers);
        EXPECT_EQ(text.contains("Tazi"), c.drivers);
        expect_in_order(text, {"Enseignants et chau", "Dû", c.combined_due});
    }

    const QString file = dir_.filePath("refus.pdf");
    const auto none = actor_with({"documents.voir", "paie_personnel.voir", "depenses.voir"});
    // With neither pay right the print is refused, and the error names the teacher right. The
    // staff and expense rights held by this actor do not help.
    EXPECT_EQ(business_error(
                  [&] { write([&](db::Session& s) { er::staff_cost_pdf(s, {"2025-02"}, file, none); }); })
                  .param("permission")
                  .text(),
              "paie_enseignants.voir");
    EXPECT_FALSE(QFileInfo::exists(file));
    // The two records are those of the successful prints in the loop; the refusal adds none.
    EXPECT_EQ(printed().size(), 2u);
}

// A month opened but not computed yet (the pay tabs open one for each person on first view) is
// listed all the same, owing nothing so far, with its state: the statement shows who is still to
// compute, beside those computed and paid.
TEST_F(StaffCostStatementTest, AMonthNotComputedYetHasItsLineWithItsState) {
    // get_period opens the months and compute_period is deliberately not called, which leaves both
    // people with a salary in force but no amount due yet.
    write([&](db::Session& s) {
        tps::ledger.get_period(s, actor, paid_teacher("Alami"), "2025-02");
        dps::ledger.get_period(s, actor, paid_driver("Berrada"), "2025-02");
    });
    const QString file = dir_.filePath("non_calcule.pdf");
    write([&](db::Session& s) {
        er::staff_cost_pdf(s, {"2025-02"}, file,
                           actor_with({"paie_enseignants.voir", "paie_chauffeurs.voir"}));
    });
    const QStringList page = pdf_lines(file);
    const auto line_of = [&](const char* name) {
        for (const QString& l : page)
            if (l.contains(QString::fromUtf8(name))) return l;
        // A name that is missing from the page gives an empty string, so the comparison below
        // fails with the page text instead of stopping the test.
        return QString();
    };
    const QString uncomputed = i18n::tr("payroll.st_NON_CALCULEE");
    for (const char* name : {"Alami Ilan", "Berrada Omar"}) {
        const QString l = line_of(name);
        EXPECT_EQ(l, QString::fromUtf8(name) + " 2025-02 0,00 DH 0,00 DH 0,00 DH " + uncomputed)
            << page.join('\n').toStdString();
    }
    // Bennani's month is computed and 80 of its 500 is covered by the advance, so its state is
    // partial although no payment was recorded.
    EXPECT_TRUE(line_of("Bennani Ilan").endsWith(i18n::tr("payroll.st_PARTIEL")));
    // Nothing owed yet: the totals stay those of the computed months.
    expect_in_order(page.join('\n'), {"Enseignants et chau", "Dû 1 500,00 DH"});
}

TEST_F(StaffCostStatementTest, ThePeriodTextOfTheMonthList) {
    struct Case {
        std::vector<QString> months;
        const char* title;
        const char* recorded;
    };
    // The title uses the first and last months as given, without sorting: 2025-03, 2025-01,
    // 2025-02 reads 2025-03 → 2025-02. A repeated month reads as a single one, yet the journal
    // keeps the list exactly as passed, duplicates included. The empty list must stay the last
    // case, because the checks after the loop read the file it leaves behind.
    const Case cases[] = {
        {{"2025-02"}, "Coût du personnel — mois 2025-02", R"(["2025-02"])"},
        {{"2025-02", "2025-02"}, "Coût du personnel — mois 2025-02", R"(["2025-02", "2025-02"])"},
        {{"2025-03", "2025-01", "2025-02"},
         "Coût du personnel — 2025-03 → 2025-02",
         R"(["2025-03", "2025-01", "2025-02"])"},
        {{}, "Coût du personnel —", "[]"},
    };
    const auto both = actor_with({"paie_enseignants.voir", "paie_chauffeurs.voir"});
    for (const auto& c : cases) {
        const QString file = dir_.filePath("periode.pdf");
        write([&](db::Session& s) { er::staff_cost_pdf(s, c.months, file, both); });
        const QStringList lines = pdf_lines(file);
        // On a QStringList, contains looks for an equal element, so the title must be the whole
        // line. That is what proves that nothing follows the dash when the list is empty.
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.title))) << c.title << "\n"
                                                                << lines.join('\n').toStdString();
        EXPECT_EQ(printed().back().details,
                  QString(R"({"document": "cout_personnel", "mois": %1})").arg(c.recorded));
    }
    // No month: the dash row in each section, every total at zero but the open advances.
    const QString empty = pdf_lines(dir_.filePath("periode.pdf")).join('\n');
    expect_in_order(
        empty, {"Enseignants", "—", "Avances non imputées 40,00 DH", "Chau", "—", "ensemble", "Dû 0,00 DH"});
    EXPECT_FALSE(empty.contains("Bennani"));
}

}  // namespace
}  // namespace darsova::testing::staff
