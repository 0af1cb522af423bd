// The driver and salaried-staff payslips and month states read back from their PDF, in French and
// in Arabic: identity, frozen and current amounts with their signs, the settlements listed, the
// month state's rows and filter, the staff state's own title, the refusal without the right and
// the one journal record of each document.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/payroll_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/staff_pay_reports.h"
#include "report_support.h"
#include "services/test_driver_pay_fixture.h"
#include "services/test_staff_fixture.h"

namespace darsova::testing {
namespace {

namespace pr = reports::payroll_reports;
namespace spr = reports::staff_pay_reports;

// The dash has two uses in these documents: the place of an amount that is not frozen, and the
// single row of an empty table. The tests tell them apart by the line or the neighbouring text.
const QString DASH = QStringLiteral("\u2014");

// Expected amounts pass through the report's own formatter, so the tests check which value is
// printed and where, not how it is formatted. The text form keeps the decimal exact.
QString amount(const char* text) {
    return reports::pdf_base::pdf_amount(Decimal::from_string(text));
}
// The sign is given apart from the value, so a zero can carry one too: a payslip without any
// payment shows "-" with 0. The trailing underscore is needed because "signed" is a C++ keyword.
QString signed_(const char* sign, const char* text) {
    return reports::pdf_base::signed_amount(QString::fromLatin1(sign), Decimal::from_string(text));
}

// The parts in order, each cut where the font draws "ff" as one ligature, which reads back as a
// space ("Chauffeur" comes out as "Chau eur").
void expect_read_in_order(const QString& text, const QStringList& parts) {
    QStringList pieces;
    // Empty pieces are dropped because a part that begins or ends with "ff" would otherwise leave
    // an empty string, which is found anywhere and checks nothing.
    for (const auto& p : parts)
        for (const auto& piece : p.split(QStringLiteral("ff"), Qt::SkipEmptyParts)) pieces << piece;
    expect_in_order(text, pieces);
}

// The pdftotext -layout line that begins with `label` (spaces collapsed), or empty.
QString line_of(const QStringList& lines, const QString& label) {
    // The first matching line wins, so the label must not also begin an earlier line. A caller can
    // take the empty result as proof that no line starts with the label.
    for (const auto& l : lines)
        if (l.startsWith(label)) return l;
    return {};
}

// One character of the U+0600 to U+06FF block is enough. Arabic presentation forms lie outside
// that block and are not counted, so a word made only of them is not taken for Arabic.
bool is_arabic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// In Arabic the label column stands right of the value: the word `value` has an Arabic word on
// its line, and every Arabic word of that line lies to its right.
void expect_label_right_of(const std::vector<PdfWord>& words, const QString& value) {
    // Only the first occurrence of the value is looked at, so it should be a text that is found
    // first beside its label.
    const auto it =
        std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == value; });
    // A failed ASSERT leaves this helper only; the calling test goes on with its next step.
    ASSERT_NE(it, words.end()) << value.toStdString();
    int arabic = 0;
    // The page is compared as well as the height, since positions start again on each page and a
    // word of another page could share the same height.
    for (const auto& w : words)
        if (w.page == it->page && std::abs(w.y0 - it->y0) < 3 && is_arabic(w.text)) {
            ++arabic;
            // The left edge of the label must lie beyond the right edge of the value, so even a
            // partial overlap fails.
            EXPECT_GT(w.x0, it->x1) << value.toStdString() << " left of " << w.text.toStdString();
        }
    // Without this count, a line holding no Arabic word at all would pass, as the loop would have
    // compared nothing.
    EXPECT_GT(arabic, 0) << "no Arabic label beside " << value.toStdString();
}

// The other actions that the fixtures journal on the same entity are left out. The order of the
// journal is kept, so the tests can address the records by index.
std::vector<models::JournalAudit> printed(const std::vector<models::JournalAudit>& journal) {
    std::vector<models::JournalAudit> out;
    for (const auto& r : journal)
        if (r.action == u"IMPRESSION") out.push_back(r);
    return out;
}

