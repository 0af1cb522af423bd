// Committing an import: accepted lines saved in order through the student service, known parents
// linked without being rewritten, and a preview that the commit never contradicts.
#include <gtest/gtest.h>

#include "darsova/foundation/clock.h"
#include "test_import_fixture.h"

namespace darsova::testing::students {
namespace {

// Each test passes a small CSV through preview(), hands the resulting rows to the commit, then
// checks the result, the stored records or the refusal raised. The rows carry the preview's
// verdict with them, so a refused line may stay in the list and is skipped by the commit. Failures
// are checked for what they leave behind as well as for their key, because an import is kept whole
// or not at all. The clock is fixed so that checks on dates do not depend on the day of the run.
class ImportCommitTest : public ImportTest {
  protected:
    // Ordered by id so that tests can index the links in the order they were created.
    std::vector<models::EleveParent> links() {
        return read([](db::Session& s) { return db::select<models::EleveParent>(s, "ORDER BY id"); });
    }
    clock::FixedClock clock_{QDateTime(QDate(2025, 6, 20), QTime(10, 0))};
};

TEST_F(ImportCommitTest, AcceptedLinesAreSavedInFileOrder) {
    const Id agdal = district("Agdal", "");
    // Bennani's line has no first name and is refused, which leaves two students out of three
    // lines. The spaces around the address are there to be trimmed.
    const auto rows =
        preview(csv("nom;prenom;sexe;naissance;telephone;adresse;ecole;quartier;transport\n"
                    "Alaoui;Sara;F;03/05/2010;0600000001; 12 rue X ;École A;Agdal;oui\n"
                    "Bennani;;M;;;;;;\n"
                    "Chraibi;Omar;M;;;;;;\n"));
    const auto result = commit(rows);
    EXPECT_EQ(result.students, 2);
    ASSERT_EQ(result.student_ids.size(), 2u);
    const auto sara = row<models::Eleve>(result.student_ids[0]);
    EXPECT_EQ(sara.code, "EL-000001");
    EXPECT_EQ(sara.nom_complet(), "Alaoui Sara");
    EXPECT_EQ(sara.sexe, "F");
    // The day comes first in the file: 03/05/2010 is 3 May, not 5 March.
    EXPECT_EQ(sara.date_naissance, QDate(2010, 5, 3));
    EXPECT_EQ(sara.telephone, QString("0600000001"));
    EXPECT_EQ(sara.adresse, QString("12 rue X"));
    EXPECT_EQ(sara.etablissement_origine, QString("École A"));
    EXPECT_EQ(sara.quartier_id, agdal);
    EXPECT_TRUE(sara.beneficie_transport);
    EXPECT_EQ(sara.statut, "ACTIF");
    const auto omar = row<models::Eleve>(result.student_ids[1]);
    // The refused line between the two students uses up no code, so Omar follows Sara directly.
    EXPECT_EQ(omar.code, "EL-000002");
    // Blank cells are stored as null, not as empty text or an invalid date.
    EXPECT_EQ(omar.date_naissance, std::nullopt);
    EXPECT_EQ(omar.adresse, std::nullopt);
}

TEST_F(ImportCommitTest, AParentOnFileIsLinkedButNeverRewritten) {
    const Id known = create_parent(parent("Alaoui", "Karim", "0611111111", "AB123"));
    const auto before = row<models::Parent>(known);
    // The file names the same CIN with another name and another reminder number.
    const auto rows =
        preview(csv("nom;prenom;sexe;cin_parent;nom_parent;prenom_parent;telephone_parent;lien\n"
                    "Alaoui;Sara;F;ab 123;Intrus;Faux;0699999999;mère\n"));
    // "ab 123" has to match the stored AB123, so case and spaces do not count when a CIN is
    // compared.
    ASSERT_TRUE(rows.at(0).ok());
    const auto result = commit(rows);
    EXPECT_EQ(result.parents_created, 0);
    const auto after = row<models::Parent>(known);
    EXPECT_EQ(after.nom, before.nom);
    EXPECT_EQ(after.prenom, before.prenom);
    EXPECT_EQ(after.telephone, QString("0611111111"));
    EXPECT_EQ(after.updated_at, before.updated_at);
    const auto all = links();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].parent_id, known);
    EXPECT_EQ(all[0].eleve_id, result.student_ids.at(0));
    EXPECT_EQ(all[0].type_relation, "MERE");
    // The file has no column for these two flags; the student's one parent gets both.
    EXPECT_TRUE(all[0].responsable_financier);
    EXPECT_TRUE(all[0].contact_principal);
    EXPECT_EQ(journal("PARENTS").size(), 1u);  // its own creation only
}

TEST_F(ImportCommitTest, TwoLinesWithOneNewCinShareOneParent) {
    // The second line gives only the CIN, in another case and spacing. It is accepted because the
    // line before it describes the parent in full.
    const auto rows =
        preview(csv("nom;prenom;sexe;cin;nom_parent;prenom_parent;tel_parent\n"
                    "Alaoui;Sara;F;CD456;Alaoui;Karim;0611111111\n"
                    "Alaoui;Omar;M;cd 456;;;\n"));
    const auto result = commit(rows);
    EXPECT_EQ(result.students, 2);
    EXPECT_EQ(result.parents_created, 1);
    const auto all = links();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].parent_id, all[1].parent_id);
    const auto p = row<models::Parent>(all[0].parent_id);
    EXPECT_EQ(p.cin, QString("CD456"));
    EXPECT_EQ(p.telephone, QString("0611111111"));
}

