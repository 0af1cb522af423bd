// Expense categories: the stored form of a code, duplicates, the locked pay categories, labels
// and the audit record.
#include <algorithm>

#include "test_expense_fixture.h"

namespace darsova::testing::expenses {
namespace {

// Checks how expense categories are normalised, refused, locked, listed and audited by the service
// (es::). Successful saves go through the save_category helper and are read back with
// category_row, while refusals call the service directly inside refusal(). Passing an id turns a
// save into an update of that row. The tests rely on seeded categories such as LOYER and
// COTISATIONS, so a change to the seed affects the codes and list sizes expected here.
class ExpenseCategoryTest : public ExpenseTest {};

TEST_F(ExpenseCategoryTest, CodeIsStoredInItsNormalForm) {
    // Spaces, hyphens, dots and apostrophes are dropped, underscores stay, and letters go to upper
    // case in any script that has it. A code can grow: "ß" becomes "SS", so six typed characters
    // are stored as seven.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {" eau-élec 2 ", "EAUÉLEC2"},       {"frais_bancaires", "FRAIS_BANCAIRES"},
        {"l'huile.moteur", "LHUILEMOTEUR"}, {"صيانة عامة", "صيانةعامة"},
        {"stra\u00dfe", "STRASSE"},         {"Cafe\u0301", "CAFÉ"}};  // a decomposed accent is kept, composed
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto saved = save_category(QString::fromUtf8(c.typed), "Libellé");
        EXPECT_EQ(saved.code, QString::fromUtf8(c.stored));
        // The row is read again because the returned object alone would not prove that the normal
        // form reached the table.
        EXPECT_EQ(category_row(saved.id).code, QString::fromUtf8(c.stored));
        EXPECT_FALSE(saved.systeme);
    }
}

TEST_F(ExpenseCategoryTest, CodeWithNothingLeftIsRefused) {
    // Each of these is made only of characters that normalisation removes. The required check must
    // therefore look at the result, since "--" is not blank as typed.
    for (const char* typed : {"", "   ", "- . '", "--"}) {
        SCOPED_TRACE(typed);
        const auto e = refusal([&](db::Session& s) { es::save_category(s, actor, typed, "Libellé", ""); });
        EXPECT_EQ(e.key(), "errors.field_required");
        EXPECT_EQ(e.param("field").text(), "code");
    }
    EXPECT_EQ(read([](db::Session& s) {
                  return *s.scalar<long long>("SELECT COUNT(*) FROM \"CATEGORIES_DEPENSES\" WHERE code = ''");
              }),
              0);
}

TEST_F(ExpenseCategoryTest, DuplicateCodeIsRefusedButOwnCodeIsNot) {
    // The seed already holds LOYER, and the typed "loyer" meets it after normalisation.
    const auto e = refusal([&](db::Session& s) { es::save_category(s, actor, "loyer", "Loyer bis", ""); });
    EXPECT_EQ(e.key(), "errors.duplicate");
    EXPECT_EQ(e.param("value").text(), "LOYER");

    const Id loyer = category("LOYER");
    // The same code with the row's own id passes, because a category is not a duplicate of itself.
    const auto relabelled = save_category("loyer", "Loyer du local", "", true, loyer);
    EXPECT_EQ(relabelled.id, loyer);
    EXPECT_EQ(category_row(loyer).libelle_fr, "Loyer du local");
}

TEST_F(ExpenseCategoryTest, PayCategoriesKeepTheirCodeAndStayActive) {
    // Locked by their code too: the seed never touches rows that an earlier start stored without
    // the system flag.
    write([](db::Session& s) { s.exec("UPDATE \"CATEGORIES_DEPENSES\" SET systeme = 0"); });
    for (const char* code :
         {"REM_ENSEIGNANTS", "SAL_CHAUFFEURS", "COTISATIONS", "SAL_SECURITE", "SAL_NETTOYAGE", "SAL_ADMIN"}) {
        SCOPED_TRACE(code);
        const Id id = category(code);
        const auto before = category_row(id);
        // Only the code differs from the stored row here, and only the active flag in the next
        // attempt, so each refusal has a single cause.
        const auto renamed = refusal([&](db::Session& s) {
            es::save_category(s, actor, "DIVERS_X", before.libelle_fr, "", true, id);
        });
        EXPECT_EQ(renamed.key(), "errors.system_category_locked");
        const auto deactivated = refusal(
            [&](db::Session& s) { es::save_category(s, actor, code, before.libelle_fr, "", false, id); });
        EXPECT_EQ(deactivated.key(), "errors.system_category_locked");
        // Labels may change.
        save_category(code, "Nouveau libellé", "تسمية", true, id);
        const auto after = category_row(id);
        EXPECT_EQ(after.code, code);
        EXPECT_TRUE(after.actif);
        EXPECT_EQ(after.libelle_fr, "Nouveau libellé");
    }
}

