// The teacher pay documents read back from their PDF: a teacher's statement in each mode and not
// computed, the month's state of every teacher grouped by mode in both languages, their journal
// records and the refusal without the right.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/payroll_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/teacher_pay/conventions.h"
#include "report_support.h"
#include "services/test_teacher_pay_fixture.h"

namespace darsova {
namespace {

using testing::expect_in_order;
using testing::Id;
using testing::money_of;
const QString DASH = QStringLiteral("\u2014");
namespace pr = reports::payroll_reports;
namespace tps = services::teacher_pay;

// Tests fill the database through the inherited helpers, write a PDF into the fixture's folder and
// compare its text with labels fetched from the translations, not typed here.
class PayrollReportsTest : public testing::teacher_pay::TeacherPayTest {
  protected:
    void SetUp() override {
        testing::ensure_gui();
        TeacherPayTest::SetUp();
    }
    // The language outlives a test, and some tests switch it to Arabic; putting French back here,
    // even after a failed assertion, keeps the next test's labels and lines in the language it
    // expects.
    void TearDown() override {
        i18n::set_language("fr");
        TeacherPayTest::TearDown();
    }
    // Expected amounts go through the same formatter as the document, so these tests check which
    // figure stands where; the format itself is checked in test_pdf_amounts.cpp. The text depends
    // on the language and currency active at the call.
    static QString amount(const char* text) {
        return reports::pdf_base::pdf_amount(Decimal::from_string(text));
    }
    // The sign is given apart from the figure, and a zero drops it: signed_(minus, "0") gives the
    // bare "0,00 DH", as the untouched rows expect. The trailing underscore keeps the name off the
    // C++ keyword.
    static QString signed_(const QString& sign, const char* text) {
        return reports::pdf_base::signed_amount(sign, Decimal::from_string(text));
    }
    static QString mode_label(const QString& code) { return i18n::tr("payroll.mode_" + code); }
    // A table row as pdftotext -layout reads it back (runs of spaces collapsed): label, value.
    static QString row(const char* key, const QString& value) { return i18n::tr(key) + " " + value; }
    // In Arabic: the word `value` has an Arabic word on its line, and every Arabic word of that line
    // lies to its right.
    static void expect_label_right_of(const std::vector<testing::PdfWord>& words, const QString& value) {
        // Only the first word equal to `value` is examined, so pass a text whose first appearance
        // lies on the line meant.
        const auto it = std::find_if(words.begin(), words.end(),
                                     [&](const testing::PdfWord& w) { return w.text == value; });
        ASSERT_NE(it, words.end()) << value.toStdString();
        int arabic = 0;
        // Words of one page whose tops differ by less than 3 units count as one line, so small
        // differences in height between label and figure are accepted. U+0600 to U+06FF is the
        // basic Arabic block, so "DH" and Latin names on the line are passed over.
        for (const auto& w : words)
            if (w.page == it->page && std::abs(w.y0 - it->y0) < 3 &&
                std::any_of(w.text.begin(), w.text.end(),
                            [](QChar ch) { return ch.unicode() >= 0x0600 && ch.unicode() <= 0x06FF; })) {
                ++arabic;
                EXPECT_GT(w.x0, it->x1) << value.toStdString() << " right of " << w.text.toStdString();
            }
        // Without this count the check would pass on a line that has no Arabic word at all.
        EXPECT_GT(arabic, 0) << "no Arabic label beside " << value.toStdString();
    }
    // The line that begins with `start`, or empty.
    static QString line_of(const QStringList& lines, const QString& start) {
        // The first match wins, so a prefix shared by two labels gives the upper line. An absent
        // line comes back empty, which the test of a month not computed uses to show that no
        // remainder is printed.
        for (const auto& l : lines)
            if (l.startsWith(start)) return l;
        return {};
    }
    // Keeps the print entries alone and sorts them by id, so records[0] belongs to the first
    // document a test produced, whatever else the setup journalled.
    std::vector<models::JournalAudit> printed() {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(s, " WHERE action = 'IMPRESSION' ORDER BY id");
        });
    }
    // Removed with its files when the fixture is destroyed after each test; within one test the
    // names must differ, as later steps read earlier files again.
    QTemporaryDir dir_;
};

