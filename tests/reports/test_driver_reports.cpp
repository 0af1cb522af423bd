// The driver sheet and the driver alerts documents read back from their PDF: blocks in order,
// empty licence and contracts, the refusal, the journal record, and the alerts in their order.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "darsova/i18n/translation.h"
#include "darsova/reports/driver_reports.h"
#include "report_support.h"
#include "services/test_driver_fixture.h"

namespace darsova::testing::drivers {
namespace {

using reports::driver_reports::alerts_pdf;
using reports::driver_reports::driver_sheet_pdf;

// Each helper prints inside a write transaction and reads the PDF back only after that transaction
// has ended, so a test sees the finished file together with its committed journal record.
class DriverReportsTest : public DriverTest {
  protected:
    void SetUp() override {
        // Qt needs a GUI application object before fonts can be used to draw text.
        ensure_gui();
        DriverTest::SetUp();
    }
    void TearDown() override {
        // The language outlives a single test, and the texts expected here are French.
        i18n::set_language("fr");
        DriverTest::TearDown();
    }
    // Returns the text of the printed sheet; the print call must hand back the very path it was
    // given.
    QString sheet(Id driver_id, const QString& name = "fiche.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return driver_sheet_pdf(s, driver_id, file, actor); }), file);
        return pdf_text(file);
    }
    QString alerts(const QString& name = "alertes.pdf") {
        const QString file = dir_.filePath(name);
        EXPECT_EQ(write([&](db::Session& s) { return alerts_pdf(s, file, actor); }), file);
        return pdf_text(file);
    }
    // The newest CHAUFFEURS record. Something must have been journalled first, since back() has no
    // meaning on an empty list.
    models::JournalAudit last_record() { return journal("CHAUFFEURS").back(); }

    // Today is 5 March 2026 for every test, which keeps the day counts in the alerts constant.
    // Being a member, the clock is set before SetUp runs.
    clock::FixedClock clock_{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    QTemporaryDir dir_;
};

TEST_F(DriverReportsTest, SheetPrintsIdentityLicenceAndContractsInOrder) {
    auto d = data("Tazi", "JK998877");
    d.date_naissance = QDate(1980, 4, 7);
    d.contact_urgence = "Fatima 0600";
    const Id id = write([&](db::Session& s) { return ds::save_driver(s, actor, d).id; });
    // The categories are given as D then B, and the sheet is expected to list them as "B, D".
    auto p = permit_data("PC-42", {category("D"), category("B")});
    p.issued = QDate(2015, 1, 2);
    p.expires = QDate(2027, 1, 2);
    p.authority = "Rabat";
    p.verified_on = QDate(2026, 1, 9);
    permit(id, p);
    // The contracts are saved out of date order (2024, 2026, 2025), while the sheet must list them
    // by start date: REF-A, REF-B, REF-C.
    const Id main = contract(id, QDate(2024, 9, 1), std::nullopt, "CDI", std::nullopt, "REF-A");
    contract(id, QDate(2026, 1, 1), QDate(2026, 6, 30), "CDD", main, "REF-C");
    contract(id, QDate(2025, 1, 1), std::nullopt, "AUTRE", main, "REF-B");

    const QString text = sheet(id);
    expect_in_order(text, {"Fiche chau" /* "ff" comes out as a ligature */, "CH-0001", "Tazi Omar",
                           "JK998877", "07/04/1980", "Fatima 0600", "PC-42", "B, D", "02/01/2015",
                           "02/01/2027", "Rabat", "09/01/2026", "REF-A", "01/09/2024", "REF-B", "01/01/2025",
                           "REF-C", "01/01/2026", "30/06/2026"});
    const auto record = last_record();
    EXPECT_EQ(record.action, "IMPRESSION");
    EXPECT_EQ(record.entite_id, QString::number(id));
    EXPECT_EQ(record.details, R"({"document": "fiche"})");
}

TEST_F(DriverReportsTest, SheetWithoutLicenceNorContractShowsDashes) {
    const Id id = driver();
    const QString text = sheet(id);
    // The count is exact, so a dash printed for another empty field would fail the test too.
    EXPECT_EQ(text.count(QStringLiteral("\u2014")), 2)
        << text.toStdString();  // licence number, contracts row
}

TEST_F(DriverReportsTest, RefusalsWriteNoFileAndNoRecord) {
    const Id id = driver();
    // This actor may view and manage drivers and see documents, but lacks the sensitive data
    // permission that the refusal must name.
    const auto plain = actor_with({"chauffeurs.voir", "chauffeurs.gerer", "documents.voir"});
    const QString file = dir_.filePath("refused.pdf");
    EXPECT_EQ(business_error([&] { write([&](db::Session& s) { driver_sheet_pdf(s, id, file, plain); }); })
                  .param("permission")
                  .text(),
              "chauffeurs.donnees_sensibles");
    EXPECT_EQ(business_error([&] { write([&](db::Session& s) { alerts_pdf(s, file, plain); }); }).key(),
              "errors.permission_denied");
    // The full actor is used here, so the missing driver is the reason for the refusal and not a
    // permission.
    EXPECT_EQ(
        business_error([&] { write([&](db::Session& s) { driver_sheet_pdf(s, 999, file, actor); }); }).key(),
        "errors.not_found");
    EXPECT_FALSE(QFileInfo::exists(file));
    // The one record comes from driver() itself; a refused print adds none.
    EXPECT_EQ(actions("CHAUFFEURS"), std::vector<QString>{"CREATION"});
}

TEST_F(DriverReportsTest, AlertsPrintInTheirOrderOrSayThereIsNone) {
    // Printed before any driver exists, so the list is empty, yet the print is still journalled.
    EXPECT_TRUE(alerts("none.pdf").contains("Aucune alerte."));
    const auto record = last_record();
    EXPECT_EQ(record.action, "IMPRESSION");
    // The alerts concern no single driver, so the record names no entity.
    EXPECT_FALSE(record.entite_id.has_value());
    EXPECT_EQ(record.details, R"({"document": "alertes"})");

    const Id late = driver("Late");
    auto p = permit_data("L-1");
    p.verified_on = QDate(2026, 1, 1);
    // From 28 February to 5 March 2026 is 5 days, printed as -5 because the expiry has passed.
    p.expires = QDate(2026, 2, 28);  // 5 days ago
    permit(late, p);
    driver("Nolicence");
    const QString text = alerts();
    expect_in_order(text,
                    {"Permis expiré", "Late Omar", "28/02/2026", "-5", "Aucun permis", "Nolicence Omar"});
}

}  // namespace
}  // namespace darsova::testing::drivers