TEST_F(ExpenseCategoryTest, RenamingALockedCategoryOntoAnotherCodeIsADuplicateFirst) {
    // Two refusals apply: LOYER is taken and COTISATIONS is locked. The duplicate is reported, so
    // that check runs first; a free code such as DIVERS_X above gets as far as the lock.
    const auto e = refusal([&](db::Session& s) {
        es::save_category(s, actor, "LOYER", "Cotisations", "", true, category("COTISATIONS"));
    });
    EXPECT_EQ(e.key(), "errors.duplicate");
}

TEST_F(ExpenseCategoryTest, OrdinaryCategoryMayChangeCodeAndBeDeactivated) {
    const Id id = category("FOURNITURES");
    // Code, label and active flag change in a single save, which a locked category would refuse.
    save_category("bureau", "Fournitures de bureau", "", false, id);
    const auto c = category_row(id);
    EXPECT_EQ(c.code, "BUREAU");
    EXPECT_FALSE(c.actif);
    save_category("BUREAU", "Fournitures de bureau", "", true, id);
    EXPECT_TRUE(category_row(id).actif);
}

TEST_F(ExpenseCategoryTest, LabelsAreTrimmedAndArabicFallsBackToFrench) {
    // The Arabic label holds only spaces, so it takes the French one after trimming.
    const auto c = save_category("ASSURANCE", "  Assurance  ", "   ");
    EXPECT_EQ(c.libelle_fr, "Assurance");
    EXPECT_EQ(c.libelle_ar, "Assurance");
    // The fallback works one way: an Arabic label does not stand in for a blank French one.
    const auto e = refusal([&](db::Session& s) { es::save_category(s, actor, "AUTRE_X", "  ", "عربي"); });
    EXPECT_EQ(e.key(), "errors.field_required");
    EXPECT_EQ(e.param("field").text(), "libelle_fr");
}

TEST_F(ExpenseCategoryTest, EachSaveIsAuditedWithCodeAndState) {
    const Id id = save_category("ASSURANCE", "Assurance").id;
    save_category("ASSURANCE", "Assurance", "", false, id);
    // Read before the next save, which would put a newer entry of the same action in its place.
    const auto off = last_audit("CATEGORIE_DEPENSE");
    EXPECT_EQ(off.entite, "CATEGORIES_DEPENSES");
    EXPECT_EQ(off.entite_id, QString::number(id));
    // The details are compared as exact text, so key order and spacing are part of what is
    // checked.
    EXPECT_EQ(off.details, R"({"code": "ASSURANCE", "actif": false})");
    save_category("ASSURANCE", "Assurance", "", true, id);
    EXPECT_EQ(last_audit("CATEGORIE_DEPENSE").details, R"({"code": "ASSURANCE", "actif": true})");
}

TEST_F(ExpenseCategoryTest, ListsKeepWhatEachCallerOffers) {
    save_category("ZZ_ANCIENNE", "Ancienne", "", false);
    save_category("AA_ACHATS", "Achats", "");
    const auto codes = [&](bool manual_only, bool active_only) {
        std::vector<QString> out;
        QString previous;
        for (const auto& c :
             read([&](db::Session& s) { return es::list_categories(s, manual_only, active_only); })) {
            // Labels are compared as UTF-8 bytes, so an accented capital such as É sorts after Z.
            // The empty starting value lets the first label pass.
            EXPECT_LE(previous.toUtf8(), c.libelle_fr.toUtf8()) << "by French label";
            previous = c.libelle_fr;
            out.push_back(c.code);
        }
        return out;
    };
    const auto has = [](const std::vector<QString>& v, const char* code) {
        return std::find(v.begin(), v.end(), QString(code)) != v.end();
    };
    // The first size, 16, is 14 seeded categories plus the two added above. Active only drops
    // ZZ_ANCIENNE, giving 15. Manual only drops five pay categories, giving 11, or 10 with both
    // filters.
    const struct {
        bool manual_only, active_only;
        std::size_t size;
        bool inactive, pay;
    } cases[] = {{false, false, 16, true, true},
                 {false, true, 15, false, true},
                 {true, true, 10, false, false},
                 {true, false, 11, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto v = codes(c.manual_only, c.active_only);
        EXPECT_EQ(v.size(), c.size);
        EXPECT_EQ(has(v, "ZZ_ANCIENNE"), c.inactive);
        EXPECT_EQ(has(v, "SAL_SECURITE"), c.pay);
        EXPECT_EQ(has(v, "REM_ENSEIGNANTS"), c.pay);
        // COTISATIONS stays in the manual lists although its code is locked: being locked and
        // being hidden from manual entry are separate rules.
        EXPECT_TRUE(has(v, "COTISATIONS"));
        EXPECT_TRUE(has(v, "AA_ACHATS"));
    }
}

TEST_F(ExpenseCategoryTest, WritersDemandTheirPermission) {
    actor = actor_with({"depenses.voir", "depenses.annuler"});
    // Blank code and label would be refused as well, so getting the permission error shows that
    // rights are checked before the input.
    const auto e = refusal([&](db::Session& s) { es::save_category(s, actor, "", "", ""); });
    EXPECT_EQ(e.key(), "errors.permission_denied");
    EXPECT_EQ(e.param("permission").text(), "depenses.gerer");
}

}  // namespace
}  // namespace darsova::testing::expenses
