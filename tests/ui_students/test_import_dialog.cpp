// The student import dialog: the preview shows every line decoded with its reasons and counts,
// only the valid lines are created and only on confirmation, a refused file leaves the previous
// preview in place, and a failed commit keeps nothing.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QToolTip>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/import/cell_rules.h"
#include "darsova/services/import/student_import.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/modules/students/import_students_dialog.h"
#include "import_view.h"
#include "students_support.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::students::ImportStudentsDialog;

class ImportDialogTest : public StudentScreenTest {
  protected:
    void SetUp() override {
        StudentScreenTest::SetUp();
        agdal = add_district(QStringLiteral("Agdal"), QStringLiteral("أكدال"));
        ctx = context({"eleves.creer", "parents.creer", "parents.modifier"});
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Chooses the file through the dialog's own button.
    void choose(ImportStudentsDialog& dlg, const std::optional<QString>& path) {
        prompts.answer_file(path);
        import_view(dlg).pick->click();
        ui::components::wait_for_background();  // the file is read off the window's thread
    }
    static std::vector<QStringList> shown(const ImportStudentsDialog& dlg) {
        return import_view(dlg).table->rows_for_export().second;
    }
    // The shown rectangle of a line's cell in the preview.
    static QRect cell(const ImportStudentsDialog& dlg, int line, int column) {
        const auto* table = import_view(dlg).table;
        const auto* proxy = table->proxy();
        for (int r = 0; r < proxy->rowCount(); ++r) {
            const QModelIndex index = proxy->index(r, column);
            if (index.data(ui::components::ID_ROLE).toInt() == line) return table->view()->visualRect(index);
        }
        ADD_FAILURE() << "no line " << line;
        return {};
    }
    // The tooltip shown over a line's cell.
    static QString tooltip(const ImportStudentsDialog& dlg, int line, int column) {
        QToolTip::hideText();
        QWidget* viewport = import_view(dlg).table->view()->viewport();
        const QPoint at = cell(dlg, line, column).center();
        QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    QString summary(int valid, int invalid) {
        return tr("students.import_summary", {{"valid", valid}, {"invalid", invalid}});
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ui::components::AppContext ctx;
    std::int64_t agdal = 0;
};

// A French spreadsheet saved as CSV on Windows: Windows-1252 bytes, semicolons.
const QByteArray kWindowsCsv = QByteArray("nom;prenom;sexe;naissance;quartier;transport\r\n") +
                               "\xC9lodie;\xC7"
                               "A;F;03/05/2010;Agdal;oui\r\n" +
                               "Bennani;Omar;;;Inconnu;non\r\n";

TEST_F(ImportDialogTest, WindowsCsvIsPreviewedDecodedAndOnlyItsValidLineIsCreated) {
    const QString path = file("eleves.csv", kWindowsCsv);
    ImportStudentsDialog dlg(ctx);
    const auto v = import_view(dlg);
    EXPECT_EQ(dlg.windowTitle(), tr("students.import_title"));
    EXPECT_EQ(v.summary->text(), tr("students.import_hint"));
    EXPECT_FALSE(v.confirm->isEnabled());

    choose(dlg, path);
    ASSERT_EQ(prompts.count(PromptKind::OpenFile), 1);
    EXPECT_EQ(prompts.calls(PromptKind::OpenFile).at(0).title, tr("students.import_choose_file"));
    EXPECT_EQ(prompts.calls(PromptKind::OpenFile).at(0).extra,
              QStringLiteral("Excel / CSV (*.xlsx *.xlsm *.csv *.txt)"));
    EXPECT_EQ(v.file_label->text(), path);
    const auto rows = shown(dlg);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (QStringList{"2", QStringLiteral("Élodie"), QStringLiteral("ÇA"), tr("students.female"),
                           "03/05/2010", "Agdal", tr("common.yes"), tr("students.import_ok")}));
    // The refused line is listed with its reasons; its unknown sex and district show empty.
    EXPECT_EQ(rows[1].mid(0, 6), (QStringList{"3", "Bennani", "Omar", "", "", ""}));
    EXPECT_TRUE(rows[1][7].contains(QStringLiteral("sexe absent ou inconnu"))) << rows[1][7].toStdString();
    EXPECT_TRUE(rows[1][7].contains(QStringLiteral("quartier inconnu : Inconnu")))
        << rows[1][7].toStdString();
    EXPECT_EQ(v.summary->text(), summary(1, 1));
    EXPECT_TRUE(v.confirm->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 0);  // the preview writes nothing

    v.confirm->click();
    // The commit runs off the window's thread: the dialog waits for it to be handed back.
    EXPECT_TRUE(ui::components::background_running());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ui::components::wait_for_background();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("students.import_done")});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 1);
    const auto id = read([](db::Session& s) { return *s.scalar<long long>("SELECT id FROM ELEVES"); });
    const auto e = student(id);
    EXPECT_EQ(e.nom, QStringLiteral("Élodie"));
    EXPECT_EQ(e.prenom, QStringLiteral("ÇA"));
    EXPECT_EQ(e.quartier_id, agdal);
    EXPECT_TRUE(e.beneficie_transport);
}

