// The drivers' alerts tab: today's alerts in the service's order under a summary styled by their
// presence, nothing read without the right to see sensitive driver data, names shown as typed,
// and the PDF written at a path that always ends in ".pdf".
#include <gtest/gtest.h>

#include <QFile>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/modules/transport/alerts_tab.h"
#include "fleet_support.h"
#include "support/actors.h"
#include "transport_view.h"

namespace darsova::testing::fleet_ui {
namespace {

using ui::transport::AlertsTab;

class AlertsTabTest : public FleetScreenTest {
  protected:
    // Reads the table through its export, so tests compare the cell texts and not the model's
    // internals. The first half of the pair is left aside.
    static std::vector<QStringList> shown(const AlertsTab& tab) {
        return alerts_view(tab).table->rows_for_export().second;
    }
    // A driver whose verified licence expired three days before today (01/10/2024), one without a
    // licence whose name holds markup, and an archived one without a licence (no alert).
    void two_alerts() {
        const Id late = driver(QStringLiteral("Bennani"));
        auto p = permit_data(QStringLiteral("P-77"));
        // From 28/09/2024 to 01/10/2024 is three days, which the table shows as "-3".
        p.expires = QDate(2024, 9, 28);
        p.verified_on = QDate(2024, 1, 1);
        permit(late, p);
        // No permit is stored for this driver, so the alert has no date, no day count and no
        // licence number to show: three empty cells.
        driver(QStringLiteral("<b>Ali</b>"));
        status(driver(QStringLiteral("Zeroual")), QStringLiteral("ARCHIVE"));
    }
};

TEST_F(AlertsTabTest, NoAlertShowsTheInformationStyleAndAnEmptyList) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    AlertsTab tab(ctx);
    tab.refresh();
    const auto view = alerts_view(tab);
    EXPECT_EQ(view.summary->text(), i18n::tr("transport.no_alert"));
    // The object name is what a style sheet can select on, so the same label changes from "Info"
    // to "Alert" when there is something to report.
    EXPECT_EQ(view.summary->objectName(), QStringLiteral("Info"));
    EXPECT_TRUE(shown(tab).empty());
    EXPECT_TRUE(prompts.calls().empty());
}

TEST_F(AlertsTabTest, AlertsInTheServiceOrderWithNamesShownAsTyped) {
    ScriptedPrompts prompts;
    two_alerts();
    auto ctx = context(every_permission());
    AlertsTab tab(ctx);
    tab.refresh();
    const auto rows = shown(tab);
    const auto view = alerts_view(tab);
    // Three drivers were created but two rows are expected: the archived one has no licence
    // either, yet raises no alert.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{i18n::tr("transport.alert_PERMIS_EXPIRE"), "Bennani Omar", "28/09/2024",
                                    "-3", "P-77"}));
    EXPECT_EQ(rows[1],
              (QStringList{i18n::tr("transport.alert_PERMIS_ABSENT"), "<b>Ali</b> Omar", "", "", ""}));
    EXPECT_EQ(view.summary->text(), i18n::tr("transport.alerts_summary", {{"n", 2}}));
    EXPECT_EQ(view.summary->objectName(), QStringLiteral("Alert"));
    // With plain text forced, the label never interprets markup that might reach it.
    EXPECT_EQ(view.summary->textFormat(), Qt::PlainText);
}

TEST_F(AlertsTabTest, WithoutSensitiveDataNothingIsReadAndNothingPrints) {
    ScriptedPrompts prompts;
    two_alerts();
    auto ctx = context(every_permission_but({"chauffeurs.donnees_sensibles"}));
    AlertsTab tab(ctx);
    // Only refresh() is counted, not the building of the tab. Zero statements means that the right
    // is checked before the database is touched, and not that rows are read and then hidden.
    const auto count = statements_counted([&] { tab.refresh(); });
    EXPECT_EQ(count.run, 0);
    const auto view = alerts_view(tab);
    EXPECT_EQ(view.summary->text(),
              i18n::tr("errors.permission_denied",
                       {{"permission", QStringLiteral("chauffeurs.donnees_sensibles")}}));
    EXPECT_TRUE(shown(tab).empty());
    EXPECT_FALSE(view.btn_print->isEnabled());

    // The second actor may see sensitive data but not documents: the list fills with both alerts
    // while printing stays disabled, so the two rights act independently.
    auto reader = context(every_permission_but({"documents.voir"}));
    AlertsTab seen(reader);
    seen.refresh();
    EXPECT_EQ(shown(seen).size(), 2u);
    EXPECT_FALSE(alerts_view(seen).btn_print->isEnabled());
}

TEST_F(AlertsTabTest, PrintWritesThePdfUnderAForcedSuffixAndOpensIt) {
    ScriptedPrompts prompts;
    two_alerts();
    auto ctx = context(every_permission());
    AlertsTab tab(ctx);
    tab.refresh();
    const auto view = alerts_view(tab);
    view.table->search()->setText(QStringLiteral("Bennani"));  // a filter does not narrow the document
    // No file name stands for a cancelled dialog: the click must then leave no print entry in the
    // audit log.
    prompts.answer_file(std::nullopt);
    view.btn_print->click();
    EXPECT_EQ(audit_rows("IMPRESSION", "CHAUFFEURS"), 0);

    // The suffix is added to what was typed and does not replace it: "alertes.bat" becomes
    // "alertes.bat.pdf", so no file with the typed ending is written.
    const QString typed = data_->path() + QStringLiteral("/alertes.bat");
    prompts.answer_file(typed);
    view.btn_print->click();
    // The document is written by a background task, so the file, the audit row and the opening can
    // only be checked once it has finished.
    ui::components::wait_for_background();
    const auto asked = prompts.calls(PromptKind::SaveFile);
    // The first request is the cancelled one, the second the accepted one; hence index 1 below.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].text.endsWith(QStringLiteral("alertes_chauffeurs.pdf")))
        << asked[1].text.toStdString();
    EXPECT_TRUE(asked[1].extra.contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".pdf")));
    EXPECT_FALSE(QFile::exists(typed));
    // One row in all, although the button was clicked twice: only the completed print is recorded.
    EXPECT_EQ(audit_rows("IMPRESSION", "CHAUFFEURS"), 1);
    const auto opened = prompts.calls(PromptKind::OpenUrl);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].text.endsWith(QStringLiteral("alertes.bat.pdf")));
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0);
}

}  // namespace
}  // namespace darsova::testing::fleet_ui
