// The receipts statement's lines read back from its PDF against plain SQL over the same rows.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_amounts.h"
#include "darsova/services/finance/due_categories.h"
#include "darsova/services/pedagogy/structure.h"
#include "report_support.h"
#include "services/test_billing_fixture.h"

namespace darsova {
namespace {

namespace fr = reports::finance_reports;
namespace fin = services::finance;
using testing::Id;

// Prints the receipts statement for a period, reads the PDF text back and compares it with totals
// queried straight from the tables. printed() and summed() both build a map from section title to
// sorted lines and pass it through joined(), so one EXPECT_EQ covers the summary and the four
// breakdowns. The test first records payments, cancellations and dues through the services, then
// checks several periods over that one data set. Titles and labels come from the translations on
// both sides, so both must run in the same language.
class ReceiptsStatementSumsTest : public testing::billing::MoneyTest {
  protected:
    void SetUp() override {
        testing::ensure_gui();
        MoneyTest::SetUp();
        printer = actor_with({"finances.voir"});
    }

    // Without a plan the options carry no allocations and the service chooses which dues are paid;
    // with one, the amount goes to the dues named. Every mode but ESPECES also gets a reference
    // built from the day, such as REF-11 for 11 January.
    models::Paiement pay_in(Id eleve, const QString& amount, const QDate& day, const char* mode_code,
                            const std::optional<TypedPlan>& plan = std::nullopt) {
        auto o = by_student(eleve, day);
        if (plan) o.allocations = plan_of(*plan);
        if (QString(mode_code) != QLatin1String("ESPECES"))
            o.reference = QStringLiteral("REF-%1").arg(day.day());
        return write([&](db::Session& s) {
            return fin::record_payment(s, actor, testing::money_of(amount), mode(mode_code), o);
        });
    }

    // Finds the student's tuition due for a month such as "2024-10". A missing due marks the test
    // failed but does not stop it: the caller goes on with id 0.
    Id scolarite(Id eleve, const char* mois) {
        for (const auto& d : dues_of(eleve))
            if (d.mois == QLatin1String(mois) && d.categorie == QLatin1String("SCOLARITE")) return d.id;
        ADD_FAILURE() << mois;
        return 0;
    }

    // The document's lines after its title, by section: the summary, then each section's rows
    // after its header row, sorted; the page numbers left out.
    using Sections = std::map<std::string, std::string>;
    // Walks the lines as a small state machine: a known title switches the current section, and
    // other lines are filed under it. Anything before the document title is dropped because no
    // section is open yet. A section gets a key only when it receives a row, so one missing from
    // the PDF makes the maps differ.
    Sections printed(const QDate& start, const QDate& end) {
        const QString file = dir.filePath("etat_recettes.pdf");
        write([&](db::Session& s) { return fr::receipts_pdf(s, start, end, file, printer); });
        const QString title =
            i18n::tr("reports.receipts", {{"start", date_text(start)}, {"end", date_text(end)}});
        const QStringList titles =
            i18n::tr_all({"finance.by_mode", "finance.by_category", "finance.by_subject", "finance.by_day"});
        // A table row comes back as one line with its cells separated by a space, so a header row
        // is recognised as its two column labels joined the same way.
        const QStringList headers = {i18n::tr("finance.label") + ' ' + i18n::tr("finance.amount"),
                                     i18n::tr("common.date") + ' ' + i18n::tr("finance.amount")};
        // Only a line made entirely of digits is taken for a page number; rows such as a label
        // followed by an amount never match.
        const QRegularExpression page_number(QStringLiteral("^\\d+$"));
        std::map<QString, QStringList> out;
        QString section;
        for (const QString& line : testing::pdf_lines(file)) {
            if (line == title)
                section = QStringLiteral("summary");
            else if (titles.contains(line))
                section = line;
            else if (!section.isEmpty() && !headers.contains(line) && !page_number.match(line).hasMatch())
                out[section] << line;
        }
        return joined(out);
    }

    // Sorting here, for both sides, takes row order out of the comparison: the SQL has no ORDER
    // BY, so its order means nothing. The map is taken by value, which lets the lines be sorted in
    // place, and std::string gives readable text in a failed expectation.
    static Sections joined(std::map<QString, QStringList> sections) {
        Sections out;
        for (auto& [title, lines] : sections) {
            lines.sort();
            out[title.toStdString()] = lines.join(QLatin1Char('\n')).toStdString();
        }
        return out;
    }