// Lines made to trip every rule: the preview accepts some and refuses the others, and the commit
// then saves exactly the accepted ones without meeting any refusal.
TEST_F(ImportCommitTest, TheCommitNeverMeetsARefusalThePreviewDidNotShow) {
    district("Agdal", "أكدال");
    create_parent(parent("Alaoui", "Karim", "0611111111", "AB123"));
    const auto rows =
        preview(csv("nom;prenom;sexe;naissance;quartier;transport;cin;nom_parent;prenom_parent;"
                    "tel_parent;lien\n"
                    "A;Sara;F;;;;AB123;;;;\n"
                    "B;Omar;M;;;;CD456;;;;\n"
                    "C;Lina;F;;;;CD456;Bennani;;0622222222;\n"
                    "D;Adam;M;;;;CD456;Bennani;Said;;\n"
                    "E;Rim;F;;;;CD456;Bennani;Said;0622222222;Maman\n"
                    "F;Nora;F;;;;CD456;Bennani;Said;0622222222;Mère\n"
                    "G;Ali;M;;;;cd456;;;;tuteur\n"
                    "H;Anas;M;;Agdal;oui; ; ; ; ;\n"
                    "I;Hiba;F;01/01/2030;;;;;;;\n"
                    "J;Yara;X;;;;;;;;\n"
                    "K;Ziad;M;;Hay;1;;;;;\n"));
    const auto counts = imp::count_rows(rows);
    EXPECT_EQ(counts.valid, 4);  // A, F, G and H
    const auto result = commit(rows);
    EXPECT_EQ(result.students, counts.valid);
    // F creates the parent that G shares; A links the one on file and H has none.
    EXPECT_EQ(result.parents_created, 1);
    EXPECT_EQ(count("ELEVES"), 4);
}

TEST_F(ImportCommitTest, CommitDemandsTheRightEvenWithNothingToSave) {
    // The only line lacks a first name, so the commit has no student to save.
    const auto rows = preview(csv("nom;prenom;sexe\nAlaoui;;F\n"));
    EXPECT_EQ(commit(rows).students, 0);
    // Both parent rights are held but not the one to create students, so the refusal cannot come
    // from a parent. It has to be raised before the rows are looked at, since none would reach the
    // student service.
    const auto reader = actor_with({"parents.creer", "parents.modifier"});
    const auto e =
        business_error([&] { write([&](db::Session& s) { imp::commit_students(s, reader, rows); }); });
    EXPECT_EQ(e.key(), "errors.permission_denied");
}

TEST_F(ImportCommitTest, ARefusalOfTheStudentServiceNamesItsLineAndKeepsNothing) {
    const auto rows =
        preview(csv("nom;prenom;sexe\n"
                    "Alaoui;Sara;F\n"
                    "\n"
                    "Bennani;Omar;M\n"));
    // The line no longer passes the student service by the time of the commit.
    auto changed = rows;
    // Only the data changes: the row keeps the verdict of the preview, so the commit still tries
    // to save it.
    changed[1].data.prenom.clear();
    const auto e = business_error([&] { commit(changed); });
    EXPECT_EQ(e.key(), "errors.import_line_failed");
    const auto params = param_texts(e);
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(params[0], (std::pair<QString, QString>{"line", "3"}));
    // Sara's line is valid and comes first, so a count of zero shows that her record is undone
    // too.
    EXPECT_EQ(count("ELEVES"), 0);
}

// A missing right is the refusal it is everywhere else, naming the permission, not a fault of
// the line that met it; nothing is kept.
TEST_F(ImportCommitTest, AMissingPermissionIsRefusedAsSuchAndKeepsNothing) {
    // Read without an actor; committed by a user who may not create parents.
    const auto rows =
        preview(csv("nom;prenom;sexe;cin;nom_parent;prenom_parent;tel_parent\n"
                    "Alaoui;Sara;F;;;;\n"
                    "\n"
                    "Bennani;Omar;M;CD456;Bennani;Said;0622222222\n"));
    // The one right left out, parents.creer, is needed by Bennani's line alone, for its new
    // parent. Sara's line has no parent and would pass by itself.
    const auto clerk = actor_with({"eleves.creer", "parents.modifier"});
    const auto e =
        business_error([&] { write([&](db::Session& s) { imp::commit_students(s, clerk, rows); }); });
    EXPECT_EQ(e.key(), "errors.permission_denied");
    // The whole list is compared, so a line number added to the refusal would fail here.
    EXPECT_EQ(param_texts(e), (std::vector<std::pair<QString, QString>>{{"permission", "parents.creer"}}));
    EXPECT_EQ(count("ELEVES"), 0);
    EXPECT_EQ(count("PARENTS"), 0);
}

TEST_F(ImportCommitTest, LegacyFilesImportWithTheirLettersIntact) {
    // "Élodie;ÇA" in Windows-1252, "العلوي;محمد" in Windows-1256.
    const auto french = preview(file("ouest.csv", QByteArray("nom;prenom;sexe\n\xC9lodie;\xC7"
                                                             "A;F\n")));
    // The byte C7 is Ç in the first file and an alef in this one. The test names no encoding, so
    // the reader has to tell them apart from the file itself.
    const auto arabic = preview(
        file("arabe.csv", QByteArray("nom;prenom;sexe\n\xC7\xE1\xDA\xE1\xE6\xED;\xE3\xCD\xE3\xCF;M\n")));
    const Id elodie = commit(french).student_ids.at(0);
    const Id mohamed = commit(arabic).student_ids.at(0);
    EXPECT_EQ(row<models::Eleve>(elodie).nom_complet(), QStringLiteral("Élodie ÇA"));
    EXPECT_EQ(row<models::Eleve>(mohamed).nom_complet(), QStringLiteral("العلوي محمد"));
}

}  // namespace
}  // namespace darsova::testing::students
