// The registration form read back: identity with the year's registration, parents with the
// financial guardian, the active enrolments of that registration and their monthly total, the
// year's fee, the placeholders, a call without a year, the refusal, the record and Arabic.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "darsova/database/base.h"
#include "darsova/database/models/admin.h"
#include "darsova/foundation/errors.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/registration_form_report.h"
#include "darsova/services/registrations/enrolments.h"
#include "document_fixture.h"
#include "report_support.h"

namespace darsova {
namespace {

using reports::registration_form_report::registration_form_pdf;
using testing::expect_in_order;
using testing::Id;

const QString DASH = QStringLiteral("\u2014");

// A line without the direction marks pdftotext wraps around right-to-left runs.
QString bare(QString line) {
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E]"));
    return line.remove(marks).trimmed();
}

class RegistrationFormTest : public testing::DocumentTest {
  protected:
    QString print(Id eleve, std::optional<Id> year, const QString& name = "form.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return registration_form_pdf(s, eleve, year, file, printer); }),
                  file);
        return testing::pdf_lines(file).join('\n');
    }
    QTemporaryDir dir_;
};

TEST_F(RegistrationFormTest, RegisteredStudentWithParentsGroupsTotalAndFee) {
    const Id e = pupil("Alaoui", "Sara", QStringLiteral("0611223344"));
    write([&](db::Session& s) {
        models::Quartier q;
        q.nom_fr = QStringLiteral("Maarif");
        db::insert(s, q);
        auto student = db::get<models::Eleve>(s, e);
        student.quartier_id = q.id;
        db::update(s, student);
    });
    link(e, guardian("Alaoui", "Karim", QStringLiteral("0699887766")), /*financial=*/true);
    enrol(e, {math_a, phys_a}, QDate(2024, 9, 20), {{phys_a, QStringLiteral("50")}});

    const QString text = print(e, annee);
    expect_in_order(
        text, {"Formulaire d\u2019inscription", "Code EL-000001", "Nom Alaoui", "Pr\u00e9nom Sara",
               "T\u00e9l\u00e9phone 0611223344", "Quartier Maarif", "Ann\u00e9e scolaire 2024-2025",
               "Niveau Niveau 1AC", "Date 20/09/2024", "Parents", "Alaoui Karim P\u00e8re 0699887766 Oui",
               "Groupes", "Physique Groupe A", "20/09/2024 300,00 DH 50,00 DH",
               "20/09/2024 300,00 DH 0,00 DH", "Total mensuel \u00e0 payer 550,00 DH",
               "Frais d\u2019inscription : 200,00 DH", "Signature du parent ou tuteur"});
    EXPECT_TRUE(text.contains("\nAdresse\n")) << "a missing address is an empty value, not a dash";

    const auto records = read([&](db::Session& s) {
        return db::select<models::JournalAudit>(s, "WHERE action = 'IMPRESSION' AND entite = 'ELEVES'");
    });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entite_id, QString::number(e));
    EXPECT_EQ(records[0].details, QStringLiteral("{\"document\": \"formulaire_inscription\"}"));

    // Arabic: labels and values change places; the total box puts its amount first.
    i18n::set_language("ar");
    const QString ar = print(e, annee, "ar.pdf");
    EXPECT_FALSE(ar.contains("Formulaire"));
    EXPECT_TRUE(ar.contains(QStringLiteral("\u0627")));
    const QStringList lines = ar.split('\n');
    const auto code =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("EL-000001"); });
    ASSERT_NE(code, lines.end());
    EXPECT_TRUE(bare(*code).startsWith("EL-000001")) << code->toStdString();
    const auto total =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("550,00"); });
    ASSERT_NE(total, lines.end());
    EXPECT_TRUE(bare(*total).startsWith("550,00 DH")) << total->toStdString();
    // The fee after its label (the Arabic now read first, as written): amount and symbol together,
    // in that order.
    const auto fee =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("200,00"); });
    ASSERT_NE(fee, lines.end());
    EXPECT_EQ(bare(*fee), QStringLiteral("واجب التسجيل 200,00 DH :")) << fee->toStdString();
}

TEST_F(RegistrationFormTest, WhichEnrolmentsCount) {
    const Id e = pupil();
    const auto enrolments = enrol(e, {math_a, phys_a});
    write([&](db::Session& s) {
        services::registrations::cancel_enrollment(s, actor, enrolments[1].id, QStringLiteral("Départ"),
                                                   QDate(2024, 12, 31));
    });
    struct Case {
        std::optional<Id> year;
        bool registration_shown;
    };
    // With the year: its registration and its one active enrolment. Without a year (or 0): no
    // registration, every active enrolment, no fee line.
    for (const Case c : {Case{annee, true}, Case{std::nullopt, false}, Case{0, false}}) {
        const QString text = print(e, c.year);
        EXPECT_EQ(text.contains("2024-2025"), c.registration_shown);
        EXPECT_EQ(text.contains("Frais d\u2019inscription"), c.registration_shown);
        expect_in_order(text, {"Total mensuel à payer", "300,00"});
        EXPECT_FALSE(text.contains("600,00"));  // the cancelled enrolment is neither listed nor counted
    }
}

TEST_F(RegistrationFormTest, NoParentNoEnrolmentPrintsPlaceholdersAndZero) {
    const Id e = pupil();
    const QString text = print(e, annee);
    expect_in_order(text, {"Parents", DASH, "Groupes", DASH, "Total mensuel \u00e0 payer 0,00 DH"});
    EXPECT_FALSE(text.contains("Frais d\u2019inscription"));
}

TEST_F(RegistrationFormTest, RefusedWithoutPermissionAndForAnUnknownStudent) {
    const Id e = pupil();
    const QString file = dir_.filePath("refus.pdf");
    const auto no = actor_with({"finances.voir"});
    EXPECT_THROW(write([&](db::Session& s) { return registration_form_pdf(s, e, annee, file, no); }),
                 PermissionDenied);
    EXPECT_THROW(
        write([&](db::Session& s) { return registration_form_pdf(s, e + 999, annee, file, printer); }),
        NotFound);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(
        read([&](db::Session& s) {
            return *s.scalar<long long>("SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION'");
        }),
        0);
}

}  // namespace
}  // namespace darsova
