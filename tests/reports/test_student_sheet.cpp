// The student sheet read back from its PDF: every block in reading order, the health note shown
// only to those allowed, empty blocks, the balance, the refusal, the journal record, and an
// Arabic name in both layouts.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/reports/student_reports.h"
#include "document_fixture.h"
#include "report_support.h"
#include "services/test_billing_fixture.h"

namespace darsova {
namespace {

using reports::student_reports::student_sheet_pdf;
using testing::Id;
using testing::billing::dec;
namespace rs = services::registrations;

// Turns a UTF-8 literal into a QString, so that accented and Arabic texts are compared as
// characters and not as single bytes.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

class StudentSheetTest : public testing::DocumentTest {
  protected:
    // Fields set on a student written by pupil().
    void set(Id eleve_id, const std::function<void(models::Eleve&)>& change) {
        write([&](db::Session& s) {
            // The whole row is read, changed and written back, so the columns the callback does
            // not touch keep their values.
            auto e = db::get<models::Eleve>(s, eleve_id);
            change(e);
            db::update(s, e);
        });
    }
    // Prints the sheet into the temporary folder and returns its text. Calls that keep the default
    // name share one file, so the text has to be read before the next print, as is done here.
    QString print(Id eleve_id, const services::Actor& who, const QString& name = "fiche.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return student_sheet_pdf(s, eleve_id, file, who); }), file);
        return testing::pdf_text(file);
    }
    // Selects on the action and the pupil's id but not on the table name, so a test that cares
    // about the table has to check entite itself.
    std::vector<models::JournalAudit> printed(Id eleve_id) {
        return read([&](db::Session& s) {
            return db::select<models::JournalAudit>(s, " WHERE action = 'IMPRESSION' AND entite_id = ?",
                                                    QString::number(eleve_id));
        });
    }
    // Each text found after the one before it.
    static void expect_in_order(const QString& text, const QStringList& parts) {
        // The search resumes after the end of each match, so a text listed twice must occur twice.
        // A missing part leaves the position where it was, and the parts after it are still looked
        // for from the last match.
        qsizetype at = 0;
        for (const auto& part : parts) {
            const auto found = text.indexOf(part, at);
            EXPECT_GE(found, 0) << "missing or out of order: " << part.toStdString();
            if (found >= 0) at = found + part.size();
        }
    }