    // The same sections as plain SQL sums them: the valid payments dated in the period, their
    // amounts by mode and by day, what they allocated by due category and by the subject of the
    // due's group.
    Sections summed(const QDate& start, const QDate& end) {
        // Both bounds are inclusive, so a period of one day has start equal to end. The clause
        // names the alias p, which every FROM text combined with it must therefore give to
        // PAIEMENTS.
        const QString valid =
            " WHERE p.statut = 'VALIDE' AND p.date_paiement >= ?1 AND p.date_paiement <= ?2";
        // Builds one section: one line per distinct label, with its sum. Each amount is rounded to
        // whole cents before being added, so 50.25 counts as 5025 and no fraction builds up in the
        // sum. Grouping is on the raw column value; text() only changes how it is shown
        // afterwards.
        const auto sums = [&](const QString& label, const QString& from, const QString& amount,
                              const std::function<QString(const QString&)>& text) {
            QStringList out;
            read([&](db::Session& s) {
                s.each(("SELECT " + label + ", SUM(CAST(round(" + amount + " * 100) AS INTEGER)) FROM " +
                        from + valid + " GROUP BY 1")
                           .toStdString(),
                       [&](const db::Statement& st) {
                           out << text(st.column_text(0)) + ' ' + amount_text(st.column_int64(1));
                       },
                       start, end);
                return 0;
            });
            return out;
        };
        const auto as_is = [](const QString& t) { return t; };
        const QString payments = QStringLiteral("\"PAIEMENTS\" p");
        // Starts from the allocations, so a payment spread over several dues adds each part under
        // that due's own category or subject, while the period still follows the payment's date,
        // not the due's month.
        const QString allocated = QStringLiteral(
            "\"AFFECTATIONS_PAIEMENTS\" a JOIN \"PAIEMENTS\" p ON p.id = a.paiement_id"
            " JOIN \"ECHEANCES\" e ON e.id = a.echeance_id");
        std::map<QString, QStringList> out;
        out[i18n::tr("finance.by_mode")] =
            sums("m.libelle_fr", payments + " JOIN \"MODES_PAIEMENT\" m ON m.id = p.mode_paiement_id",
                 "p.montant", as_is);
        out[i18n::tr("finance.by_category")] =
            sums("e.categorie", allocated, "a.montant",
                 [](const QString& c) { return services::finance::due_category_label(c); });
        // These are inner joins: an allocation whose due has no group enrolment counts by category
        // but appears under no subject, so this section can add up to less than the total.
        out[i18n::tr("finance.by_subject")] =
            sums("mt.libelle_fr",
                 allocated +
                     " JOIN \"INSCRIPTIONS_GROUPES\" ig ON ig.id = e.inscription_groupe_id"
                     " JOIN \"GROUPES_SCOLAIRES\" g ON g.id = ig.groupe_id JOIN \"MATIERES\" mt ON mt.id = "
                     "g.matiere_id",
                 "a.montant", as_is);
        out[i18n::tr("finance.by_day")] =
            sums("p.date_paiement", payments, "p.montant",
                 [](const QString& day) { return date_text(QDate::fromString(day, Qt::ISODate)); });
        for (auto& [title, lines] : out)
            if (lines.isEmpty()) lines << QStringLiteral("\u2014");  // the empty section's placeholder
        // The argument is the rest of the SQL comparison, operator included. Cancelled payments
        // are counted by their payment date, whenever they were cancelled.
        const auto count = [&](const char* status_test) {
            return read([&](db::Session& s) {
                return *s.scalar<long long>(std::string("SELECT COUNT(*) FROM \"PAIEMENTS\" WHERE statut ") +
                                                status_test +
                                                " AND date_paiement >= ?1 AND date_paiement <= ?2",
                                            start, end);
            });
        };
        // SUM over no rows gives NULL, hence the fallback to 0 for an empty period; COUNT(*)
        // yields a number even then and needs none.
        const long long total = read([&](db::Session& s) {
            return s
                .scalar<long long>("SELECT SUM(CAST(round(montant * 100) AS INTEGER)) FROM \"PAIEMENTS\" p" +
                                       valid.toStdString(),
                                   start, end)
                .value_or(0);
        });
        out[QStringLiteral("summary")] = {
            i18n::tr("finance.total") + ' ' + amount_text(total),
            i18n::tr("finance.payments_count") + ' ' + QString::number(count("= 'VALIDE'")),
            i18n::tr("finance.cancelled_count") + ' ' + QString::number(count("<> 'VALIDE'"))};
        return joined(out);
    }

    // Turns cents back into a two-decimal amount, 5025 into 50.25, and formats it with the
    // reports' own function, so the comparison is about the sums and not about number layout.
    static QString amount_text(long long cents) {
        return reports::pdf_base::pdf_amount(Total::of(Decimal::from_mantissa(cents, 2)));
    }