// A pay fixture that prints: fonts, an output folder, French again after each test.
template <class PayTest>
class Printing : public PayTest {
  protected:
    // The GUI set-up comes before the pay fixture's own, so it is in place before the test prints
    // anything.
    void SetUp() override {
        ensure_gui();
        PayTest::SetUp();
    }
    // The language is not held by the fixture and would outlast it: a test that ended in Arabic
    // would hand Arabic labels to the next one, whose expected texts are French.
    void TearDown() override {
        i18n::set_language("fr");
        PayTest::TearDown();
    }
    // `print(s, file)` writes the document; its returned path is checked.
    template <class Print>
    QString printed_at(const QString& name, Print&& print) {
        const QString file = dir_.filePath(name);
        // The document is printed in a write session because printing adds a journal record, and a
        // month state may also open missing months. The explicit "this" is required, as write
        // belongs to a base class that depends on the template parameter.
        EXPECT_EQ(this->write([&](db::Session& s) { return print(s, file); }), file);
        return file;
    }
    QTemporaryDir dir_;
};

// ---- Drivers ------------------------------------------------------------------------------------

class DriverPayDocumentsTest : public Printing<driver_pay::DriverPayTest> {
  protected:
    // The default file name suits one print per test. A test that prints again and wants to keep
    // both files passes another name.
    QString payslip(Id period_id, const QString& name = "bulletin.pdf") {
        return printed_at(name, [&](db::Session& s, const QString& f) {
            return pr::driver_payslip_pdf(s, period_id, f, actor);
        });
    }
    QString state(const QString& mois, const QString& name = "etat.pdf") {
        return printed_at(name, [&](db::Session& s, const QString& f) {
            return pr::drivers_month_state_pdf(s, mois, f, actor);
        });
    }
    // Payslips and month states are journalled under the same entity, so this returns both kinds;
    // their details tell them apart.
    std::vector<models::JournalAudit> records() { return printed(journal("PERIODES_PAIE_CHAUFFEURS")); }
    // Records a settlement with a reference, which the payslip lists, and returns its id so that
    // the caller can cancel it.
    Id pay_ref(Id period_id, const char* amount_text, const QDate& when, const QString& ref) {
        return write([&](db::Session& s) {
            return driver_pay::dps::ledger
                .record_payment(s, actor, period_id, money_of(QString::fromLatin1(amount_text)), mode(), when,
                                ref)
                .id;
        });
    }
};

// The figures follow one another: 1000 of base plus 200 less 50 gives a net due of 1150; less the
// advance of 100 and the payment of 300, 750 remains. The cancelled 123 enters neither the paid
// total nor the remainder.
TEST_F(DriverPayDocumentsTest, APayslipShowsTheFrozenBaseTheSignedLinesTheValidSettlementsAndWhatRemains) {
    const Id tazi = driver("Tazi", "Omar");
    salary(tazi, "1000", QDate(2025, 1, 1));
    const Id p = period(tazi);
    element(p, "PRIME", "200", "Ponctualité");
    element(p, "RETENUE", "50", "Retard");
    // The computation comes after both lines, so the net due is frozen with them. A line added
    // later would make the month uncomputed again, as the next test shows.
    compute(p);
    impute(advance(tazi, "100"), p, "100");
    pay_ref(p, "300", QDate(2025, 3, 28), "R-1");
    // The amount and the reference of this settlement occur nowhere else in the test, so finding
    // either of them in the text can only mean that the cancelled settlement was listed.
    const Id cancelled = pay_ref(p, "123", QDate(2025, 3, 29), "R-2");
    write([&](db::Session& s) {
        driver_pay::dps::ledger.cancel_payment(s, actor, cancelled, QStringLiteral("erreur"));
    });

    const QString text = pdf_text(payslip(p)).simplified();
    // The state is PARTIEL because 300 has been paid and 750 is still owed. The settlement's date,
    // amount, method and reference are expected after the tab_payments heading, so the 300 of the
    // table is not confused with the one in the summary.
    expect_read_in_order(text, {i18n::tr("reports.driver_payslip", {{"month", QStringLiteral("2025-03")}}),
                                "Tazi Omar (CH-000001)",
                                "AB1",
                                "2025-03",
                                i18n::tr("payroll.st_PARTIEL"),
                                i18n::tr("payroll.base_salary"),
                                amount("1000"),
                                "Prime : Ponctualité",
                                signed_("+", "200"),
                                "Retenue : Retard",
                                signed_("-", "50"),
                                i18n::tr("payroll.net_due"),
                                amount("1150"),
                                i18n::tr("payroll.advances"),
                                signed_("-", "100"),
                                i18n::tr("payroll.paid"),
                                signed_("-", "300"),
                                i18n::tr("payroll.rest"),
                                amount("750"),
                                i18n::tr("payroll.tab_payments"),
                                "28/03/2025",
                                amount("300"),
                                "Espèces",
                                "R-1",
                                "Signature"});
    EXPECT_FALSE(text.contains("123,00")) << "a cancelled settlement is not listed";
    EXPECT_FALSE(text.contains("R-2"));

    const auto printed_once = records();
    // The record names the period that was printed, while the details give only the kind of
    // document.
    ASSERT_EQ(printed_once.size(), 1u);
    EXPECT_EQ(printed_once[0].entite_id, QString::number(p));
    EXPECT_EQ(printed_once[0].details, QStringLiteral(R"({"document": "bulletin"})"));
}

