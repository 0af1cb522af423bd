// The print centre's documents read back as text: in both languages every glyph of every document
// has its letters in the font's ToUnicode map, every Arabic word pdftotext finds is one the program
// or the database holds (no joined form dropped, no ligature read as a presentation form), the
// centre's name heads each document whole, and each Arabic name, subject, level and district
// stored reads back whole where a document prints it.
#include <gtest/gtest.h>

#include "darsova/services/settings/settings.h"
#include "documents_fixture.h"
#include "support/actors.h"
#include "support/pdf_text_layer.h"

namespace darsova::testing {
namespace {

using ui::documents::Doc;
using ui::documents::docs;
using ui::documents::DocumentsPage;

// The texts stored in Arabic, each to be read back whole by some document: names in both
// languages, the Arabic labels of subjects, levels and districts in Arabic documents only.
struct Stored {
    QString text;
    bool in_french;
};
const std::vector<Stored> STORED = {
    {QStringLiteral("مركز النجاح للدعم"), true},  // the centre's name, on every document
    {QStringLiteral("العلوي سارة"), true},        // the student
    {QStringLiteral("الرياضيات"), false},         // a subject
    {QStringLiteral("الأولى إعدادي"), false},     // the level
    {QStringLiteral("وسط المدينة"), false},       // the district
    {QStringLiteral("بناني بلال"), true},         // the teacher (a lam-alef within a name)
    {QStringLiteral("التازي عمر"), true},         // the driver
    {QStringLiteral("العلمي نادية"), true},       // the salaried person
};

class DocumentsTextLayerTest : public DocumentsPageTest {
  protected:
    void SetUp() override {
        DocumentsPageTest::SetUp();
        write([&](db::Session& s) {
            s.exec("UPDATE ELEVES SET nom = ?, prenom = ? WHERE id = ?", QStringLiteral("العلوي"),
                   QStringLiteral("سارة"), eleve);
            s.exec("UPDATE MATIERES SET libelle_ar = ? WHERE id = ?", QStringLiteral("الرياضيات"), math);
            s.exec("UPDATE NIVEAUX SET libelle_ar = ? WHERE id = ?", QStringLiteral("الأولى إعدادي"), niveau);
            s.exec("UPDATE ENSEIGNANTS SET nom = ?, prenom = ?", QStringLiteral("بناني"),
                   QStringLiteral("بلال"));
            s.exec("UPDATE CHAUFFEURS SET nom = ?, prenom = ?", QStringLiteral("التازي"),
                   QStringLiteral("عمر"));
            s.exec("UPDATE PERSONNEL_SALARIE SET nom = ?, prenom = ?", QStringLiteral("العلمي"),
                   QStringLiteral("نادية"));
            services::settings::save_centre_info(s, actor_with(every_permission()),
                                                 {{QStringLiteral("nom"), STORED.front().text}});
        });
    }
};

TEST_F(DocumentsTextLayerTest, EveryDocumentReadsBackAsItsStoredTextsInBothLanguages) {
    std::set<QString> vocabulary = program_arabic_words(QStringLiteral(DARSOVA_SOURCE_DIR));
    for (const Stored& stored : STORED)
        for (const QString& w : arabic_words(stored.text)) vocabulary.insert(w);
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        auto ctx = context(every_permission());
        DocumentsPage page(ctx);
        QString all;
        for (const Doc& d : docs()) {
            SCOPED_TRACE(std::string(lang) + " " + d.key);
            const QString file = print_pdf(
                page, d, path(QStringLiteral("%1_%2").arg(QLatin1String(d.key), QLatin1String(lang))));
            EXPECT_EQ(glyphs_without_text(file), QStringList());
            const QString text = pdf_text(file);
            EXPECT_TRUE(text.contains(STORED.front().text)) << text.toStdString();
            for (const QString& w : arabic_words(text))
                EXPECT_TRUE(vocabulary.count(w)) << w.toStdString() << "\n" << text.toStdString();
            all += text;
        }
        for (const Stored& stored : STORED) {
            if (stored.in_french || QLatin1String(lang) == QLatin1String("ar")) {
                EXPECT_TRUE(all.contains(stored.text)) << lang << " " << stored.text.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace darsova::testing
