// The print centre through its page: every offered document is produced, journalled once and
// readable in both languages; the tree follows the actor's permissions; a typed path gets the
// document's suffix; a payslip opens its month once, in the document's own write.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "darsova/ui/components/background_task.h"
#include "documents_fixture.h"
#include "documents_view.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"

namespace darsova::testing {
namespace {

// Built while static objects are initialised, before gtest runs a test, because Qt widgets need
// the application object to exist. The pointer is kept only to trigger that call.
[[maybe_unused]] auto* const app = install_offscreen_app("test_ui_documents");

using ui::components::PromptKind;
using ui::documents::Doc;
using ui::documents::docs;
using ui::documents::DocumentsPage;

// An unopenable file gives an empty array and a short one gives fewer than n bytes, so a missing
// document fails the caller's signature comparison with a readable message.
QByteArray head(const QString& file, int n) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// One letter in U+0600 to U+06FF is enough. The joined presentation forms lie outside that block,
// so a text layer made only of them does not count as Arabic.
bool has_arabic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

TEST_F(DocumentsPageTest, EveryOfferedDocumentIsWrittenAndJournalledOnceInBothLanguages) {
    for (const char* lang : {"fr", "ar"}) {
        i18n::set_language(lang);
        auto ctx = context(every_permission());
        DocumentsPage page(ctx);
        // The closing total is 2 languages * (24 documents + 4 exports) = 56 opened files. A
        // document added to docs(), or one that gains an export, changes that sum.
        for (const Doc& d : docs()) {
            SCOPED_TRACE(std::string(lang) + " " + d.key);
            const QString key = QString::fromLatin1(d.key);
            QTreeWidgetItem* item = item_of(page, key);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(d.pdf, nullptr);
            EXPECT_TRUE(item->flags() & Qt::ItemIsEnabled);
            // Key and language both enter the name, as in receipts_fr and receipts_ar, so a file
            // left by the first run cannot satisfy the checks of the second.
            const QString stem = path(QStringLiteral("%1_%2").arg(key, QLatin1String(lang)));
            // The journal keeps growing over the documents and both languages, so the test
            // compares against a count taken just before printing.
            const long long before = records("IMPRESSION");
            const QString file = print_pdf(page, d, stem);
            EXPECT_EQ(head(file, 4), QByteArray("%PDF"));
            EXPECT_EQ(records("IMPRESSION"), before + 1);
            // The index count - 1 picks the latest address opened. Had none been opened, value(-1)
            // would give an empty string and the comparison would fail without reading out of
            // range.
            EXPECT_EQ(prompts.texts(PromptKind::OpenUrl).value(prompts.count(PromptKind::OpenUrl) - 1),
                      QUrl::fromLocalFile(file).toString());
            const QString text = pdf_text(file);
            EXPECT_FALSE(text.trimmed().isEmpty());
            if (QLatin1String(lang) == QLatin1String("ar")) {
                EXPECT_TRUE(has_arabic(text));
            }

            if (d.excel) {
                const long long exports = records("EXPORT");
                // The answer is queued before the click, which is when the page asks for a path.
                // The stem has no suffix, so the .xlsx found below also shows that the page adds
                // it.
                prompts.answer_file(stem);
                documents_view(page).btn_xl->click();
                // The export is written in the background; without this wait the file and the
                // journal could be read before the work is done.
                ui::components::wait_for_background();
                // An .xlsx workbook is a ZIP archive, and those begin with the letters PK.
                EXPECT_EQ(head(stem + QStringLiteral(".xlsx"), 2), QByteArray("PK"));
                EXPECT_EQ(records("EXPORT"), exports + 1);
            }
        }
    }
    // Every document and every export of both runs was opened once written.
    EXPECT_EQ(prompts.count(PromptKind::OpenUrl), 2 * (24 + 4));
}

// Who sees what: the registry's permission of each document, category headings only where a
// document remains, in the registry's order.
TEST_F(DocumentsPageTest, TheTreeOffersOnlyTheDocumentsOfTheActorsPermissions) {
    struct Case {
        std::set<QString> perms;
        std::vector<std::pair<QString, QStringList>> tree;
    };
    // Vectors are compared, so the order of headings and documents counts as well as their
    // presence. Payroll shows the effect of the rights: it holds three driver documents in the
    // second case, only staff_payslip in the third and only staff_cost in the fourth. The last
    // permission opens no document, so not even a heading may remain.
    const std::vector<Case> cases{
        {{"finances.voir"}, {{"finance", {"unpaid", "receipts", "annual_financial"}}}},
        {{"depenses.voir", "paie_chauffeurs.voir"},
         {{"finance", {"expenses"}},
          {"payroll", {"drivers_month_state", "driver_payslip", "driver_advances"}}}},
        {{"chauffeurs.donnees_sensibles", "paie_personnel.voir"},
         {{"payroll", {"staff_payslip"}},
          {"transport", {"drivers_list", "driver_sheet", "driver_alerts", "contracts_state"}}}},
        {{"documents.voir"},
         {{"students", {"student_sheet", "registration_form", "students_list", "students_by_district"}},
          {"pedagogy", {"group_list", "teachers_list", "timetable"}},
          {"payroll", {"staff_cost"}},
          {"transport", {"transport_groups", "transport_passengers"}}}},
        {{"eleves.voir"}, {}},
    };
    for (const auto& c : cases) {
        auto ctx = context(c.perms);
        DocumentsPage page(ctx);
        std::vector<std::pair<QString, QStringList>> shown;
        const QTreeWidget* tree = documents_view(page).tree;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* heading = tree->topLevelItem(i);
            QStringList keys;
            for (int j = 0; j < heading->childCount(); ++j)
                keys << heading->child(j)->data(0, Qt::UserRole).toString();
            QString category;
            // The test reads a heading's category back from its translated label, by translating
            // each known category and comparing. A label matching none leaves the category empty,
            // which equals no expected entry.
            for (const char* cat : ui::documents::CATEGORIES)
                if (heading->text(0) == i18n::tr(QStringLiteral("documents.cat_") + QLatin1String(cat)))
                    category = cat;
            shown.emplace_back(category, keys);
        }
        EXPECT_EQ(shown, c.tree) << QStringList(c.perms.begin(), c.perms.end()).join(",").toStdString();
    }
}

TEST_F(DocumentsPageTest, ATypedPathIsWrittenWithTheDocumentsSuffix) {
    // Only the final extension decides, letter case aside: recus.PDF is kept as typed, while
    // recus.pdf.exe ends in .exe and so becomes recus.pdf.exe.pdf.
    const std::vector<std::pair<QString, QString>> cases{{"recus", "recus.pdf"},
                                                         {"recus.bat", "recus.bat.pdf"},
                                                         {"recus.PDF", "recus.PDF"},
                                                         {"recus.pdf.exe", "recus.pdf.exe.pdf"}};
    auto ctx = context(every_permission());
    DocumentsPage page(ctx);
    ASSERT_TRUE(choose(page, "receipts"));
    for (const auto& [typed, written] : cases) {
        prompts.answer_file(path(typed));
        documents_view(page).btn_pdf->click();
        ui::components::wait_for_background();
        EXPECT_EQ(head(path(written), 4), QByteArray("%PDF")) << typed.toStdString();
        // When a suffix was added, nothing may be left under the name as typed. For recus.PDF both
        // names are the same file, which must exist, so the check is skipped.
        if (typed != written) {
            EXPECT_FALSE(QFile::exists(path(typed))) << typed.toStdString();
        }
    }
}

TEST_F(DocumentsPageTest, APayslipOpensItsMonthOnceInsideTheDocumentsWrite) {
    auto ctx = context(every_permission());
    DocumentsPage page(ctx);
    ASSERT_TRUE(choose(page, "driver_payslip"));
    // The payslip's month is never set here: the field keeps its initial value, and the fixture's
    // today, 15 March 2025, makes that 2025-03. The lambda queries the database at each call, so
    // it follows the writes in between.
    const auto periods = [&] {
        return count_where(
            "SELECT COUNT(*) FROM PERIODES_PAIE_CHAUFFEURS WHERE mois = '2025-03' AND chauffeur_id = " +
            std::to_string(driver));
    };
    // Building the page and choosing the payslip must not open the month; only writing the
    // document may.
    ASSERT_EQ(periods(), 0);

    // A document that fails keeps nothing of what it opened.
    write([](db::Session& s) {
        // With the table renamed, a statement naming it fails, which makes the production of the
        // payslip fail on demand.
        s.exec("ALTER TABLE REGLEMENTS_CHAUFFEURS RENAME TO REGLEMENTS_CHAUFFEURS_X");
    });
    prompts.answer_file(path("failed"));
    documents_view(page).btn_pdf->click();
    ui::components::wait_for_background();
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    // The table gets its name back before the next clicks, since the two prints below need it.
    write([](db::Session& s) {
        s.exec("ALTER TABLE REGLEMENTS_CHAUFFEURS_X RENAME TO REGLEMENTS_CHAUFFEURS");
    });
    EXPECT_EQ(periods(), 0);
    EXPECT_FALSE(QFile::exists(path("failed.pdf")));

    // The same payslip is printed twice under two names: the first print opens the period and the
    // second must find it instead of adding another.
    for (const char* name : {"first", "second"}) {
        prompts.answer_file(path(name));
        documents_view(page).btn_pdf->click();
        ui::components::wait_for_background();
        EXPECT_EQ(head(path(name) + ".pdf", 4), QByteArray("%PDF"));
    }
    EXPECT_EQ(periods(), 1);
    const auto printed = journal(QStringLiteral("PERIODES_PAIE_CHAUFFEURS"));
    // Three clicks leave two entries, one for each print that succeeded; the failed attempt leaves
    // none. Both must carry the identifier of the single period.
    ASSERT_EQ(printed.size(), 2u);
    const QString period = QString::number(count_where(
        "SELECT id FROM PERIODES_PAIE_CHAUFFEURS WHERE chauffeur_id = " + std::to_string(driver)));
    for (const auto& r : printed) EXPECT_EQ(r.entite_id.value_or(QString()), period);
    // Printing opens the month without closing it: the status is still the open one after two
    // prints.
    EXPECT_EQ(
        read([](db::Session& s) {
            return *s.scalar<QString>("SELECT statut FROM PERIODES_PAIE_CHAUFFEURS WHERE mois = '2025-03'");
        }),
        QStringLiteral("OUVERTE"));
}

TEST_F(DocumentsPageTest, TheStudentFieldIsASearchThatSelectsByIdentifier) {
    // A second student beside the fixture's, created before the page is built, so that the list
    // offers a real choice.
    const Id omar = pupil(QStringLiteral("Bennani"), QStringLiteral("Omar"));
    auto ctx = context(every_permission());
    DocumentsPage page(ctx);
    ASSERT_TRUE(choose(page, "student_sheet"));
    auto* field = qobject_cast<QComboBox*>(documents_view(page).input("eleve_id"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isEditable());
    EXPECT_EQ(field->count(), 2);  // every active student, no "any" entry

    // Any part of a name, letter case aside, offers the students holding it.
    QCompleter* completer = field->completer();
    ASSERT_NE(completer, nullptr);
    // The text typed sits inside "Bennani" and starts no word, so a completer matching only from
    // the start would offer nothing.
    completer->setCompletionPrefix(QStringLiteral("ennan"));
    ASSERT_EQ(completer->completionCount(), 1);
    EXPECT_TRUE(completer->currentCompletion().contains(QStringLiteral("Bennani Omar")));

    // The student chosen is handed over by identifier.
    field->setCurrentIndex(field->findData(QVariant::fromValue<qlonglong>(omar)));
    auto values = page.values();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->at("eleve_id").toLongLong(), omar);
    // Going back to the other student shows that values() reads the field at each call and does
    // not keep its first answer.
    field->setCurrentIndex(field->findData(QVariant::fromValue<qlonglong>(eleve)));
    values = page.values();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->at("eleve_id").toLongLong(), eleve);