// Each mode's statement, read back line by line: the identity block, then exactly the amounts
// table's rows (the mode's own two, then the eight every mode has), then the percentage lines
// when the mode has them, then the signature.
TEST_F(PayrollReportsTest, AComputedStatementShowsItsModesRowsTheFrozenAdjustmentsAndWhatRemains) {
    const Id alami = teacher("Alami"), dahbi = teacher("Dahbi");
    const QString plus = QStringLiteral("+"), minus = QStringLiteral("-");
    struct Case {
        const char* what;
        Id teacher;
        QString mode;
        QString status;
        QStringList rows;  // label and value of each row of the amounts table, in order
        bool details;
    };
    std::vector<Case> cases;

    // Monthly: adjustments frozen by the computation, an advance and a settlement recorded after.
    monthly(alami, "3000");
    const Id monthly_month = period(alami, "2024-10");
    // Bonuses, allowances and deductions, in that order, are entered before the computation that
    // freezes them: 3000 + 200 + 0 - 50 = 3150.
    adjust(monthly_month, "200", "0", "50");
    compute(monthly_month);
    const auto cash = read([](db::Session& s) {
        return s.scalar<long long>("SELECT id FROM MODES_PAIEMENT WHERE code = 'ESPECES'").value_or(0);
    });
    // Both come after the computation and lower only what remains: 3150 - 500 - 1000 = 1650, hence
    // the status PARTIEL. The reference R-77 is looked for later, to show that single settlements
    // are not listed.
    write([&](db::Session& s) {
        tps::ledger.record_advance(s, actor, alami, money_of("500"), cash, QDate(2024, 10, 3),
                                   QStringLiteral("Loyer"), monthly_month);
        tps::ledger.record_payment(s, actor, monthly_month, money_of("1000"), cash, QDate(2024, 10, 28),
                                   QStringLiteral("R-77"));
    });
    cases.push_back(
        {"monthly",
         alami,
         "MENSUEL",
         "PARTIEL",
         {row("payroll.mode_amount", amount("3000")), row("payroll.bonuses", signed_(plus, "200")),
          row("payroll.allowances", signed_(plus, "0")), row("payroll.deductions", signed_(minus, "50")),
          row("payroll.computed", amount("3150")), row("payroll.advances", signed_(minus, "500")),
          row("payroll.paid", signed_(minus, "1000")), row("payroll.rest", amount("1650"))},
         false});

    // Percentage: the general rate of the snapshot (12.125 kept as 12.12), a group of its own at 40.
    tps::ConventionOptions o;
    // 12.125 is a tie at two decimals: halves to even print 12.12, halves up would print 12.13.
    // The expected share still matches the full rate, as 200 at 12.125 % is 24.25 while 12.12 %
    // would give 24.24.
    o.rate = testing::billing::dec("12.125");
    // math_a has its own 40 % and phys_a falls back on the general rate: 200 x 40 % = 80, and with
    // 24.25 that makes the 104.25 of the case.
    o.group_rates = {{math_a, testing::billing::dec("40")}};
    convention(prof, "POURCENTAGE", QDate(2024, 9, 1), o);
    tuition(enrolment(math_a), "2024-10", "200");
    tuition(enrolment(phys_a), "2024-10", "200");
    compute(period(prof, "2024-10"));
    cases.push_back(
        {"percentage",
         prof,
         "POURCENTAGE",
         "NON_PAYE",
         {row("payroll.collected_base", amount("400")), row("payroll.rate", "12.12 %"),
          row("payroll.mode_amount", amount("104.25")), row("payroll.bonuses", signed_(plus, "0")),
          row("payroll.allowances", signed_(plus, "0")), row("payroll.deductions", signed_(minus, "0")),
          row("payroll.computed", amount("104.25")), row("payroll.advances", signed_(minus, "0")),
          row("payroll.paid", signed_(minus, "0")), row("payroll.rest", amount("104.25"))},
         true});

    // Hourly: the hours as a plain number with two decimals, the rate as an amount.
    hourly(dahbi, "80");
    // 90 minutes make 1.50 hours, and 1.50 x 80 = 120. The session is validated before the
    // computation, as the row shows validated hours.
    validate({occurrence(dahbi, QDate(2024, 10, 1), 90)});
    compute(period(dahbi, "2024-10"));
    cases.push_back(
        {"hourly",
         dahbi,
         "HEURE",
         "NON_PAYE",
         {row("payroll.validated_hours", "1.50"), row("payroll.hourly_rate", amount("80")),
          row("payroll.mode_amount", amount("120")), row("payroll.bonuses", signed_(plus, "0")),
          row("payroll.allowances", signed_(plus, "0")), row("payroll.deductions", signed_(minus, "0")),
          row("payroll.computed", amount("120")), row("payroll.advances", signed_(minus, "0")),
          row("payroll.paid", signed_(minus, "0")), row("payroll.rest", amount("120"))},
         false});

    // Numbers the files etat1 to etat3 in case order; the percentage lines are read again from
    // etat2.pdf below, so the percentage case has to stay second.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Id p = period(c.teacher, "2024-10");
        const auto t = read([&](db::Session& s) { return db::get<models::Enseignant>(s, c.teacher); });
        const QString file = dir_.filePath(QStringLiteral("etat%1.pdf").arg(++n));
        EXPECT_EQ(write([&](db::Session& s) { return pr::teacher_statement_pdf(s, p, file, actor); }), file);
        const QStringList lines = testing::pdf_lines(file);
        EXPECT_EQ(line_of(lines, i18n::tr("groups.teacher")),
                  row("groups.teacher", QStringLiteral("%1 (%2)").arg(t.nom_complet(), t.code)));
        EXPECT_EQ(line_of(lines, i18n::tr("payroll.month")), row("payroll.month", "2024-10"));
        // The space after the label keeps a longer label that begins with the same text from
        // matching.
        EXPECT_EQ(line_of(lines, i18n::tr("payroll.mode") + " "), row("payroll.mode", mode_label(c.mode)));
        EXPECT_EQ(line_of(lines, i18n::tr("common.status")),
                  row("common.status", i18n::tr("payroll.st_" + c.status)));

        // The table's heading line anchors the row checks. If it were absent, indexOf would give
        // -1 and the slice would start at the top of the document, so its presence is asserted
        // first.
        const auto header = lines.indexOf(row("finance.label", i18n::tr("payroll.amount")));
        ASSERT_GE(header, 0);
        // A slice of exactly this length fixes the order and wording of the rows; the line right
        // after it, checked next, shows that no extra row follows.
        EXPECT_EQ(lines.mid(header + 1, c.rows.size()), c.rows);
        ASSERT_GT(lines.size(), header + 1 + c.rows.size());
        // Right after the table: the percentage heading when there are lines, else the signature.
        EXPECT_EQ(lines[header + 1 + c.rows.size()],
                  i18n::tr(c.details ? "payroll.pct_details" : "reports.signature"));
        EXPECT_TRUE(lines.contains(i18n::tr("reports.signature")));
        EXPECT_EQ(lines.contains(i18n::tr("payroll.pct_details")), c.details);
        EXPECT_FALSE(lines.join(' ').contains(QStringLiteral("R-77"))) << "no list of settlements";
    }

    // The percentage lines: each its own rate, rounded halves to even (12.1250 is 12.12), and share.
    const QStringList lines = testing::pdf_lines(dir_.filePath("etat2.pdf"));
    const QString text = lines.join('\n');
    // Cut at the heading, since the rate row of the amounts table also holds "12.12 %" and lies
    // outside the percentage lines.
    const QString details = text.mid(text.indexOf(i18n::tr("payroll.pct_details")));
    expect_in_order(details,
                    {i18n::tr("nav.students"), i18n::tr("groups.name"), i18n::tr("payroll.collected"),
                     i18n::tr("payroll.rate"), i18n::tr("payroll.amount")});
    for (const QString& part : {QStringLiteral("%1 40.00 % %2").arg(amount("200"), amount("80")),
                                QStringLiteral("%1 12.12 % %2").arg(amount("200"), amount("24.25"))})
        EXPECT_TRUE(details.contains(part)) << part.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("12.13"))) << "a rate is never rounded halves up";

    // One entry per document, in case order, so the first is Alami's monthly statement; its entity
    // id is that of the period, kept as text.
    const auto records = printed();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].entite, QStringLiteral("PERIODES_REMUNERATION_ENSEIGNANTS"));
    EXPECT_EQ(records[0].entite_id, QString::number(period(alami, "2024-10")));
    EXPECT_EQ(records[0].details, QStringLiteral(R"({"document": "etat"})"));
}