TEST_F(ImportDialogTest, TheCurrentRefusedLineShowsItsReasonsWholeIsolatedInArabic) {
    const QString path = file("eleves.csv", kWindowsCsv);
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(QString::fromLatin1(lang));
        ImportStudentsDialog dlg(ctx);
        const auto v = import_view(dlg);
        choose(dlg, path);
        v.table->select_id(2);
        EXPECT_TRUE(v.line_reasons->text().isEmpty()) << lang;  // a valid line has none
        v.table->select_id(3);
        const QString text = v.line_reasons->text();
        EXPECT_TRUE(text.contains(QStringLiteral("sexe absent ou inconnu"))) << lang;
        // French texts of the checks read left to right inside an Arabic line.
        EXPECT_EQ(text.contains(QChar(0x2066) + QStringLiteral("sexe absent ou inconnu") + QChar(0x2069)),
                  QByteArray(lang) == "ar")
            << text.toStdString();
    }
    i18n::set_language(QStringLiteral("fr"));
}

// The reasons' column keeps room in the dialog's own size, a refused line is tinted and its
// reasons are the tooltip of its cells, whole.
TEST_F(ImportDialogTest, RefusedLinesAreTintedAndTheirReasonsShownWhole) {
    ImportStudentsDialog dlg(ctx);
    const auto v = import_view(dlg);
    dlg.resize(900, 560);
    dlg.show();
    choose(dlg, file("eleves.csv", kWindowsCsv));
    QCoreApplication::processEvents();

    const auto* header = v.table->view()->horizontalHeader();
    const int reasons = header->sectionSize(7);
    EXPECT_GE(reasons * 10, v.table->view()->viewport()->width() * 4) << reasons;
    for (int c = 0; c < 7; ++c) EXPECT_GT(reasons, header->sectionSize(c)) << c;

    EXPECT_EQ(tooltip(dlg, 2, 1), QString());  // an accepted line has none
    const QString shown = tooltip(dlg, 3, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("sexe absent ou inconnu"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("quartier inconnu : Inconnu"))) << shown.toStdString();
    EXPECT_EQ(tooltip(dlg, 3, 7), shown);

    const QImage image = v.table->view()->viewport()->grab().toImage();
    const auto background = [&](int line) {
        const QRect r = cell(dlg, line, 1);
        return image.pixelColor(r.left() + 2, r.top() + 2);
    };
    const QColor tint(QString::fromLatin1(ui::students::REFUSED_BACKGROUND));
    EXPECT_EQ(background(3), tint);
    EXPECT_NE(background(2), tint);
}