    // A typed text naming no student is no choice: the document is not written.
    field->setEditText(QStringLiteral("Benn"));
    EXPECT_FALSE(page.values());
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{i18n::tr("errors.field_required", {{"field", i18n::tr("nav.students")}})});
}

TEST_F(DocumentsPageTest, ARequiredListWithoutEntryStopsAtTheWarningNamingIt) {
    // Lists offer active students only, so this empties the field; it is done before the page is
    // built and the document chosen.
    write([&](db::Session& s) { s.exec("UPDATE ELEVES SET statut = 'INACTIF'"); });
    auto ctx = context(every_permission());
    DocumentsPage page(ctx);
    ASSERT_TRUE(choose(page, "student_sheet"));
    documents_view(page).btn_pdf->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              QStringList{i18n::tr("errors.field_required", {{"field", i18n::tr("nav.students")}})});
    // The parameters are checked before a path is asked for, so no file answer is queued and there
    // is no background work to wait for.
    EXPECT_EQ(prompts.count(PromptKind::SaveFile), 0);
}

TEST_F(DocumentsPageTest, TheButtonsFollowTheDocumentAndTheExportRight) {
    struct Case {
        bool exporter;
        const char* key;  // nullptr: the first category heading
        bool pdf, excel;
        const char* reason;  // why the export is disabled, said beside it; nullptr: enabled
    };
    // teachers_list has an export, so the right alone decides. receipts has none, so even an
    // exporter finds the button disabled, with another reason. A heading is no document and
    // disables both buttons.
    const std::vector<Case> cases{
        {true, "teachers_list", true, true, nullptr},
        {false, "teachers_list", true, false, "documents.excel_no_right"},
        {true, "receipts", true, false, "documents.excel_pdf_only"},
        {true, nullptr, false, false, "documents.choose_first"},
    };
    for (const auto& c : cases) {
        std::set<QString> perms = every_permission();
        if (!c.exporter) perms.erase(QStringLiteral("documents.exporter"));
        auto ctx = context(perms);
        DocumentsPage page(ctx);
        const auto view = documents_view(page);
        if (c.key)
            ASSERT_TRUE(choose(page, c.key));
        else
            view.tree->setCurrentItem(view.tree->topLevelItem(0));
        EXPECT_EQ(view.btn_pdf->isEnabled(), c.pdf) << (c.key ? c.key : "heading");
        EXPECT_EQ(view.btn_xl->isEnabled(), c.excel) << (c.key ? c.key : "heading");
        // An enabled export expects an empty text, so a reason left over from another state would
        // fail in the label as in the tooltip.
        const QString reason = c.reason ? i18n::tr(c.reason) : QString();
        EXPECT_EQ(view.xl_reason->text(), reason) << (c.key ? c.key : "heading");
        EXPECT_EQ(view.btn_xl->toolTip(), reason) << (c.key ? c.key : "heading");
        if (!c.key) {
            EXPECT_EQ(view.title->text(), i18n::tr("documents.choose"));
            EXPECT_EQ(view.form->rowCount(), 0);
        }
    }
}