    // The folder is deleted with the fixture, so each test starts without files from another one.
    QTemporaryDir dir_;
};

TEST_F(StudentSheetTest, EveryBlockReadsInOrderAndThePrintIsJournalled) {
    const Id sara = pupil("Alaoui", "Sara", u8("0612345678"));
    const Id anfa = write([&](db::Session& s) {
        models::Quartier q;
        q.nom_fr = u8("Anfa");
        q.nom_ar = u8("أنفا");
        db::insert(s, q);
        return q.id;
    });
    set(sara, [&](models::Eleve& e) {
        e.quartier_id = anfa;
        e.date_naissance = QDate(2012, 3, 5);
        e.adresse = u8("12 rue des Écoles");
        e.etablissement_origine = u8("Collège Ibn Sina");
    });
    const Id mother = guardian("Alaoui", "Nadia", u8("0698765432"));
    const Id father = guardian("Alaoui", "Karim");
    link(sara, mother);  // linked first, listed first
    link(sara, father);
    write([&](db::Session& s) {
        // The mother is linked to one pupil only, so her id is enough to find the link. The
        // father's link is left as link() made it, and the sheet prints it as "Père".
        auto l = db::select_one<models::EleveParent>(s, " WHERE parent_id = ?", mother);
        l->type_relation = QStringLiteral("MERE");
        db::update(s, *l);
    });
    enrol(sara, {math_a}, QDate(2024, 9, 20));
    // One group is passed, so the first enrolment returned is the one to cancel below.
    const auto phys_enrolment = enrol(sara, {phys_a}, QDate(2024, 10, 15)).front();
    write([&](db::Session& s) {
        rs::cancel_enrollment(s, actor, phys_enrolment.id, u8("Départ"), QDate(2024, 12, 31));
    });

    // The same path that print() builds from the name, kept to count the pages afterwards.
    const QString file = dir_.filePath("sara.pdf");
    const QString text = print(sara, printer, "sara.pdf");
    // Repeated values such as "Alaoui" and "300,00 DH" are told apart by position only. The groups
    // run from the latest start date to the earliest: Physique of 15/10/2024 comes before
    // Mathématiques of 20/09/2024, and the cancelled enrolment is still listed.
    expect_in_order(text, {u8("Fiche élève"),
                           u8("Code"),
                           u8("EL-000001"),
                           u8("Nom"),
                           u8("Alaoui"),
                           u8("Prénom"),
                           u8("Sara"),
                           u8("Sexe"),
                           u8("Fille"),
                           u8("Date de naissance"),
                           u8("05/03/2012"),
                           u8("Téléphone"),
                           u8("0612345678"),
                           u8("Adresse"),
                           u8("12 rue des Écoles"),
                           u8("Quartier"),
                           u8("Anfa"),
                           u8("Santé"),
                           u8("Aucun problème de santé"),
                           u8("Établissement d’origine"),
                           u8("Collège Ibn Sina"),
                           u8("Statut"),
                           u8("Actif"),
                           u8("Parents"),
                           u8("Alaoui Nadia"),
                           u8("Mère"),
                           u8("0698765432"),
                           u8("Alaoui Karim"),
                           u8("Père"),
                           u8("Groupes"),
                           u8("Physique"),
                           u8("15/10/2024"),
                           u8("300,00 DH"),
                           u8("Annulée"),
                           u8("Mathématiques"),
                           u8("20/09/2024"),
                           u8("300,00 DH"),
                           u8("Active"),
                           u8("Facturé"),
                           u8("Payé"),
                           u8("Reste à payer"),
                           u8("En retard")});
    EXPECT_EQ(testing::pdf_pages(file), 1);
    // The footer is the last text read from the page, so on a single page the trimmed text ends
    // with its number.
    EXPECT_TRUE(text.trimmed().endsWith(u8("1"))) << "page number in the footer";

    const auto records = printed(sara);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].entite, u8("ELEVES"));
    EXPECT_EQ(records[0].details, u8(R"({"document": "fiche"})"));
    // The record names the user who printed, not the actor who cancelled the enrolment.
    EXPECT_EQ(records[0].utilisateur_id, printer.id);
}

TEST_F(StudentSheetTest, HealthNoteOnlyForThoseAllowedToReadIt) {
    // The nurse holds the health right on top of the right to see documents. The printer can print
    // the sheet but sees no note, which gives the refused case below.
    const auto nurse = actor_with({"documents.voir", "eleves.sante_voir"});
    // The note has three states, a text, an empty text and null; the last two must both print a
    // plain "Oui" with no dash after it. In the last case a note remains on a pupil who is not
    // marked ill, and it must not appear.
    struct Case {
        bool ill;
        std::optional<QString> note;
        bool allowed;
        QString shown;
    } cases[] = {
        {true, u8("Asthme"), true, u8("Oui — Asthme")},
        {true, u8("Asthme"), false, u8("Oui")},
        {true, u8(""), true, u8("Oui")},
        {true, std::nullopt, true, u8("Oui")},
        {false, u8("Asthme"), true, u8("Aucun problème de santé")},
    };
    for (const auto& c : cases) {
        const Id e = pupil();
        set(e, [&](models::Eleve& x) {
            x.souffre_maladie = c.ill;
            x.note_sante = c.note;
        });
        const QString text = print(e, c.allowed ? nurse : printer);
        EXPECT_TRUE(text.contains(c.shown)) << c.shown.toStdString();
        // "Oui" is also found inside "Oui — Asthme", so the check above cannot show that the note
        // was withheld. Every case but the first therefore also requires the word itself to be
        // absent.
        if (c.shown != u8("Oui — Asthme")) {
            EXPECT_FALSE(text.contains(u8("Asthme"))) << c.ill << c.allowed;
        }
    }
}

