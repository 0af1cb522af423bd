// The driver file: the sensitive tabs are never read without the right, an attached file must be
// a real PDF, PNG or JPEG, and only the program's own copies are handed to the desktop.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QPushButton>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/driver_fields.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/drivers/driver_file.h"
#include "darsova/ui/modules/drivers/driver_payments_file.h"
#include "darsova/ui/modules/drivers/permit_dialog.h"
#include "drivers_support.h"
#include "drivers_view.h"
#include "permit_view.h"
#include "support/actors.h"
#include "support/screens/person_file_view.h"

namespace darsova::testing::drivers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::drivers::DriverFile;
using ui::drivers::DriverPaymentsFile;
using ui::drivers::PermitDialog;

const QByteArray PDF_BYTES("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
const QByteArray EXE_BYTES = QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(120, '\0');

class DriverFileTest : public DriverScreenTest {
  protected:
    QPushButton* button(DriverFile& file, const char* key) {
        for (auto* b : file.findChildren<QPushButton*>())
            if (b->text() == i18n::tr(key)) return b;
        return nullptr;
    }
    // Every file under the attachments folder (temporary copies included).
    int stored_files() {
        int n = 0;
        QDirIterator it(QDir(config::data_dir()).filePath(QStringLiteral("attachments")),
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }
};

// Without "chauffeurs.donnees_sensibles" the licences, contracts and documents are not even read:
// with their tables gone, opening the file still shows no failure.
TEST_F(DriverFileTest, SensitiveTabsAreNotReadWithoutTheRight) {
    const Id id = add_driver("ALAMI", "Said", "AB123");
    add_permit(id, "P-1", {category("B")});
    struct Case {
        bool sensitive;
        int permits_shown;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        ScriptedPrompts prompts;
        auto ctx = context(c.sensitive ? every_permission()
                                       : every_permission_but({"chauffeurs.donnees_sensibles"}));
        DriverFile file(ctx, id);
        EXPECT_EQ(file_tabs(file)->currentIndex(),
                  c.sensitive ? DriverFile::PERMITS_TAB : DriverFile::HISTORY_TAB);
        for (int tab : {DriverFile::PERMITS_TAB, DriverFile::CONTRACTS_TAB, DriverFile::DOCUMENTS_TAB})
            EXPECT_EQ(file_tabs(file)->isTabEnabled(tab), c.sensitive);
        for (auto* b : driver_sensitive_buttons(file)) EXPECT_EQ(b->isEnabled(), c.sensitive);
        EXPECT_EQ(driver_permits(file)->rows_for_export().second.size(),
                  static_cast<std::size_t>(c.permits_shown));
        file_tabs(file)->setCurrentIndex(DriverFile::HISTORY_TAB);  // read when it comes to the front
        EXPECT_EQ(driver_history(file)->rows_for_export().second.size(), 1u);  // "Création"
        EXPECT_EQ(file.windowTitle(), QStringLiteral("CH-0001 \u2014 ALAMI Said"));
    }
    exec("ALTER TABLE PERMIS_CONDUIRE RENAME TO PERMIS_X");
    exec("ALTER TABLE CONTRATS_CHAUFFEURS RENAME TO CONTRATS_X");
    exec("ALTER TABLE DOCUMENTS_CHAUFFEURS RENAME TO DOCUMENTS_X");
    ScriptedPrompts prompts;
    auto ctx = context(every_permission_but({"chauffeurs.donnees_sensibles"}));
    DriverFile file(ctx, id);
    file.refresh();
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    EXPECT_EQ(driver_history(file)->rows_for_export().second.size(), 1u);
    exec("ALTER TABLE PERMIS_X RENAME TO PERMIS_CONDUIRE");
    exec("ALTER TABLE CONTRATS_X RENAME TO CONTRATS_CHAUFFEURS");
    exec("ALTER TABLE DOCUMENTS_X RENAME TO DOCUMENTS_CHAUFFEURS");
}

// An executable renamed scan.pdf is refused by its content, whichever way it is attached, and
// nothing is stored: no row and no file.
TEST_F(DriverFileTest, ExecutableNamedPdfIsRefusedAndNothingIsStored) {
    const Id id = add_driver("ALAMI", "Said", "AB123");
    const QString exe = file_with(QStringLiteral("scan.pdf"), EXE_BYTES);
    const int before = stored_files();
    {  // a document
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        DriverFile file(ctx, id);
        file_tabs(file)->setCurrentIndex(DriverFile::DOCUMENTS_TAB);
        prompts.answer_file(exe).answer_text(QStringLiteral("CIN"));
        button(file, "drivers.add_document")->click();
        ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
        EXPECT_EQ(prompts.texts(PromptKind::Warn)[0], i18n::tr("errors.file_type", {{"path", exe}}));
        EXPECT_TRUE(driver_documents(file)->rows_for_export().second.empty());
    }
    {  // a licence scan
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        PermitDialog dlg(ctx, id);
        const auto view = permit_view(dlg);
        view.numero->setText("P-1");
        view.cats->item(0)->setCheckState(Qt::Checked);
        prompts.answer_file(exe);
        dlg.findChild<QPushButton*>(QStringLiteral("scan_recto_browse"))->click();
        EXPECT_EQ(view.recto->text(), exe);
        view.save_button->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENTS_CHAUFFEURS WHERE chauffeur_id = ?", id), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERMIS_CONDUIRE WHERE chauffeur_id = ?", id), 0);
    EXPECT_EQ(stored_files(), before);
}

// A stored path is handed to the desktop only when it is one of the program's own copies; a path
// elsewhere (a restored or edited database) is refused with a message.
TEST_F(DriverFileTest, OnlyCopiesInsideTheAttachmentsAreOpened) {
    const Id id = add_driver("ALAMI", "Said", "AB123");
    const QString outside = file_with(QStringLiteral("outside.pdf"), PDF_BYTES);
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    {
        DriverFile file(ctx, id);
        file_tabs(file)->setCurrentIndex(DriverFile::DOCUMENTS_TAB);
        prompts.answer_file(file_with(QStringLiteral("permis.pdf"), PDF_BYTES))
            .answer_text(QStringLiteral(" Permis "));
        button(file, "drivers.add_document")->click();
        ASSERT_EQ(driver_documents(file)->rows_for_export().second.size(), 1u)
            << prompts.texts(PromptKind::Warn).join(' ').toStdString();
        EXPECT_EQ(driver_documents(file)->rows_for_export().second[0][0], QStringLiteral("Permis"));
    }
    write([&](db::Session& s) {
        s.exec(
            "INSERT INTO DOCUMENTS_CHAUFFEURS (chauffeur_id, type_document, chemin, created_at, updated_at) "
            "VALUES (?, 'Autre', ?, '2026-01-01 00:00:00.000000', '2026-01-01 00:00:00.000000')",
            id, outside);
    });
    prompts.reset();
    DriverFile file(ctx, id);
    file_tabs(file)->setCurrentIndex(DriverFile::DOCUMENTS_TAB);
    ASSERT_EQ(driver_documents(file)->rows_for_export().second.size(), 2u);
    driver_documents(file)->select_id(driver_documents(file)->model()->id(0));
    file.open_doc();
    ASSERT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    EXPECT_TRUE(
        prompts.calls(PromptKind::OpenUrl)[0].text.contains(QStringLiteral("/attachments/chauffeurs/")));
    driver_documents(file)->select_id(driver_documents(file)->model()->id(1));
    file.open_doc();
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
}

// The quick pay file reads the driver and the pay in one read, and only for an actor who may see
// pay figures: without the right, with the settlements' table gone, nothing fails and nothing is
// shown.
TEST_F(DriverFileTest, PayFileIsReadOnlyWithThePayRight) {
    const Id id = add_driver("ALAMI", "Said", "AB123");
    {
        ScriptedPrompts prompts;
        auto ctx = context(every_permission());
        DriverPaymentsFile file(ctx, id);
        EXPECT_EQ(file_header(file)->text(),
                  ui::components::file_heading(QStringLiteral("ALAMI Said"), QStringLiteral("CH-0001"),
                                               QStringLiteral("ACTIF")));
        EXPECT_TRUE(driver_pay(file)->rows_for_export().second.empty());
        EXPECT_TRUE(prompts.calls().empty());
    }
    exec("ALTER TABLE REGLEMENTS_CHAUFFEURS RENAME TO REGLEMENTS_X");
    for (const bool pay : {false, true}) {
        ScriptedPrompts prompts;
        auto ctx = context(pay ? every_permission() : every_permission_but({"paie_chauffeurs.voir"}));
        DriverPaymentsFile file(ctx, id);
        EXPECT_EQ(prompts.count(PromptKind::Critical), pay ? 1 : 0);
        EXPECT_TRUE(file_header(file)->text().isEmpty());
    }
    exec("ALTER TABLE REGLEMENTS_X RENAME TO REGLEMENTS_CHAUFFEURS");
}

}  // namespace
}  // namespace darsova::testing::drivers_ui