TEST_F(DocumentsPageTest, OptionalFiltersLeftAtAnyAreHandedOverAsNone) {
    auto ctx = context(every_permission());
    DocumentsPage page(ctx);
    ASSERT_TRUE(choose(page, "students_list"));
    const auto values = page.values();
    ASSERT_TRUE(values);
    // The year plus the four optional filters. A filter left alone keeps its key and holds an
    // invalid QVariant, so at() finds it and "none" stays distinct from 0 or an empty text.
    ASSERT_EQ(values->size(), 5u);
    EXPECT_EQ(values->at("annee_id").toLongLong(), annee);
    for (const char* key : {"niveau_id", "matiere_id", "groupe_id", "quartier_id"}) {
        EXPECT_FALSE(values->at(key).isValid()) << key;
        // Reading the Qt property by name spares a cast to the field's widget class.
        EXPECT_EQ(documents_view(page).input(QString::fromLatin1(key))->property("currentText").toString(),
                  i18n::tr("documents.any"))
            << key;
    }
}

TEST(DocumentMonthRange, FromTheEarlierMonthToTheLaterBothIncluded) {
    // The bounds may come in either order: 2025-03 and 2025-01 give the same three months as the
    // reverse. From 2024-11 to 2025-02 the list passes from 2024-12 to 2025-01, and equal bounds
    // give one month.
    const std::vector<std::tuple<QString, QString, std::vector<QString>>> cases{
        {"2025-03", "2025-01", {"2025-01", "2025-02", "2025-03"}},
        {"2025-01", "2025-03", {"2025-01", "2025-02", "2025-03"}},
        {"2024-11", "2025-02", {"2024-11", "2024-12", "2025-01", "2025-02"}},
        {"2025-05", "2025-05", {"2025-05"}},
    };
    for (const auto& [a, b, months] : cases) EXPECT_EQ(ui::documents::month_range(a, b), months);
    // Month 13 is refused with an exception, not carried over into the next year.
    EXPECT_THROW(ui::documents::month_range("2025-13", "2025-01"), std::invalid_argument);
}

}  // namespace
}  // namespace darsova::testing