    services::Actor printer;
    QTemporaryDir dir;
};

TEST_F(ReceiptsStatementSumsTest, EachSectionHoldsTheSumsOfPlainSql) {
    std::vector<Id> pupils;
    for (int i = 0; i < 8; ++i) {
        pupils.push_back(pupil("Eleve", QStringLiteral("S%1").arg(i)));
        // Students 0, 3 and 6 take both subjects and the others only math, which gives the subject
        // section more than one subject to tell apart.
        enrol(pupils.back(), i % 3 == 0 ? std::vector<Id>{math_a, phys_a} : std::vector<Id>{math_a});
    }
    const Id trip = due(pupils[2], "2025-01", "50.25", "EXCEPTIONNEL");
    // January: dues far apart, the first payment spread over the oldest dues of its student.
    pay_in(pupils[0], "750", QDate(2025, 1, 10), "ESPECES");
    // Paid in January against October's tuition: the statement must place it by the day it was
    // paid.
    pay_in(pupils[7], "300", QDate(2025, 1, 11), "CHEQUE",
           TypedPlan{{scolarite(pupils[7], "2024-10"), "300"}});
    pay_in(pupils[2], "50.25", QDate(2025, 1, 12), "VIREMENT", TypedPlan{{trip, "50.25"}});
    // Same day as the valid 50.25 transfer, so the one-day period has one valid and one cancelled
    // payment, and only the 50.25 may reach the sums.
    const auto cancelled = pay_in(pupils[3], "100", QDate(2025, 1, 12), "ESPECES");
    write([&](db::Session& s) { fin::cancel_payment(s, actor, cancelled.id, "erreur"); });
    // February: a student's whole year in one payment and the next student's first due, side by
    // side.
    Money year_of_one;
    // Adds up the net amount of every due, so the single payment below covers the student's whole
    // year exactly.
    for (const auto& d : dues_of(pupils[4])) year_of_one = year_of_one + d.montant_net;
    pay_in(pupils[4], year_of_one.to_qstring(), QDate(2025, 2, 5), "CHEQUE");
    // Shares 5 February with the payment above, so the two must merge into one line by day while
    // staying apart by mode.
    pay_in(pupils[5], "120.40", QDate(2025, 2, 5), "ESPECES");
    // March's payments, then one more of January recorded after them: far from January's others.
    for (int i = 0; i < 4; ++i) pay_in(pupils[6], "10", QDate(2025, 3, 3 + i), "ESPECES");
    pay_in(pupils[1], "35", QDate(2025, 1, 13), "ESPECES");
    // A due of the year before, paid on January's last day; a payment on February's first; a
    // January payment cancelled once February's were made.
    const Id last_year = write([&](db::Session& s) {
        return services::pedagogy::save_school_year(s, actor, "2023-2024", QDate(2023, 9, 1),
                                                    QDate(2024, 6, 30), 5, testing::money_of("200"))
            .id;
    });
    const Id old_due = write([&](db::Session& s) {
        const auto year = db::get<models::AnneeScolaire>(s, last_year);
        return fin::add_due(s, year, pupils[5], "2024-06", "EXCEPTIONNEL", "Frais",
                            testing::money_of("64.10"), Money())
            ->id;
    });
    pay_in(pupils[5], "64.10", QDate(2025, 1, 31), "CHEQUE", TypedPlan{{old_due, "64.10"}});
    pay_in(pupils[6], "12.35", QDate(2025, 2, 1), "VIREMENT");
    const auto cancelled_later = pay_in(pupils[0], "40", QDate(2025, 1, 20), "CHEQUE");
    pay_in(pupils[3], "22", QDate(2025, 2, 3), "ESPECES");
    write([&](db::Session& s) { fin::cancel_payment(s, actor, cancelled_later.id, "erreur"); });

    // Of the payments made above, January keeps 750 + 300 + 50.25 + 35 + 64.10 = 1199.35 from five
    // valid ones, with two cancelled (100 and 40). The two-day period across the month end keeps
    // 64.10 + 12.35 = 76.45. April has none: zero totals and a dash in each breakdown.
    const struct {
        const char* what;
        QDate start, end;
    } periods[] = {
        {"January", QDate(2025, 1, 1), QDate(2025, 1, 31)},
        {"one day", QDate(2025, 1, 12), QDate(2025, 1, 12)},
        {"January's last day", QDate(2025, 1, 31), QDate(2025, 1, 31)},
        {"across two months", QDate(2025, 1, 31), QDate(2025, 2, 1)},
        {"February", QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {"the whole year", QDate(2024, 9, 1), QDate(2025, 6, 30)},
        {"a month without payments", QDate(2025, 4, 1), QDate(2025, 4, 30)},
    };
    for (const auto& p : periods) EXPECT_EQ(printed(p.start, p.end), summed(p.start, p.end)) << p.what;
}

}  // namespace
}  // namespace darsova