// What is not frozen prints as "—": before any computation, and for the net due after a line was
// added since (the base keeps its computed value).
TEST_F(DriverPayDocumentsTest, WhatIsNotComputedPrintsAsADash) {
    struct Case {
        bool computed_then_changed;
        QString base;
    };
    for (const auto& c : {Case{false, DASH}, Case{true, amount("1000")}}) {
        SCOPED_TRACE(c.computed_then_changed);
        // Both cases run in the same database, so each one gets a driver of its own.
        const Id d = driver(c.computed_then_changed ? "Changed" : "Never");
        salary(d, "1000", QDate(2025, 1, 1));
        const Id p = period(d);
        // The order matters: the line must come after the computation. The base of 1000 then stays
        // frozen, while the net due falls back to a dash.
        if (c.computed_then_changed) {
            compute(p);
            element(p, "INDEMNITE", "40", "Panier");
        }
        const QStringList lines = pdf_lines(payslip(p));
        // Whole lines are compared, so any extra text beside the label and its value would also
        // fail.
        EXPECT_EQ(line_of(lines, i18n::tr("payroll.base_salary")),
                  i18n::tr("payroll.base_salary") + " " + c.base);
        EXPECT_EQ(line_of(lines, i18n::tr("payroll.net_due")), i18n::tr("payroll.net_due") + " " + DASH);
        // The remainder prints as 0 and not as a dash, even though the net due it depends on is
        // unknown.
        EXPECT_EQ(line_of(lines, i18n::tr("payroll.rest")), i18n::tr("payroll.rest") + " " + amount("0"));
        EXPECT_EQ(line_of(lines, i18n::tr("payroll.paid")),
                  i18n::tr("payroll.paid") + " " + signed_("-", "0"));
        // The status is the same in both cases: a month changed after its computation is shown
        // like one that was never computed.
        EXPECT_EQ(line_of(lines, i18n::tr("common.status")),
                  i18n::tr("common.status") + " " + i18n::tr("payroll.st_NON_CALCULEE"));
        // The equality works both ways: the added line must appear in the second case and must not
        // in the first.
        EXPECT_EQ(!line_of(lines, "Indemnité : Panier").isEmpty(), c.computed_then_changed);
        // The list is searched for a line equal to the dash, so the dash that follows the net due
        // label on its own line does not satisfy this check.
        EXPECT_TRUE(lines.contains(DASH)) << "the settlements table's single dash row";
    }
}

// Zeroual is created before Alami but expected after him, so the rows must be sorted by name.
// Alami's month, opened by the state itself, has no frozen net and shows a dash; Zeroual's,
// computed beforehand, shows 1200 and is still unpaid.
TEST_F(DriverPayDocumentsTest, TheMonthStateListsTheDriversOfTheMonthAndOpensTheirMissingMonths) {
    const Id zeroual = driver("Zeroual", "Ali");
    computed_month("1200", zeroual);
    const Id alami = driver("Alami", "Said");
    salary(alami, "900", QDate(2025, 1, 1));  // no month yet: opened by the state
    driver("Bennani", "Karim");               // no salary, no month: not listed
    // This driver has a salary for the month like Alami, so only the archived status can keep him
    // off the list.
    const Id chafik = driver("Chafik", "Adil");
    salary(chafik, "800", QDate(2025, 1, 1));
    set_status(chafik, "ARCHIVE");
    // Counted before printing: Zeroual already has his month, so the state must add exactly one,
    // for Alami.
    const auto months = count("PERIODES_PAIE_CHAUFFEURS");

    const QString text = pdf_text(state("2025-03")).simplified();
    expect_read_in_order(text, {i18n::tr("reports.drivers_state", {{"month", QStringLiteral("2025-03")}}),
                                i18n::tr("transport.driver"), i18n::tr("payroll.net_due"), "Alami Said", DASH,
                                i18n::tr("payroll.st_NON_CALCULEE"), "Zeroual Ali", amount("1200"),
                                i18n::tr("payroll.st_NON_PAYE")});
    EXPECT_FALSE(text.contains("Bennani"));
    EXPECT_FALSE(text.contains("Chafik"));
    EXPECT_EQ(count("PERIODES_PAIE_CHAUFFEURS"), months + 1);

    // The salaries set directly in this test start in January 2025, so June 2024 has nobody to
    // list. The document is still written, with one dash row.
    const auto empty = pdf_lines(state("2024-06", "vide.pdf"));
    EXPECT_TRUE(empty.contains(DASH)) << "a month without driver has one dash row";

    const auto printed_twice = records();
    // The empty state leaves its record too. A month state covers many periods, so the entity id
    // is left unset and the month is written in the details instead.
    ASSERT_EQ(printed_twice.size(), 2u);
    EXPECT_FALSE(printed_twice[0].entite_id.has_value());
    EXPECT_EQ(printed_twice[0].details, QStringLiteral(R"({"document": "etat_mensuel", "mois": "2025-03"})"));
}

