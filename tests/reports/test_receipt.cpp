// The payment receipt: the PDF read back in both languages, its file following the transaction,
// the refusal, the journal record, the HTML form (escaping, direction, logo, cancellation) and
// the small texts both forms share.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/foundation/date_text.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/centre_logo.h"
#include "darsova/reports/finance_reports.h"
#include "darsova/reports/pdf_base.h"
#include "darsova/services/settings/settings.h"
#include "report_support.h"
#include "services/test_billing_fixture.h"
#include "support/pdf_text_layer.h"

namespace darsova {
namespace {

namespace fr = reports::finance_reports;
using testing::Id;
namespace fin = services::finance;
using testing::expect_in_order;

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Fixture for the receipt tests, built on the billing one: it adds a student, an actor allowed to
// see finances, and a temporary folder for the files. The helpers run their database work through
// the read and write wrappers, so by the time a helper returns its transaction has ended.
class ReceiptTest : public testing::billing::MoneyTest {
  protected:
    // The Qt GUI application is set up first because fonts and page layout depend on it. The
    // printer holds only the finance viewing permission, which must be enough to print a receipt.
    void SetUp() override {
        testing::ensure_gui();
        MoneyTest::SetUp();
        printer = actor_with({"finances.voir"});
        sara = pupil("Alaoui", "Sara");
    }
    // Tests switch the language midway and may stop at a failed assertion, so French is restored
    // here rather than at the end of their bodies.
    void TearDown() override {
        i18n::set_language("fr");
        MoneyTest::TearDown();
    }

    // Sara pays 450.00: 300.00 of her January mathematics due and 150.00 of a trip.
    models::Paiement sara_pays(const std::optional<QString>& reference = std::nullopt,
                               const std::optional<QString>& remark = std::nullopt) {
        // The January due is not created by hand: it is looked up after the enrolment, so the
        // enrolment has to come first.
        enrol(sara, {math_a});
        const Id january = *read([&](db::Session& s) {
            return s.scalar<long long>("SELECT id FROM \"ECHEANCES\" WHERE eleve_id = ? AND mois = '2025-01'",
                                       sara);
        });
        // The label holds an ampersand and angle brackets, so receipts for this payment also show
        // how markup characters are treated.
        const Id trip = due(sara, "2025-02", "150.00", "EXCEPTIONNEL", u8("Sortie & <musée>"));
        auto o = by_student(sara);
        // The two parts, 300.00 and 150.00, add up to the 450.00 paid below.
        o.allocations = plan_of({{january, "300.00"}, {trip, "150.00"}});
        o.reference = reference;
        o.remark = remark;
        return pay("450.00", o);
    }
    // The file only appears at its path when the transaction commits, so the text is read after
    // the write has returned, not inside it.
    QString print(Id payment_id, const QString& name = "recu.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return fr::receipt_pdf(s, payment_id, file, printer); }), file);
        return testing::pdf_text(file);
    }
    // The details are compared as exact text, spacing included, so a change in how the record is
    // serialised would make this count zero. The entity's number is bound as text.
    long long printed(Id payment_id) {
        return *read([&](db::Session& s) {
            return s.scalar<long long>(
                "SELECT COUNT(*) FROM \"JOURNAL_AUDIT\" WHERE action = 'IMPRESSION' AND entite = 'PAIEMENTS'"
                " AND entite_id = ? AND details = '{\"document\": \"recu\"}'",
                QString::number(payment_id));
        });
    }
    QString html(Id payment_id) {
        return read([&](db::Session& s) { return fr::receipt_html(s, payment_id); });
    }
    // What the folder holds besides the files the test names.
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    services::Actor printer;
    Id sara = 0;
    // A new fixture is made for each test, so its folder starts empty and a listing shows just
    // what that test wrote.
    QTemporaryDir dir_;
};

// The acceptance reading: number, payer, amounts and total in the receipt's order, in French and
// in Arabic; the information grid's label column is on the left in French and on the right in
// Arabic (the value column then takes the left, wide 60 %).
TEST_F(ReceiptTest, ReadsBackInBothLanguages) {
    const auto p = sara_pays(u8("CHQ-77"));
    const QString number = p.numero_recu;
    // The cashier is read from the user recorded on the payment, not from the actor who prints the
    // receipt.
    const QString cashier =
        read([&](db::Session& s) { return db::get<models::Utilisateur>(s, p.utilisateur_id).nom_complet; });
    struct Case {
        const char* lang;
        QString payer;
        bool value_on_left;
    };
    // The text is read back from the page, where the student's code follows the name in French and
    // comes before it in Arabic.
    for (const Case& c :
         {Case{"fr", "Alaoui Sara EL-000001", false}, Case{"ar", "EL-000001 Alaoui Sara", true}}) {
        i18n::set_language(c.lang);
        const QString name = QString("recu_%1.pdf").arg(c.lang);
        const QString text = print(p.id, name);
        expect_in_order(
            text, {number, "10/01/2025", c.payer, "CHQ-77", cashier, "300,00 DH", "150,00 DH", "450,00 DH"});
        if (QString(c.lang) == "fr")
            expect_in_order(text, {u8("Reçu de paiement N° ") + number, "Payeur", "Caissier", "janvier 2025",
                                   u8("Mathématiques"), u8("Sortie & <musée>"), "Total", "Signature"});
        const auto words = testing::pdf_words(dir_.filePath(name));
        const auto code =
            std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "EL-000001"; });
        // The iterator is dereferenced below, so the test has to stop here if the code was not
        // found.
        ASSERT_NE(code, words.end()) << c.lang;
        // A4: 5 mm margin + 6 pt padding, then 120 mm | 80 mm.
        const double split = reports::pdf_base::mm(5 + 120) + 6;
        // With 125 mm close to 354.3 points, the split lies near 360.3. In Arabic the code must
        // end to the left of it, inside the wide value column; in French the value column is on
        // the right and the code ends beyond it.
        EXPECT_EQ(code->x1 < split, c.value_on_left) << c.lang;
        EXPECT_EQ(testing::pdf_pages(dir_.filePath(name)), 1);
    }
    EXPECT_EQ(printed(p.id), 2) << "each print is journalled";
}