TEST_F(PayrollReportsTest, AStatementOfAMonthNotComputedSaysSoAndShowsNoAmounts) {
    // The teacher has a monthly convention, yet the mode reads as a dash as long as the month is
    // not computed.
    monthly(prof, "3000");
    const Id p = period(prof, "2025-03");
    const QString file = dir_.filePath("bulletin.pdf");
    write([&](db::Session& s) { return pr::teacher_statement_pdf(s, p, file, actor); });
    const QStringList lines = testing::pdf_lines(file);
    EXPECT_EQ(line_of(lines, i18n::tr("payroll.mode") + " "), row("payroll.mode", DASH));
    EXPECT_EQ(line_of(lines, i18n::tr("common.status")),
              row("common.status", i18n::tr("payroll.st_NON_CALCULEE")));
    const auto notice = lines.indexOf(i18n::tr("payroll.not_computed"));
    ASSERT_GE(notice, 0);
    ASSERT_GT(lines.size(), notice + 1);
    EXPECT_EQ(lines[notice + 1], i18n::tr("reports.signature"));
    EXPECT_EQ(lines.indexOf(row("finance.label", i18n::tr("payroll.amount"))), -1);
    EXPECT_TRUE(line_of(lines, i18n::tr("payroll.rest")).isEmpty());
}