// The dialog names the extensions and the headers it reads, from the reading's own table, the
// extensions left to right in Arabic.
TEST_F(ImportDialogTest, TheHintNamesTheHeadersReadAndKeepsExtensionsLeftToRight) {
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(QString::fromLatin1(lang));
        ImportStudentsDialog dlg(ctx);
        const auto v = import_view(dlg);
        const QString text = v.columns_hint->text();
        for (const auto& h : services::import::shown_headers()) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(h.fr))) << lang << " " << h.fr;
            EXPECT_TRUE(text.contains(QString::fromUtf8(h.ar))) << lang << " " << h.ar;
        }
        const bool arabic = QByteArray(lang) == "ar";
        for (const char* ext : {".xlsx", ".csv"}) {
            EXPECT_EQ(text.contains(QChar(i18n::LTR_OPEN) + QString::fromLatin1(ext)), arabic) << lang << ext;
            EXPECT_FALSE(v.summary->text().contains(QString::fromLatin1(ext))) << lang << ext;
        }
    }
    i18n::set_language(QStringLiteral("fr"));
}

TEST_F(ImportDialogTest, CancelledChoiceAndRefusedFileKeepThePreviousPreview) {
    const QString good = file("eleves.csv", kWindowsCsv);
    const QString wrong = file("autre.csv", "nom;sexe\nAlaoui;F\n");
    ImportStudentsDialog dlg(ctx);
    const auto v = import_view(dlg);
    choose(dlg, std::nullopt);
    EXPECT_EQ(v.file_label->text(), tr("students.import_no_file"));
    EXPECT_TRUE(shown(dlg).empty());

    choose(dlg, good);
    const auto before = shown(dlg);
    for (const auto& path : {std::optional<QString>(), std::optional<QString>(wrong)}) choose(dlg, path);
    // The whole-file refusal is the user's to fix: a warning in words, not an unexpected error.
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.import_columns")});
    EXPECT_EQ(prompts.count(PromptKind::Critical), 0);
    EXPECT_EQ(shown(dlg), before);
    EXPECT_EQ(v.file_label->text(), good);
    EXPECT_EQ(v.summary->text(), summary(1, 1));

    v.confirm->click();  // imports the first file
    ui::components::wait_for_background();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 1);
}

TEST_F(ImportDialogTest, AFileWithoutAValidLineCannotBeImportedAndClosingWritesNothing) {
    ImportStudentsDialog dlg(ctx);
    const auto v = import_view(dlg);
    choose(dlg, file("eleves.csv", "nom;prenom;sexe\nAlaoui;;F\nBennani;Omar;Z\n"));
    EXPECT_EQ(shown(dlg).size(), 2u);
    EXPECT_EQ(v.summary->text(), summary(0, 2));
    EXPECT_FALSE(v.confirm->isEnabled());
    v.close_button->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 0);
}

TEST_F(ImportDialogTest, ARefusalDuringTheCommitKeepsNothingAndTheDialogOpen) {
    ImportStudentsDialog dlg(ctx);
    const auto v = import_view(dlg);
    choose(dlg, file("eleves.csv", "nom;prenom;sexe\nAlaoui;Sara;F\nBennani;Omar;M\n"));
    ASSERT_TRUE(v.confirm->isEnabled());
    // The database changed after the preview: the second line no longer passes the service.
    dlg.rows[1].data.nom.clear();
    v.confirm->click();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 0);
    EXPECT_EQ(shown(dlg).size(), 2u);
}

TEST_F(ImportDialogTest, APreviewLineNeedingAPermissionTheUserLacksIsRefusedBeforeTheCommit) {
    auto limited = context({"eleves.creer"});
    ImportStudentsDialog dlg(limited);
    const auto v = import_view(dlg);
    choose(dlg, file("eleves.csv",
                     "nom;prenom;sexe;cin_parent;nom_parent;prenom_parent;telephone_parent\n"
                     "Alaoui;Sara;F;AB1;Alaoui;Karim;0611\n"
                     "Bennani;Omar;M;;;;\n"));
    EXPECT_EQ(v.summary->text(), summary(1, 1));
    v.confirm->click();
    ui::components::wait_for_background();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ELEVES"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARENTS"), 0);
}

}  // namespace
}  // namespace darsova::testing