// Arabic names, subject, label and centre read back whole from the receipt, in Arabic and in
// French: no glyph of the receipt without its letters in the fonts' maps, every Arabic word one
// the program or the database holds.
TEST_F(ReceiptTest, ArabicTextsReadBackWordForWordInBothLanguages) {
    // The names are stored before the payment is made and printed, so the receipt has Arabic text
    // for the student and the centre even when the interface is French.
    write([&](db::Session& s) {
        s.exec("UPDATE ELEVES SET nom = ?, prenom = ? WHERE id = ?", u8("العلوي"), u8("سارة"), sara);
        s.exec("UPDATE MATIERES SET libelle_ar = ? WHERE id = ?", u8("الرياضيات"), math);
        services::settings::save_centre_info(s, actor_with({"parametres.gerer"}),
                                             {{QStringLiteral("nom"), u8("مركز النجاح للدعم")}});
    });
    enrol(sara, {math_a});
    const Id trip = due(sara, "2025-02", "150.00", "EXCEPTIONNEL", u8("رحلة إلى المتحف"));
    auto o = by_student(sara);
    o.allocations = plan_of({{trip, "150.00"}});
    const auto p = pay("150.00", o);
    // The allowed words are those found in the program's source tree plus the ones stored above. A
    // word whose letters were lost, split or reordered on the way into the PDF would most likely
    // not be among them.
    std::set<QString> vocabulary = testing::program_arabic_words(QStringLiteral(DARSOVA_SOURCE_DIR));
    for (const char* stored : {"العلوي سارة", "الرياضيات", "رحلة إلى المتحف", "مركز النجاح للدعم"})
        for (const QString& w : testing::arabic_words(u8(stored))) vocabulary.insert(w);
    struct Case {
        const char* lang;
        QStringList in_order;
    };
    // In Arabic the title and the receipt number are separate entries, so their order is checked
    // but not the exact characters between them.
    const std::vector<Case> cases = {
        {"fr",
         {u8("مركز النجاح للدعم"), u8("Reçu de paiement N° ") + p.numero_recu, u8("العلوي سارة"),
          u8("رحلة إلى المتحف"), "150,00 DH"}},
        {"ar",
         {u8("مركز النجاح للدعم"), u8("وصل أداء رقم"), p.numero_recu, u8("العلوي سارة"),
          u8("رحلة إلى المتحف"), "150,00 DH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        i18n::set_language(c.lang);
        const QString name = QString("recu_%1.pdf").arg(c.lang);
        const QString text = print(p.id, name);
        // This looks at the glyphs themselves, so it can report one with no letters even when the
        // expected phrases are all found.
        EXPECT_EQ(testing::glyphs_without_text(dir_.filePath(name)), QStringList());
        expect_in_order(text, c.in_order);
        for (const QString& w : testing::arabic_words(text))
            EXPECT_TRUE(vocabulary.count(w)) << w.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ReceiptTest, AParentsPaymentNamesEachChildAndBothPayersShowInOrder) {
    const Id amine = pupil("Alaoui", "Amine");
    const Id father = guardian("Alaoui", "Karim");
    link(sara, father);
    link(amine, father);
    const Id sara_due = due(sara, "2025-01", "100.00");
    const Id amine_due = due(amine, "2025-01", "80.00");
    auto o = by_parent(father);
    // The parent's 180.00 is split over dues of two children, 100.00 and 80.00, and the receipt
    // must name the right child beside each amount.
    o.allocations = plan_of({{sara_due, "100.00"}, {amine_due, "80.00"}});
    const auto p = pay("180.00", o);
    // The payment was made in the parent's name, so the student is added to the row directly in a
    // later transaction to get a receipt with two payers.
    write([&](db::Session& s) {  // both recorded: the student first, then " — " and the parent
        auto row = db::get<models::Paiement>(s, p.id);
        row.eleve_id = sara;
        db::update(s, row);
    });
    const QString text = print(p.id);
    expect_in_order(text, {u8("Alaoui Sara EL-000001 — Alaoui Karim PA-000001"), "Alaoui Sara", "100,00 DH",
                           "Alaoui Amine", "80,00 DH", "180,00 DH"});
    EXPECT_TRUE(html(p.id).contains(u8("Alaoui Sara EL-000001 — Alaoui Karim PA-000001")));
}

// The fault: a receipt file may exist only for a payment whose records are committed.
TEST_F(ReceiptTest, TheFileAppearsOnlyWhenTheTransactionCommits) {
    const auto p = sara_pays();
    const QString file = dir_.filePath("recu.pdf");

    // The exception is thrown after the receipt call has succeeded, so what is tested is the
    // undoing of finished work, not a failure while the PDF is being built.
    EXPECT_THROW(write([&](db::Session& s) {
                     fr::receipt_pdf(s, p.id, file, printer);
                     EXPECT_FALSE(QFile::exists(file)) << "not before the commit";
                     throw std::runtime_error("the caller's transaction fails afterwards");
                 }),
                 std::runtime_error);
    // The listing includes hidden files, so a temporary file left behind by the rollback would
    // show here as well.
    EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();
    EXPECT_EQ(printed(p.id), 0);

    // A joined scope that fails takes its file with it; the outer transaction still commits.
    write([&](db::Session&) {
        // The inner failure is caught inside the outer transaction, which therefore ends normally.
        // The pending file has to be tied to the inner scope: if it waited only for the outer
        // commit, it would appear here.
        try {
            db::session_scope(db::Write, [&](db::Session& inner) {
                fr::receipt_pdf(inner, p.id, file, printer);
                throw std::runtime_error("inner failure");
            });
        } catch (const std::runtime_error&) {
        }
    });
    EXPECT_TRUE(files().isEmpty());

    print(p.id);
    EXPECT_EQ(files(), QStringList{"recu.pdf"});
    // The single record belongs to the print just above, so neither the failed transaction nor the
    // failed inner scope left one behind.
    EXPECT_EQ(printed(p.id), 1);

    // A later rebuild that is rolled back leaves the file already there untouched.
    const QByteArray before = [&] {
        // The bytes are kept for comparison because the file's presence alone would not show
        // whether the rolled back print had replaced it.
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The file already exists here, so the rollback must neither overwrite it nor delete it as if
    // it were its own.
    EXPECT_THROW(write([&](db::Session& s) {
                     fr::receipt_pdf(s, p.id, file, printer);
                     throw std::runtime_error("rolled back");
                 }),
                 std::runtime_error);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(files(), QStringList{"recu.pdf"});
}

TEST_F(ReceiptTest, RefusedWithoutPermissionAndAMissingFolderFailsBeforeTheRecord) {
    const auto p = sara_pays();
    // This actor may see documents but not finances, so permission to view documents is not enough
    // to print a receipt.
    const auto clerk = actor_with({"documents.voir"});
    const QString file = dir_.filePath("recu.pdf");
    EXPECT_THROW(write([&](db::Session& s) { fr::receipt_pdf(s, p.id, file, clerk); }), PermissionDenied);
    // The folder "none" does not exist and is not created on the way: the call throws instead, and
    // the count below shows that no print was recorded for it.
    EXPECT_THROW(
        write([&](db::Session& s) { fr::receipt_pdf(s, p.id, dir_.filePath("none/recu.pdf"), printer); }),
        std::runtime_error);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(printed(p.id), 0);
}

// The fault: a cancelled payment's receipt says so in both forms.
TEST_F(ReceiptTest, ACancelledPaymentSaysSoInBothForms) {
    const auto p = sara_pays(std::nullopt, u8("Payé au guichet"));
    // Checked before the cancellation too, so that finding the word later proves that the
    // cancellation put it there.
    EXPECT_FALSE(html(p.id).contains(u8("ANNULÉ")));
    // The reason holds angle brackets: they must appear as typed in the PDF and escaped in the
    // HTML form.
    write([&](db::Session& s) { fin::cancel_payment(s, actor, p.id, u8("Chèque <refusé>")); });

    const QString text = print(p.id);
    expect_in_order(text, {u8("PAIEMENT ANNULÉ — Chèque <refusé>"), "Signature"});
    // The remark stands under the total, the notice under the remark.
    const auto words = testing::pdf_words(dir_.filePath("recu.pdf"));
    // Gives the top edge of the first word that matches exactly. Words are split at spaces, which
    // is why the total is looked up as "450,00" without its currency. A missing word is reported
    // and gives 0, so the end iterator is not dereferenced.
    const auto top_of = [&](const QString& word) {
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == word; });
        EXPECT_NE(it, words.end()) << word.toStdString();
        return it == words.end() ? 0.0 : it->y0;
    };
    // Vertical positions grow down the page, so a smaller value means higher up: total, then
    // remark, then notice.
    EXPECT_LT(top_of("450,00"), top_of("guichet"));
    EXPECT_LT(top_of("guichet"), top_of(u8("ANNULÉ")));
    const QString page = html(p.id);
    EXPECT_TRUE(page.contains(u8("PAIEMENT ANNULÉ — Chèque &lt;refusé&gt;")));
    EXPECT_TRUE(page.contains("color:#C0392B"));

    i18n::set_language("ar");
    EXPECT_TRUE(html(p.id).contains(u8("أداء ملغى")));
}

TEST_F(ReceiptTest, HtmlEscapesTextsAndMirrorsInArabic) {
    // The name combines an apostrophe, an ampersand and angle brackets, so one payer covers the
    // escapes checked below.
    const Id mother = guardian(u8("O'Neil & <Fils>"), "Nadia");
    link(sara, mother);
    due(sara, "2025-02", "120.00", "EXCEPTIONNEL", u8("Trajet"));
    const auto p = pay("120.00", by_parent(mother));
    write([&](db::Session& s) { services::settings::store_setting(s, "centre.nom", u8("Centre <Nour>")); });

    const QString fr_html = html(p.id);
    EXPECT_TRUE(fr_html.startsWith("<html dir='ltr'>"));
    EXPECT_TRUE(fr_html.contains(u8("O&#39;Neil &amp; &lt;Fils&gt; Nadia PA-000001")));
    // The escaped name could be present beside a raw copy, so the raw form is ruled out
    // separately.
    EXPECT_FALSE(fr_html.contains("<Fils>"));
    EXPECT_TRUE(fr_html.contains("Centre &lt;Nour&gt;"));
    // The HTML form keeps the month as "2025-02", whereas the French PDF writes months out, as in
    // "janvier 2025".
    EXPECT_TRUE(fr_html.contains(">2025-02<")) << "the month as stored";
    EXPECT_TRUE(
        fr_html.contains(u8("<td bgcolor='#F4F6F9' width='150' align='center'><b>Total</b></td>"
                            "<td width='150' align='center'><b>120,00 DH</b></td>")));
    // In French the label cell comes directly after the row's opening tag, so this pattern counts
    // the rows of the information grid. The payment has no reference, and its row is left out
    // rather than shown empty.
    EXPECT_EQ(fr_html.count("<tr><td align='center' bgcolor='#F4F6F9' width='40%'>"), 4)
        << "no reference row";

    i18n::set_language("ar");
    const QString ar_html = html(p.id);
    EXPECT_TRUE(ar_html.startsWith("<html dir='rtl'>"));
    // Arabic swaps the two cells in the markup itself, with the amount before its label. The
    // amount is wrapped in U+202A and U+202C, a left-to-right embedding and its end, so that the
    // number and currency keep their order in the right-to-left page.
    EXPECT_TRUE(
        ar_html.contains(u8("<td width='150' align='center'><b>\u202A120,00 DH\u202C</b></td>"
                            "<td bgcolor='#F4F6F9' width='150' align='center'>")));
    // The payer cell also comes before its label here, and the code is placed before the name, the
    // reverse of the French text.
    EXPECT_TRUE(
        ar_html.contains(u8("<td align='center'>PA-000001 O&#39;Neil &amp; &lt;Fils&gt; Nadia</td>"
                            "<td align='center' bgcolor='#F4F6F9' width='40%'>")));
    EXPECT_EQ(printed(p.id), 0) << "the HTML form is not journalled";
}

// The logo follows the frame: only the file kept in the attachments folder is shown.
TEST_F(ReceiptTest, HtmlLogoOnlyFromTheAttachmentsFolder) {
    due(sara, "2025-02", "120.00");
    const auto p = pay("120.00", by_student(sara));
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString source = dir_.filePath("logo.png");
    ASSERT_TRUE(img.save(source));

    // The path is written straight into the settings, without going through the logo service, so
    // it is the HTML form itself that has to turn it down.
    write([&](db::Session& s) { services::settings::store_setting(s, "centre.logo", source); });
    EXPECT_FALSE(html(p.id).contains("<img")) << "a file outside the attachments folder";

    const auto admin = actor_with({"parametres.gerer"});
    // Going through the service gives back the path of the stored file, and the same picture is
    // now shown. It is 40 pixels wide and high but is displayed at the fixed size of 80.
    const QString stored =
        write([&](db::Session& s) { return reports::centre_logo::set_logo(s, admin, source); });
    const QString page = html(p.id);
    EXPECT_TRUE(page.contains("<img src='file://")) << page.left(400).toStdString();
    EXPECT_TRUE(page.contains("' width='80' height='80'>"));
    // The file is deleted behind the setting's back: the receipt must then come out without a
    // picture rather than with a broken one.
    QFile::remove(stored);
    EXPECT_FALSE(html(p.id).contains("<img"));
}

// A month with one digit is accepted, but text that is not a year, a dash and a number comes back
// unchanged. Month 13 has the right form but no translation, so its key "months.13" shows in place
// of a name.
TEST(FinanceTexts, MonthTextDateAndReceiptFileName) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"2027-02", "février 2027"}, Case{"2027-2", "février 2027"},
                          Case{"202702", "202702"}, Case{"", ""}, Case{"2027-02-01", "2027-02-01"},
                          Case{"2027-ab", "2027-ab"}, Case{"2027-13", "months.13 2027"}})
        EXPECT_EQ(fr::month_text(u8(c.in)), u8(c.out)) << c.in;
    EXPECT_EQ(date_text(QDate(2027, 2, 5)), "05/02/2027");
    EXPECT_EQ(date_text(std::nullopt), "");
    EXPECT_EQ(fr::receipt_file_name("RC-2025-000012"), "recu_RC-2025-000012.pdf");
    // Characters are replaced one for one: the six of "../../" become six underscores, and the
    // slash and the space one each. Dots and separators in a number thus do not act as folders in
    // the path, while the hyphens of an ordinary number are kept.
    EXPECT_EQ(fr::receipt_file_name("../../x/RC 1"), "recu_______x_RC_1.pdf");
    EXPECT_EQ(fr::spacer_html(38),
              "<table width='100%' cellspacing='0' cellpadding='0'><tr><td height='38'>&nbsp;</td></tr>"
              "</table>");
}

// Asking for the path must also leave the folder in place, since printing into a missing folder
// throws.
TEST_F(ReceiptTest, ThePreviewPathIsInTheReceiptsFolderOfTheDataDirectory) {
    const QString path = fr::receipt_path("RC-2025-000001");
    EXPECT_EQ(path, QDir(config::data_dir()).filePath("recus/recu_RC-2025-000001.pdf"));
    EXPECT_TRUE(QDir(QDir(config::data_dir()).filePath("recus")).exists());
}

}  // namespace
}  // namespace darsova