// In Arabic the label column stands right of its value, the identity block's too, and the
// figures keep their French form.
TEST_F(PayrollReportsTest, InArabicTheStatementsLabelsStandRightOfTheirFigures) {
    percent(prof, "50");
    tuition(enrolment(math_a), "2024-10", "200");
    const Id p = period(prof, "2024-10");
    // 200 x 50 % = 100, and the 25.50 adjustment brings it to the 125.50 looked for below.
    adjust(p, "25.5");
    compute(p);
    i18n::set_language("ar");
    const QString file = dir_.filePath("ar.pdf");
    write([&](db::Session& s) { return pr::teacher_statement_pdf(s, p, file, actor); });
    const auto words = testing::pdf_words(file);
    const auto code = read([&](db::Session& s) { return db::get<models::Enseignant>(s, prof).code; });
    // The figure is typed without its currency, because a word read back ends at a space and
    // "125,50 DH" would match no single word.
    for (const QString& value : {"(" + code + ")", QStringLiteral("2024-10"), QStringLiteral("125,50")})
        expect_label_right_of(words, value);
    const QString text = testing::pdf_text(file);
    for (const QString& part : {amount("200"), amount("100"), amount("125.50"), signed_("+", "25.50")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
}

// Grouped by the mode's label as shown, by character codes (so "À l’heure" after "Pourcentage" in
// French, "بالساعة" first in Arabic), the months not computed last, family-name order inside.
TEST_F(PayrollReportsTest, TheMonthStateGroupsTheTeachersByTheirModeAsShown) {
    const Id alami = teacher("Alami"), chraibi = teacher("Chraibi"), dahbi = teacher("Dahbi"),
             zaki = teacher("Zaki");
    // This is Bennani, second by family name but last in the document, as a month not computed has
    // no mode to group by.
    monthly(prof, "3000");  // not computed
    monthly(alami, "2000");
    monthly(zaki, "2500");
    percent(chraibi, "50");
    hourly(dahbi, "80");
    for (const Id t : {alami, zaki, chraibi, dahbi}) compute(period(t, "2025-03"));
    struct Case {
        const char* language;
        QStringList names;
    };
    // French puts the monthly pair first, then percentage and hourly; Arabic moves hourly to the
    // front. Alami before Zaki in both shows the name order within a mode.
    const Case cases[] = {
        {"fr", {"Alami", "Zaki", "Chraibi", "Dahbi", "Bennani"}},
        {"ar", {"Dahbi", "Alami", "Zaki", "Chraibi", "Bennani"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        i18n::set_language(c.language);
        const QString file = dir_.filePath(QStringLiteral("etat_%1.pdf").arg(c.language));
        write([&](db::Session& s) {
            return pr::teachers_month_state_pdf(s, QStringLiteral("2025-03"), file, actor);
        });
        i18n::set_language("fr");
        expect_in_order(testing::pdf_lines(file).join(QLatin1Char('\n')), c.names);  // top to bottom
    }

    const QStringList lines = testing::pdf_lines(dir_.filePath("etat_fr.pdf"));
    expect_in_order(lines.join('\n'),
                    {i18n::tr("nav.teachers"), i18n::tr("payroll.mode"), i18n::tr("payroll.computed"),
                     i18n::tr("payroll.advances"), i18n::tr("payroll.paid"), i18n::tr("payroll.rest"),
                     i18n::tr("common.status")});
    EXPECT_EQ(line_of(lines, "Alami"),
              QStringLiteral("Alami Ilan %1 %2 %3 %3 %2 %4")
                  .arg(mode_label("MENSUEL"), amount("2000"), amount("0"), i18n::tr("payroll.st_NON_PAYE")));
    // The mode and the computed amount are dashes while advances, payments and remainder are
    // zeros, so a month not computed differs from one computed as nothing.
    EXPECT_EQ(line_of(lines, "Bennani"), QStringLiteral("Bennani Ilan %1 %1 %2 %2 %2 %3")
                                             .arg(DASH, amount("0"), i18n::tr("payroll.st_NON_CALCULEE")));

    // With no teacher to list, the document is still written and journalled, which makes the third
    // entry counted below.
    const QString empty = dir_.filePath("vide.pdf");
    write([&](db::Session& s) {
        return pr::teachers_month_state_pdf(s, QStringLiteral("2024-06"), empty, actor);
    });
    EXPECT_TRUE(testing::pdf_lines(empty).contains(DASH)) << "a month without teacher has one dash row";

    const auto records = printed();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[0].entite_id.has_value());
    EXPECT_EQ(records[0].details, QStringLiteral(R"({"document": "etat_mensuel", "mois": "2025-03"})"));
}

TEST_F(PayrollReportsTest, WithoutTheRightNothingIsWrittenOrJournalled) {
    monthly(prof, "3000");
    const Id p = period(prof, "2025-03");
    // The clerk holds "documents.voir" alone, which does not open pay documents. The convention
    // and the period are set up beforehand, so the refusal comes from the print call.
    const auto clerk = actor_with({"documents.voir"});
    const QString file = dir_.filePath("refuse.pdf");
    EXPECT_THROW(write([&](db::Session& s) { return pr::teacher_statement_pdf(s, p, file, clerk); }),
                 PermissionDenied);
    EXPECT_THROW(
        write([&](db::Session& s) { return pr::teachers_month_state_pdf(s, "2025-03", file, clerk); }),
        PermissionDenied);
    // Both calls aim at the same path, so one check covers the two.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(printed().empty());
}

}  // namespace
}  // namespace darsova
