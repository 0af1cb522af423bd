// The staff file: the pay tabs are never read without the staff pay right, an attached file must
// be a real PDF, PNG or JPEG, and only the program's own copies are handed to the desktop.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/staff/staff_file.h"
#include "staff_view.h"
#include "support/actors.h"
#include "support/screens/person_file_view.h"
#include "workers_support.h"

namespace darsova::testing::workers_ui {
namespace {

using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::staff::StaffFile;

// Opens with the %PDF- signature; the last test expects this content to be accepted as an
// attachment.
const QByteArray PDF_BYTES("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
// The length 8 is given because the literal holds zero bytes: without it the array would stop
// after the first three. With the padding the content is 128 bytes long.
const QByteArray EXE_BYTES = QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(120, '\0');
// The time stamps of the rows written directly.
const std::string STAMP = "'2026-02-01 00:00:00.000000'";

// The helpers work beneath the screen: pay rows go in by SQL, attachments are counted on disk, and
// tables are compared through the text they would export.
class StaffFileTest : public WorkersScreenTest {
  protected:
    // One computed month with a settlement of 2500 and an advance of 500 of which 200 is charged.
    void pay_history(Id staff) {
        // The rows are written in order of dependence: the period first, then the settlement and
        // the advance, and last the charge that links the advance to the period. The advance is
        // left with 500 - 200 = 300, the amount the first test expects beside the 500.
        write([&](db::Session& s) {
            // The stamp carries its own SQL quotes, so it is pasted into the text through %1, at
            // both places at once, while the other values are bound to the question marks in
            // order.
            const QString now = QString::fromStdString(STAMP);
            s.exec(QStringLiteral(
                       "INSERT INTO PERIODES_PAIE_PERSONNEL (personnel_id, mois, statut, salaire_base, "
                       "total_primes, total_indemnites, total_retenues, net_du, created_at, updated_at) "
                       "VALUES (?, '2026-01', 'OUVERTE', 3000, 0, 0, 0, 3000, %1, %1)")
                       .arg(now)
                       .toStdString(),
                   staff);
            // The highest id is that of the row just inserted, which the settlement and the charge
            // must point to.
            const auto period = *s.scalar<long long>("SELECT MAX(id) FROM PERIODES_PAIE_PERSONNEL");
            // The result is dereferenced without a check, so the database must already hold a
            // payment mode.
            const auto mode = *s.scalar<long long>("SELECT MIN(id) FROM MODES_PAIEMENT");
            const auto user = admin.id;
            s.exec(QStringLiteral(
                       "INSERT INTO REGLEMENTS_PERSONNEL (periode_id, date_reglement, montant, "
                       "mode_paiement_id, utilisateur_id, exceptionnel, statut, created_at, updated_at) "
                       "VALUES (?, '2026-02-05', 2500, ?, ?, 0, 'VALIDE', %1, %1)")
                       .arg(now)
                       .toStdString(),
                   period, mode, user);
            s.exec(QStringLiteral("INSERT INTO AVANCES_PERSONNEL (personnel_id, date_avance, montant, motif, "
                                  "mode_paiement_id, utilisateur_id, statut, created_at, updated_at) "
                                  "VALUES (?, '2026-01-15', 500, 'Loyer', ?, ?, 'VALIDE', %1, %1)")
                       .arg(now)
                       .toStdString(),
                   staff, mode, user);
            const auto advance = *s.scalar<long long>("SELECT MAX(id) FROM AVANCES_PERSONNEL");
            s.exec(
                QStringLiteral("INSERT INTO IMPUTATIONS_AVANCES_PERSONNEL (avance_id, periode_id, montant, "
                               "utilisateur_id, created_at, updated_at) VALUES (?, ?, 200, ?, %1, %1)")
                    .arg(now)
                    .toStdString(),
                advance, period, user);
        });
    }
    // Counts through all subfolders and includes hidden files, so a copy left under any name
    // shows. A folder that does not exist yet counts as 0.
    int stored_files() {
        int n = 0;
        QDirIterator it(QDir(config::data_dir()).filePath(QStringLiteral("attachments")),
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Moves the iterator on; without it hasNext() would stay true and the loop would not
            // end.
            it.next();
            ++n;
        }
        return n;
    }
    static std::vector<QStringList> rows(const ui::components::DataTable* t) {
        return t->rows_for_export().second;
    }
};

// Without "paie_personnel.voir" the settlements and advances are not even read: with their tables
// gone, the file still opens without a failure, on its documents.
TEST_F(StaffFileTest, PayTabsAreDisabledAndUnreadWithoutThePayRight) {
    const Id id = add_staff("SAL_NETTOYAGE", "ALAMI", "Said", "AB123");
    pay_history(id);
    // Expected amounts pass through the display's own formatter, so the comparison does not depend
    // on separators or currency text.
    const auto money = [](const char* v) { return ui::components::fmt_money(Decimal::from_string(v)); };
    struct Case {
        bool pay;
        std::vector<QStringList> advances;
    };
    // Both cases look at the same person and the same stored rows; only the rights differ. An
    // empty list in the first case therefore means withheld, not absent.
    for (const Case& c :
         {Case{false, {}},
          Case{true, {{"15/01/2026", money("500"), money("300"), "Loyer", i18n::tr("status.VALIDE")}}}}) {
        ScriptedPrompts prompts;
        auto ctx = context(c.pay ? every_permission() : without_staff_pay());
        StaffFile file(ctx, id);
        EXPECT_EQ(file.windowTitle(), QStringLiteral("PS-000001 \u2014 ALAMI Said"));
        // With the right the file opens on the payments; without it that tab is disabled, so the
        // documents come first.
        EXPECT_EQ(file_tabs(file)->currentIndex(),
                  c.pay ? StaffFile::PAYMENTS_TAB : StaffFile::DOCUMENTS_TAB);
        EXPECT_EQ(file_tabs(file)->isTabEnabled(StaffFile::PAYMENTS_TAB), c.pay);
        EXPECT_EQ(file_tabs(file)->isTabEnabled(StaffFile::ADVANCES_TAB), c.pay);
        EXPECT_EQ(rows(staff_table(file, "staff_payments")).size(), c.pay ? 1u : 0u);
        if (c.pay) {
            EXPECT_EQ(rows(staff_table(file, "staff_payments"))[0][1], QStringLiteral("2026-01"));
        }
        // The tab is selected by code, whatever its enabled state: without the right its table
        // must still hold no row.
        file_tabs(file)->setCurrentIndex(StaffFile::ADVANCES_TAB);
        EXPECT_EQ(rows(staff_table(file, "staff_advances")), c.advances);
        EXPECT_TRUE(prompts.calls().empty());
    }
    // From here a query naming either table fails, so an attempt to read them would surface as a
    // critical prompt instead of passing unnoticed as an empty list.
    exec("ALTER TABLE REGLEMENTS_PERSONNEL RENAME TO REGLEMENTS_X");
    exec("ALTER TABLE AVANCES_PERSONNEL RENAME TO AVANCES_X");
    ScriptedPrompts prompts;
    auto ctx = context(without_staff_pay());
    StaffFile file(ctx, id);
    // Reads a second time, so that both opening and refreshing are covered.
    file.refresh();
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    // The check above is an EXPECT, which lets the test continue, so the tables get their names
    // back even when it fails.
    exec("ALTER TABLE REGLEMENTS_X RENAME TO REGLEMENTS_PERSONNEL");
    exec("ALTER TABLE AVANCES_X RENAME TO AVANCES_PERSONNEL");
}

// An executable renamed scan.pdf is refused by its content and nothing is stored; attaching needs
// "paie_personnel.gerer".
TEST_F(StaffFileTest, ExecutableNamedPdfIsRefusedAndAttachingNeedsTheRight) {
    const Id id = add_staff("SAL_NETTOYAGE", "ALAMI", "Said", "AB123");
    // The extension says PDF and the content begins with MZ, so only a look at the content can
    // refuse it.
    const QString exe = file_with(QStringLiteral("scan.pdf"), EXE_BYTES);
    // The count is compared with this starting value rather than with zero, so files already in
    // the folder do not matter.
    const int before = stored_files();
    {
        ScriptedPrompts prompts;
        // Every other right is granted, which ties the greyed button to this one alone; opening a
        // document stays possible.
        auto ctx = context(every_permission_but({"paie_personnel.gerer"}));
        StaffFile file(ctx, id);
        EXPECT_FALSE(staff_button(file, "staff_add_document")->isEnabled());
        EXPECT_TRUE(staff_button(file, "staff_open_document")->isEnabled());
    }
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    StaffFile file(ctx, id);
    file_tabs(file)->setCurrentIndex(StaffFile::DOCUMENTS_TAB);
    // The answers are queued before the click because the click runs the whole exchange, file
    // choice and document type, before it returns.
    prompts.answer_file(exe).answer_text(QStringLiteral("Contrat"));
    staff_button(file, "staff_add_document")->click();
    // An ASSERT, since the next line takes the first warning and would index an empty list if
    // there were none.
    ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(prompts.texts(PromptKind::Warn)[0], i18n::tr("errors.file_type", {{"path", exe}}));
    // A refusal must leave no trace in any of three places: the list on screen, the database, and
    // the disk, where a copy made before the check would raise the count.
    EXPECT_TRUE(rows(staff_table(file, "staff_documents")).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOCUMENTS_PERSONNEL WHERE personnel_id = ?", id), 0);
    EXPECT_EQ(stored_files(), before);
}

// A stored path is handed to the desktop only when it is one of the program's own copies.
TEST_F(StaffFileTest, OnlyCopiesInsideTheAttachmentsAreOpened) {
    const Id id = add_staff("SAL_NETTOYAGE", "ALAMI", "Said", "AB123");
    const QString outside = file_with(QStringLiteral("outside.pdf"), PDF_BYTES);
    ScriptedPrompts prompts;
    // Documents do not depend on the right to see pay. Without it the file also opens on the
    // documents tab, so the button can be clicked without changing tabs.
    auto ctx = context(without_staff_pay());
    {
        StaffFile file(ctx, id);
        // The type is typed with spaces around it and is expected in the list as "Contrat",
        // trimmed.
        prompts.answer_file(file_with(QStringLiteral("contrat.pdf"), PDF_BYTES))
            .answer_text(QStringLiteral(" Contrat "));
        staff_button(file, "staff_add_document")->click();
        ASSERT_EQ(rows(staff_table(file, "staff_documents")).size(), 1u)
            << prompts.texts(PromptKind::Warn).join(' ').toStdString();
        EXPECT_EQ(rows(staff_table(file, "staff_documents"))[0][0], QStringLiteral("Contrat"));
        EXPECT_EQ(rows(staff_table(file, "staff_documents"))[0][1], QString());
    }
    // This row bypasses the attaching step, which would have made a copy: its path points straight
    // at a file outside the attachments folder.
    write([&](db::Session& s) {
        s.exec(QStringLiteral(
                   "INSERT INTO DOCUMENTS_PERSONNEL (personnel_id, type_document, chemin, created_at, "
                   "updated_at) VALUES (?, 'Autre', ?, %1, %1)")
                   .arg(QString::fromStdString(STAMP))
                   .toStdString(),
               id, outside);
    });
    // Forgets the prompts of the attaching above, so the counts below concern opening only.
    prompts.reset();
    // A new file window reads the list again and so includes the row inserted directly.
    StaffFile file(ctx, id);
    ASSERT_EQ(rows(staff_table(file, "staff_documents")).size(), 2u);
    file.open_doc();  // nothing selected: nothing
    EXPECT_TRUE(prompts.calls().empty());
    // Both rows are tried without assuming which comes first; the totals afterwards tell them
    // apart. Two attempts must give exactly one opening and one warning.
    for (int row = 0; row < 2; ++row) {
        staff_table(file, "staff_documents")
            ->select_id(staff_table(file, "staff_documents")->model()->id(row));
        file.open_doc();
    }
    ASSERT_EQ(prompts.count(PromptKind::OpenUrl), 1);
    // The opened path lies in the staff attachments folder, so it is the stored copy, and the
    // warning belongs to the outside file.
    EXPECT_TRUE(
        prompts.calls(PromptKind::OpenUrl)[0].text.contains(QStringLiteral("/attachments/personnel/")));
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
}

}  // namespace
}  // namespace darsova::testing::workers_ui
