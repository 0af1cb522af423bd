// The save dialog of every document: it opens in the data folder's "exports" folder, and the file
// written always carries the document's own suffix, whatever name was typed.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QWidget>

#include "darsova/config.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "support/test_database.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;

// Pins how a saved document gets its name and path, then scans the interface's sources for dialogs
// that go round that rule. ask_save_path runs against ScriptedPrompts, which answers the file
// dialog from a queue and records the call, so both the path given back and what the dialog was
// offered can be checked. document_name, which builds the proposed name, is also called directly
// with awkward input.
TEST(ToolkitDocumentPath, TheDocumentsSuffixIsForcedAndTheDialogOpensInTheExportsFolder) {
    darsova::testing::TempDataDir data;
    const QString exports = QDir(data.path()).filePath("exports");
    // The suffix is added only when the typed path does not already end with it, ignoring case:
    // payslip.bat becomes payslip.bat.pdf, while bulletin.PDF is left alone.
    const struct {
        DocumentType type;
        QString typed, written, filter;
    } cases[] = {
        {DocumentType::Pdf, "/t/payslip.bat", "/t/payslip.bat.pdf", "PDF (*.pdf)"},
        {DocumentType::Pdf, "/t/bulletin", "/t/bulletin.pdf", "PDF (*.pdf)"},
        {DocumentType::Pdf, "/t/bulletin.PDF", "/t/bulletin.PDF", "PDF (*.pdf)"},
        {DocumentType::Pdf, "/t/bulletin.pdf.exe", "/t/bulletin.pdf.exe.pdf", "PDF (*.pdf)"},
        {DocumentType::Xlsx, "/t/liste.pdf", "/t/liste.pdf.xlsx", "Excel (*.xlsx)"},
        {DocumentType::Xlsx, "/t/liste.xlsx", "/t/liste.xlsx", "Excel (*.xlsx)"},
        {DocumentType::Zip, "/t/copie.cmd", "/t/copie.cmd.zip", "ZIP (*.zip)"},
    };
    QWidget parent;
    for (const auto& c : cases) {
        // A new double for each case, so the count below is 1 and no answer is left over from the
        // case before.
        ScriptedPrompts prompts;
        prompts.answer_file(c.typed);
        EXPECT_EQ(ask_save_path(&parent, "Titre", "doc", c.type), c.written) << c.typed.toStdString();
        // An ASSERT, because the next line reads element 0 of the recorded calls.
        ASSERT_EQ(prompts.count(PromptKind::SaveFile), 1);
        const auto call = prompts.calls(PromptKind::SaveFile)[0];
        EXPECT_EQ(call.extra, c.filter);
        EXPECT_EQ(QFileInfo(call.text).absolutePath(), exports);
        EXPECT_TRUE(call.text.endsWith(document_name("doc", c.type))) << call.text.toStdString();
    }
    ScriptedPrompts prompts;
    // Three answers that name no file: a cancelled dialog, an empty path and a folder. Each must
    // give nothing back, not a path made of the suffix alone such as "/t/.pdf".
    prompts.answer_file(std::nullopt).answer_file(QString()).answer_file(QStringLiteral("/t/"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ask_save_path(&parent, "Titre", "doc", DocumentType::Pdf)) << i;
}

TEST(ToolkitDocumentPath, ProposedNamesHoldNothingAFileNameCannot) {
    EXPECT_EQ(document_name("remuneration_Karim Alami_2025-03", DocumentType::Pdf),
              "remuneration_Karim Alami_2025-03.pdf");
    // The right-to-left mark is dropped, and each character a file name cannot hold becomes one
    // underscore: the slash gives "Maths_2", and the quote, question mark, angle brackets, bar and
    // backslash after the A give six in a row.
    EXPECT_EQ(document_name(QString::fromUtf8("groupe_\u200fMaths/2*: \"A\"?<>|\\"), DocumentType::Xlsx),
              "groupe_Maths_2__ _A______.xlsx");
    EXPECT_EQ(document_name(QString::fromUtf8("كشف"), DocumentType::Pdf), QString::fromUtf8("كشف.pdf"));
    // The slash becomes an underscore and the leading dots go, so "../.." is reduced to "_.."
    // before ".pdf" is added; the result can no longer climb out of its folder.
    EXPECT_EQ(document_name("../..", DocumentType::Pdf), "_...pdf");
    EXPECT_EQ(document_name("", DocumentType::Zip), "document.zip");
}

// Every save dialog of the program goes through ask_save_path, so none escapes the suffix rule.
TEST(ToolkitDocumentPath, NoScreenAsksForASaveFileAnotherWay) {
    const QString root = QStringLiteral(DARSOVA_SOURCE_DIR "/src/darsova/ui");
    // The word boundary leaves out longer names ending in save_file, since an underscore counts as
    // a word character; spaces before the parenthesis still match.
    const QRegularExpression call(QStringLiteral("\\bsave_file\\s*\\("));
    QStringList found;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        // The prompts themselves and page_documents.cpp are the places where the call is expected;
        // the prefixes cover header and source alike.
        if (name.startsWith("prompts.") || name.startsWith("scripted_prompts.") ||
            name == "page_documents.cpp")
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (call.match(QString::fromUtf8(f.readAll())).hasMatch()) found << name;
    }
    EXPECT_EQ(found, QStringList());
}

}  // namespace
