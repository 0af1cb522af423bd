// The attendance sheet read back from its PDF: the occurrence's identity (its own teacher, the
// weekday and date, the hours), the roll call as saved with blank cells where nothing is saved,
// the empty group, the journal record and the refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "darsova/i18n/translation.h"
#include "darsova/reports/pedagogy_reports.h"
#include "report_support.h"
#include "services/test_attendance_fixture.h"

namespace darsova {
namespace {

using reports::pedagogy_reports::attendance_sheet_pdf;
using testing::Id;

class AttendanceSheetTest : public testing::AttendanceTest {
  protected:
    void SetUp() override {
        testing::ensure_gui();
        AttendanceTest::SetUp();
        printer = actor_with({"documents.voir"});
    }
    QString print(Id occ, const services::Actor* by = nullptr) {
        const QString file = dir_.filePath(QStringLiteral("feuille_%1.pdf").arg(++prints_));
        EXPECT_EQ(
            write([&](db::Session& s) { return attendance_sheet_pdf(s, occ, file, by ? *by : printer); }),
            file);
        last_file = file;
        return testing::pdf_text(file).simplified();
    }
    // The table of the last print: its header line, its rows and the signature line that follows.
    QStringList table() const {
        const QStringList all = testing::pdf_lines(last_file);
        const auto from = all.indexOf(QStringLiteral("# Code Élèves Statut Remarque"));
        if (from < 0) return all;
        QStringList out;
        for (auto i = from; i < all.size(); ++i) {
            out << all[i];
            if (all[i].startsWith(QStringLiteral("Signature"))) break;
        }
        return out;
    }
    services::Actor printer;
    QString last_file;
    QTemporaryDir dir_;
    int prints_ = 0;
};

TEST_F(AttendanceSheetTest, IdentityOfAReplacedWednesdayOccurrence) {
    // A Wednesday 9 October 2024 (a past day: only a session that took place is replaced) from
    // 08:30 to 10:00, given by a replacement teacher.
    write([&](db::Session& s) {
        auto se = db::get<models::Seance>(s, slot);
        se.jour = 3;
        se.heure_debut = QTime(8, 30);
        se.heure_fin = QTime(10, 0);
        db::update(s, se);
    });
    const Id occ = occurrence(QDate(2024, 10, 9)).id;
    const Id substitute = teacher("Remplaçant");
    write(
        [&](db::Session& s) { testing::att::set_occurrence_status(s, full, occ, "REMPLACEE", substitute); });
    const QString text = print(occ);
    testing::expect_in_order(
        text, {"Feuille de présence", "Groupe", row<models::GroupeScolaire>(grp).nom_affiche, "Niveau",
               "Niveau 1AC", "Enseignant", "Remplaçant Ilan", "Salle", "Salle 1", "Date",
               "Mercredi 09/10/2024", "Emploi du temps", "08:30-10:00"});
    EXPECT_FALSE(text.contains("kéltis"));
}

TEST_F(AttendanceSheetTest, SavedMarksShowAndUnsavedCellsStayBlank) {
    const Id a = enrol_named(grp, "Alami", "Adam");
    const Id b = enrol_named(grp, "Bennani", "Sara");
    const Id gone = enrol_named(grp, "Zerhouni", "Ali");
    const Id occ = occurrence().id;

    // Before any roll call: numbers, codes and names only.
    print(occ);
    EXPECT_EQ(table(), (QStringList{"# Code Élèves Statut Remarque", "1 EL-000001 Alami Adam",
                                    "2 EL-000002 Bennani Sara", "3 EL-000003 Zerhouni Ali",
                                    "Signature de l’enseignant : ____________________"}));

    save(occ, {{a, {"ABSENT", "malade"}}, {b, {"RETARD", std::nullopt}}, {gone, {"JUSTIFIE", std::nullopt}}});
    // Enrolled since the roll call: a blank status among saved ones. No longer counting: not listed.
    enrol_named(grp, "Chraibi", "Nora", QDate(2024, 9, 10));
    write([&](db::Session& s) {
        auto ig = db::get<models::InscriptionGroupe>(s, gone);
        ig.statut = QStringLiteral("ANNULEE");
        db::update(s, ig);
    });
    print(occ);
    EXPECT_EQ(table(), (QStringList{"# Code Élèves Statut Remarque", "1 EL-000001 Alami Adam Absent malade",
                                    "2 EL-000002 Bennani Sara En retard", "3 EL-000004 Chraibi Nora",
                                    "Signature de l’enseignant : ____________________"}));

    const auto records = read([&](db::Session& s) {
        return db::select<models::JournalAudit>(s, " WHERE action = 'IMPRESSION' ORDER BY id");
    });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].entite, "SEANCES_REALISEES");
    EXPECT_EQ(records[0].entite_id, QString::number(occ));
    EXPECT_EQ(records[0].details, R"({"document": "feuille_presence"})");
}

TEST_F(AttendanceSheetTest, EmptyGroupPrintsADashRow) {
    print(occurrence().id);
    EXPECT_EQ(table(), (QStringList{"# Code Élèves Statut Remarque", "—",
                                    "Signature de l’enseignant : ____________________"}));
}

TEST_F(AttendanceSheetTest, RefusalsLeaveNoFileAndNoRecord) {
    const Id occ = occurrence().id;
    const auto clerk = actor_with({"presences.voir"});
    const QString file = dir_.filePath("refused.pdf");
    const auto e = testing::business_error(
        [&] { write([&](db::Session& s) { attendance_sheet_pdf(s, occ, file, clerk); }); });
    EXPECT_EQ(e.key(), "errors.permission_denied");
    EXPECT_ANY_THROW(write([&](db::Session& s) { attendance_sheet_pdf(s, 99999, file, printer); }));
    // A place that cannot be written: the failure reaches the caller and nothing is journalled.
    EXPECT_ANY_THROW(write(
        [&](db::Session& s) { attendance_sheet_pdf(s, occ, dir_.filePath("missing/dir/x.pdf"), printer); }));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(journal("SEANCES_REALISEES").empty());
}

}  // namespace
}  // namespace darsova