TEST_F(DriverPayDocumentsTest, InArabicTheColumnsAreMirroredAndTheFiguresKept) {
    const Id p = computed_month("1000");
    i18n::set_language("ar");
    const auto slip = pdf_words(payslip(p));
    expect_label_right_of(slip, "(CH-000001)");
    // The amount is read back as two words, split at the thousands separator: of 1000 only the
    // "000,00" half can be looked up as a single word.
    expect_label_right_of(slip, "000,00");
    // The second print takes another name so that it does not share the path of the first. The
    // text is read for the figures and the name, which must stay as they are in an Arabic
    // document.
    const auto text = pdf_text(payslip(p, "b2.pdf"));
    for (const auto& part : {QStringLiteral("Tazi Omar"), QStringLiteral("2025-03"), amount("1000")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();

    const auto state_words = pdf_words(state("2025-03"));
    const auto name = std::find_if(state_words.begin(), state_words.end(),
                                   [](const PdfWord& w) { return w.text == "Tazi"; });
    ASSERT_NE(name, state_words.end());
    // A comma marks the words that are amounts. Every one on the driver's line must end before his
    // name begins, which places the name column to their right.
    for (const auto& w : state_words)
        if (std::abs(w.y0 - name->y0) < 3 && w.text.contains(',')) {
            EXPECT_LT(w.x1, name->x0) << "the name column is the rightmost";
        }
}

// Both documents are refused to a user who may view documents and teachers' pay: neither right
// extends to drivers' pay.
TEST_F(DriverPayDocumentsTest, WithoutTheRightNothingIsWrittenOpenedOrJournalled) {
    const Id d = driver();
    salary(d, "1000", QDate(2025, 1, 1));
    const Id p = period(d);
    // This driver has a salary but no month, so an accepted state would open one for him. The
    // unchanged count at the end shows that the refusal came before that or undid it.
    salary(driver("Alami"), "900", QDate(2025, 1, 1));
    const auto months = count("PERIODES_PAIE_CHAUFFEURS");
    const auto clerk = actor_with({"documents.voir", "paie_enseignants.voir"});
    // Both attempts share one path, so a single check covers the file of each.
    const QString file = dir_.filePath("refus.pdf");
    EXPECT_THROW(write([&](db::Session& s) { return pr::driver_payslip_pdf(s, p, file, clerk); }),
                 PermissionDenied);
    EXPECT_THROW(
        write([&](db::Session& s) { return pr::drivers_month_state_pdf(s, "2025-03", file, clerk); }),
        PermissionDenied);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(count("PERIODES_PAIE_CHAUFFEURS"), months);
}

// ---- Salaried staff -----------------------------------------------------------------------------

class StaffPayDocumentsTest : public Printing<staff::StaffTest> {
  protected:
    QString payslip(Id period_id, const QString& name = "bulletin.pdf") {
        return printed_at(name, [&](db::Session& s, const QString& f) {
            return spr::staff_payslip_pdf(s, period_id, f, actor);
        });
    }
    // An empty category, the default, stands for the whole staff.
    QString state(const QString& mois, const QString& categorie = {}, const QString& name = "etat.pdf") {
        return printed_at(name, [&](db::Session& s, const QString& f) {
            return spr::staff_month_state_pdf(s, mois, f, actor, categorie);
        });
    }
    // As for the drivers, the payslips and the month states of the staff are journalled under one
    // entity.
    std::vector<models::JournalAudit> records() { return printed(journal("PERIODES_PAIE_PERSONNEL")); }
};

// The lines give 3000 plus 300 less 100, a net due of 3200. The two March payments make 1500 and
// leave 1700. No advance was taken, so that line shows a signed zero.
TEST_F(StaffPayDocumentsTest, APayslipShowsTheCategoryTheLinesAndThisMonthsSettlementsNewestFirst) {
    auto d = data("Alami", "Sara", "3000", "SAL_SECURITE");
    // Entered in lower case and expected as "JK42" on the payslip, so the value is put in capitals
    // somewhere between the entry and the print.
    d.cin = QStringLiteral("jk42");
    const Id alami = save(d).id;
    // February is computed and paid with an amount used nowhere else. If the payslip took its
    // settlements by person instead of by period, 77 would show up on the March document.
    const Id february = period(alami, "2025-02");
    compute(february);
    pay(february, "77", QDate(2025, 2, 27));
    const Id p = period(alami);
    element(p, "PRIME", "300", "Nuits");
    element(p, "RETENUE", "100", "Absence");
    compute(p);
    // Paid on the 10th and then on the 20th, but expected the other way round: the table starts
    // with the latest date.
    pay(p, "1000", QDate(2025, 3, 10));
    pay(p, "500", QDate(2025, 3, 20));

    const QString text = pdf_text(payslip(p)).simplified();
    expect_in_order(text, {i18n::tr("reports.staff_payslip", {{"month", QStringLiteral("2025-03")}}),
                           i18n::tr("staff.person"),
                           "Alami Sara (PS-000001)",
                           i18n::tr("staff.type"),
                           i18n::tr("staff.type_security"),
                           "JK42",
                           "2025-03",
                           i18n::tr("payroll.st_PARTIEL"),
                           amount("3000"),
                           "Prime : Nuits",
                           signed_("+", "300"),
                           "Retenue : Absence",
                           signed_("-", "100"),
                           amount("3200"),
                           signed_("-", "0"),
                           signed_("-", "1500"),
                           amount("1700"),
                           "20/03/2025",
                           amount("500"),
                           "10/03/2025",
                           amount("1000"),
                           "Signature"});
    EXPECT_FALSE(text.contains("77,00")) << "another month's settlement";

    const auto printed_once = records();
    ASSERT_EQ(printed_once.size(), 1u);
    EXPECT_EQ(printed_once[0].entite_id, QString::number(p));
    EXPECT_EQ(printed_once[0].details, QStringLiteral(R"({"document": "bulletin_personnel"})"));
}

// The staff state carries its own title in both languages, never the drivers'.
TEST_F(StaffPayDocumentsTest, TheMonthStateHasTheStaffTitle) {
    person();
    for (const char* lang : {"fr", "ar"}) {
        SCOPED_TRACE(lang);
        i18n::set_language(lang);
        const auto staff_title = i18n::tr("reports.staff_state", {{"month", QStringLiteral("2025-03")}});
        const auto drivers_title = i18n::tr("reports.drivers_state", {{"month", QStringLiteral("2025-03")}});
        // If both keys gave the same title, the comparisons below could not tell one document from
        // the other, so the test stops here.
        ASSERT_NE(staff_title, drivers_title);
        const QString file = state("2025-03", {}, QStringLiteral("etat_%1.pdf").arg(lang));
        if (QString(lang) == "fr") {
            const QString text = pdf_text(file).simplified();
            EXPECT_TRUE(text.contains(staff_title));
            EXPECT_FALSE(text.contains(drivers_title));
        } else {
            // Arabic reads back only in part: compare the rendered title band with the drivers' one.
            EXPECT_NE(render_page(file, 1, 60), [&] {
                // The drivers' state is built on the spot while the language is still Arabic, so
                // the two pages compared are in the same language. It is printed by a user created
                // with the right to view drivers' pay.
                const QString drivers = dir_.filePath("chauffeurs_ar.pdf");
                write([&](db::Session& s) {
                    pr::drivers_month_state_pdf(s, "2025-03", drivers, actor_with({"paie_chauffeurs.voir"}));
                });
                return render_page(drivers, 1, 60);
            }());
        }
    }
}

// The people are created in neither of the orders expected. Over all categories the list runs by
// category and then by name: the two SAL_ADMIN rows, then SAL_NETTOYAGE, then SAL_SECURITE. That
// is why Zaki comes before Tazi, which a list sorted by name alone would reverse.
TEST_F(StaffPayDocumentsTest, TheMonthStateListsOneCategoryOrAllByCategoryAndOpensEveryMonth) {
    person("Tazi", "Nadia", "2500", "SAL_SECURITE");
    person("Bennani", "Hind", "2800", "SAL_ADMIN");
    person("Alami", "Sara", "2900", "SAL_ADMIN");
    person("Zaki", "Omar", "2000", "SAL_NETTOYAGE");
    const Id gone = person("Archive", "Ali", "2000", "SAL_ADMIN");
    set_status(gone, "ARCHIVE");

    struct Case {
        QString categorie;
        QStringList names;
    };
    // The empty category lists everyone still active, a known one lists its own members, and an
    // unknown one is no error: it gives a state without any name.
    const std::vector<Case> cases = {
        {{}, {"Alami Sara", "Bennani Hind", "Zaki Omar", "Tazi Nadia"}},
        {"SAL_ADMIN", {"Alami Sara", "Bennani Hind"}},
        {"SAL_INCONNUE", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.categorie.toStdString());
        const QString file = state("2025-03", c.categorie, QStringLiteral("etat%1.pdf").arg(++n));
        const QString text = pdf_text(file).simplified();
        QStringList expected = {i18n::tr("staff.name"), i18n::tr("payroll.net_due")};
        // No month was computed, so each name must be followed by a dash for its net due and by
        // the uncomputed status before the next name begins.
        for (const auto& name : c.names) expected << name << DASH << i18n::tr("payroll.st_NON_CALCULEE");
        expect_in_order(text, expected);
        // Everyone left out by the filter must be absent from the whole text. With no filter all
        // four are expected and this loop has nothing to check.
        for (const char* other : {"Tazi", "Bennani", "Alami", "Zaki"})
            if (!c.names.join(' ').contains(other)) {
                EXPECT_FALSE(text.contains(other)) << other;
            }
        EXPECT_FALSE(text.contains("Archive Ali"));
        if (c.names.isEmpty()) {
            EXPECT_TRUE(pdf_lines(file).contains(DASH)) << "one dash row";
        }
    }
    // Five people less the archived one makes four. The count is taken after three prints, so it
    // also shows that printing again opens no second month for the same person.
    EXPECT_EQ(count("PERIODES_PAIE_PERSONNEL"), 4) << "the month of every category is opened";
    const auto printed_thrice = records();
    ASSERT_EQ(printed_thrice.size(), 3u);
    // The second record belongs to the print limited to SAL_ADMIN. Its details hold the month but
    // not the category.
    EXPECT_FALSE(printed_thrice[1].entite_id.has_value());
    EXPECT_EQ(printed_thrice[1].details,
              QStringLiteral(R"({"document": "etat_personnel", "mois": "2025-03"})"));
}

TEST_F(StaffPayDocumentsTest, InArabicTheColumnsAreMirroredAndTheFiguresKept) {
    const Id p = computed_month("3000");
    i18n::set_language("ar");
    const QString file = payslip(p);
    const auto text = pdf_text(file);
    for (const auto& part : {QStringLiteral("Alami Sara"), QStringLiteral("PS-000001"), amount("3000")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    // Among the words, the code is matched with its parentheses, because it is drawn that way
    // after the name; the search in the whole text above does without them.
    expect_label_right_of(pdf_words(file), QStringLiteral("(PS-000001)"));
}

TEST_F(StaffPayDocumentsTest, WithoutTheRightNothingIsWrittenOpenedOrJournalled) {
    const Id p = period(person());
    // The first person already has a month and this one has none, so she is the one for whom an
    // accepted state would open a month.
    person("Bennani", "Hind");
    const auto months = count("PERIODES_PAIE_PERSONNEL");
    // The right to view drivers' pay does not open the staff's documents, although the two kinds
    // are built alike.
    const auto clerk = actor_with({"documents.voir", "paie_chauffeurs.voir"});
    const QString file = dir_.filePath("refus.pdf");
    EXPECT_THROW(write([&](db::Session& s) { return spr::staff_payslip_pdf(s, p, file, clerk); }),
                 PermissionDenied);
    EXPECT_THROW(
        write([&](db::Session& s) { return spr::staff_month_state_pdf(s, "2025-03", file, clerk, {}); }),
        PermissionDenied);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(count("PERIODES_PAIE_PERSONNEL"), months);
}

}  // namespace
}  // namespace darsova::testing