TEST_F(StudentSheetTest, EmptyBlocksAndBalance) {
    const Id bare = pupil("Tazi", "Omar");
    const QString empty = print(bare, printer, "bare.pdf");
    // Each dash is looked for after its own heading, so one dash is needed under Parents and
    // another under Groupes.
    expect_in_order(empty, {u8("Fille"), u8("Parents"), u8("—"), u8("Groupes"), u8("—"), u8("Facturé")});
    // The four zeros are the amounts billed, paid, remaining and overdue: a pupil without dues
    // gets printed zeros and not blanks.
    EXPECT_EQ(empty.count(u8("0,00")), 4) << empty.toStdString();
    // The slash stands in for any date, since dates are printed as dd/mm/yyyy.
    EXPECT_FALSE(empty.contains(u8("/"))) << "no birth date printed";

    const Id owing = pupil("Idrissi", "Lina");
    due(owing, "2024-10", "1500.50");
    pay("500", by_student(owing));
    const QString text = print(owing, printer, "owing.pdf");
    // 1 500,50 billed less 500,00 paid leaves 1 000,50. The amount is expected twice because the
    // October due is already late, so what remains and what is overdue are equal.
    expect_in_order(text, {u8("Facturé"), u8("1 500,50"), u8("500,00"), u8("1 000,50"), u8("1 000,50")});
}

TEST_F(StudentSheetTest, RefusalsLeaveNoFileAndNoRecord) {
    const Id e = pupil();
    const QString file = dir_.filePath("refused.pdf");
    const auto stranger = actor_with({"eleves.voir"});
    // Seeing pupils is not enough to print their sheet; documents.voir is needed too.
    EXPECT_THROW(write([&](db::Session& s) { return student_sheet_pdf(s, e, file, stranger); }),
                 PermissionDenied);
    // Here the right is held but the pupil does not exist: the id lies well beyond the one just
    // created. Both refusals use the same path, so one check for the file covers them.
    EXPECT_THROW(write([&](db::Session& s) { return student_sheet_pdf(s, e + 1000, file, printer); }),
                 NotFound);
    EXPECT_FALSE(QFile::exists(file));
    // A file that cannot be written: the error reaches the caller and nothing is journalled.
    EXPECT_ANY_THROW(write([&](db::Session& s) {
        // The parent folders do not exist, so the file cannot be opened. No error type is
        // required, only that the call does not end quietly.
        return student_sheet_pdf(s, e, dir_.filePath("missing/folder/fiche.pdf"), printer);
    }));
    EXPECT_TRUE(printed(e).empty());
}

// An Arabic name keeps its reading order in both layouts (poppler reads back only the letters
// drawn in their final or isolated form: the end of "سارة" comes out as "رة", and reversed if the
// text had been turned around before layout); Arabic mirrors the identity block; dates and amounts
// keep their form.
TEST_F(StudentSheetTest, ArabicNameInBothLayouts) {
    const Id e = pupil(u8("العلوي"), u8("سارة"));
    set(e, [](models::Eleve& x) { x.date_naissance = QDate(2012, 3, 5); });
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        // One file per language, because each is opened again below for the positions of its
        // words.
        const QString name = QString("%1.pdf").arg(lang);
        const QString text = print(e, printer, name);
        EXPECT_TRUE(text.contains(u8("رة"))) << lang;
        EXPECT_FALSE(text.contains(u8("ةر"))) << lang;
        EXPECT_TRUE(text.contains(u8("05/03/2012"))) << lang;
        EXPECT_TRUE(text.contains(u8("0,00 DH"))) << lang;

        const auto words = testing::pdf_words(dir_.filePath(name));
        const auto code =
            std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "EL-000001"; });
        // Stops here if the code is missing, because the iterator is dereferenced next.
        ASSERT_NE(code, words.end());
        // Looks for an Arabic word on the line of the pupil's code that starts beyond the code's
        // right edge. In the Arabic layout that is the label of the row; in French the label is
        // Latin and stands on the left, so nothing is found.
        const bool key_on_right = std::any_of(words.begin(), words.end(), [&](const auto& w) {
            // Words of one line can differ slightly in height, so tops less than 3 units apart
            // count as the same line.
            return std::abs(w.y0 - code->y0) < 3 && w.x0 > code->x1 && reports::pdf_base::has_arabic(w.text);
        });
        EXPECT_EQ(key_on_right, QString(lang) == "ar") << lang;
    }
}

}  // namespace
}  // namespace darsova
