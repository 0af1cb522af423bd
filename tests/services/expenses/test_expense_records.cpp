// Expenses: what is accepted and stored, the refusals in their order, edits, cancellation and the
// audit records.
#include <functional>

#include "test_expense_fixture.h"

namespace darsova::testing::expenses {
namespace {

// Drives the expense service through the fixture: a test builds an expense with data(), saves,
// edits or cancels it as the current actor, then reads the row back with stored() or catches the
// error with refusal(). Refusals are compared by error key, not by message text, and several tests
// count the rows of DEPENSES afterwards to show that a refused write left nothing behind. The
// actor is shared state, so a test that replaces it changes who makes the calls that follow.
class ExpenseRecordTest : public ExpenseTest {};

// The five pay categories are refused for a hand-entered expense, and the refusal has its own key,
// so it can't be confused with an unknown or inactive category.
TEST_F(ExpenseRecordTest, PayCategoriesAreRefusedOthersAccepted) {
    const struct {
        const char* code;
        bool accepted;
    } cases[] = {{"REM_ENSEIGNANTS", false},
                 {"SAL_CHAUFFEURS", false},
                 {"SAL_SECURITE", false},
                 {"SAL_NETTOYAGE", false},
                 {"SAL_ADMIN", false},
                 {"COTISATIONS", true},
                 {"LOYER", true},
                 {"AUTRES", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Id cat = category(c.code);
        if (c.accepted) {
            EXPECT_EQ(stored(save(data(cat)).id).categorie_id, cat);
        } else {
            const auto e = refusal([&](db::Session& s) { es::save_expense(s, actor, data(cat)); });
            EXPECT_EQ(e.key(), "errors.payroll_category_reserved");
        }
    }
    // The three accepted codes added one row each and the five refused ones added none.
    EXPECT_EQ(count("DEPENSES"), 3);
}

// A comma is the decimal mark and a space may group thousands. Rounding to the cent comes before
// the test for a positive amount: "0,005" becomes 0.01 and is accepted, while "0" is refused. Text
// that is no number has a different key from a number that is too small.
TEST_F(ExpenseRecordTest, AmountsAreReadToTheCent) {
    const struct {
        const char* typed;
        const char* stored;  // empty: refused with `key`
        const char* key;
    } cases[] = {{"12,5", "12.50", ""},
                 {"1 000", "1000.00", ""},
                 {"0,005", "0.01", ""},
                 {"0", "", "errors.amount_must_be_positive"},
                 {"-5", "", "errors.amount_must_be_positive"},
                 // No amount is read from a blank: the field holds 0,00 or what was typed.
                 {"", "", "errors.invalid_amount"},
                 {"abc", "", "errors.invalid_amount"}};
    const Id loyer = category("LOYER");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // An empty first character marks a refused case, so `stored` decides the branch and `key`
        // is read only in the other one.
        if (*c.stored) {
            EXPECT_EQ(stored(save(data(loyer, QString(c.typed))).id).montant.to_qstring(), c.stored);
        } else {
            // The typed text is read inside the write, where a refused save fails.
            EXPECT_EQ(refusal([&](db::Session& s) {
                          es::save_expense(s, actor, data(loyer, QString(c.typed)));
                      }).key(),
                      c.key);
        }
    }
}

// Both ends of the accepted range are inclusive: today and EARLIEST_DATE are stored as given,
// while the day after the one and the day before the other are refused below. An absent date
// (nullopt) is the only one replaced by today.
TEST_F(ExpenseRecordTest, DateDefaultsToTodayAndMayNotBeLater) {
    EXPECT_EQ(stored(save(data(category("LOYER"), "10", std::nullopt)).id).date_depense, kToday);
    EXPECT_EQ(stored(save(data(category("LOYER"), "10", kToday)).id).date_depense, kToday);
    EXPECT_EQ(stored(save(data(category("LOYER"), "10", es::EARLIEST_DATE)).id).date_depense,
              es::EARLIEST_DATE);
    // The fault: an invalid date silently became today, and the year 1 was accepted; both are
    // refused as the date fields of the forms refuse them.
    const struct {
        QDate day;
        // QDate() is a date that is present but invalid, which is not the same as the nullopt used
        // above: it is refused and never defaulted.
        const char* key;
    } refused[] = {{QDate(), "errors.invalid_date"},
                   {QDate(1, 1, 1), "errors.invalid_date"},
                   {es::EARLIEST_DATE.addDays(-1), "errors.invalid_date"},
                   {kToday.addDays(1), "errors.expense_future"}};
    // This valid expense, dated today, is the target of the edits in the loop, so that creating
    // and editing are held to the same date rules.
    const Id id = expense();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.day.toString(Qt::ISODate).toStdString());
        const auto before = count("DEPENSES");
        EXPECT_EQ(refusal([&](db::Session& s) {
                      es::save_expense(s, actor, data(category("LOYER"), "10", r.day));
                  }).key(),
                  r.key);
        // Passing the identifier makes the same save an edit. It has to fail with the same key
        // and, as the two checks after it show, neither add a row nor move the stored date.
        EXPECT_EQ(refusal([&](db::Session& s) {
                      es::save_expense(s, actor, data(category("LOYER"), "10", r.day), id);
                  }).key(),
                  r.key);
        EXPECT_EQ(count("DEPENSES"), before);
        EXPECT_EQ(stored(id).date_depense, kToday);
    }
}

// Most cases break two or more rules at once, and the key that comes back shows which rule is
// tested first. The order is category found, pay category, category active, date, amount, then
// payment mode. Moving a check in the service changes which message the user sees, and a case here
// fails.
TEST_F(ExpenseRecordTest, RefusalsComeInTheirOrder) {
    const Id loyer = category("LOYER");
    // The category is created already inactive, so no expense ever belonged to it.
    const Id off = save_category("ANCIENNE", "Ancienne", "", false).id;
    const Id cheque = mode("CHEQUE");
    struct Case {
        const char* name;
        es::ExpenseData d;
        const char* key;
    };
    // The data is taken by value, changed and returned, so each case starts from its own valid
    // expense and differs only by what its lambda breaks.
    auto with = [](es::ExpenseData d, auto change) {
        change(d);
        return d;
    };
    const Case cases[] = {
        {"no category", with(data(loyer), [](auto& d) { d.categorie_id.reset(); }), "errors.not_found"},
        {"unknown category", data(999999, "0", kToday.addDays(3)), "errors.not_found"},
        {"pay before inactive", data(category("SAL_ADMIN"), "0"), "errors.payroll_category_reserved"},
        {"inactive before date", data(off, "0", kToday.addDays(3)), "errors.category_inactive"},
        {"date before amount", data(loyer, "0", kToday.addDays(3)), "errors.expense_future"},
        {"amount before mode", with(data(loyer, "0"), [](auto& d) { d.mode_paiement_id = 999999; }),
         "errors.amount_must_be_positive"},
        {"unknown mode", with(data(loyer), [](auto& d) { d.mode_paiement_id = 999999; }), "errors.not_found"},
        {"blank reference",
         with(data(loyer),
              [&](auto& d) {
                  d.mode_paiement_id = cheque;
                  // Spaces alone count as no reference, so a mode that demands one still refuses
                  // the expense.
                  d.reference = QStringLiteral("   ");
              }),
         "errors.reference_required"},
        {"missing receipt",
         with(data(loyer), [](auto& d) { d.justificatif = QStringLiteral("/nulle/part.pdf"); }),
         "errors.file_missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal([&](db::Session& s) { es::save_expense(s, actor, c.d); }).key(), c.key);
    }
    // None of the refusals above may leave a row, not even the last one, where the data is valid
    // and only the receipt's file can't be found.
    EXPECT_EQ(count("DEPENSES"), 0);
    // A mode that needs a reference is satisfied by one; no mode needs none.
    auto ok = data(loyer);
    ok.mode_paiement_id = cheque;
    ok.reference = QStringLiteral("  CHQ-12 ");
    EXPECT_EQ(stored(save(ok).id).reference, "CHQ-12");
}

// Texts lose their outer spaces before they are stored, and one with nothing left is stored as no
// value rather than as an empty text. "   " and "" therefore give the same result, and readers
// need to test for one kind of absence only.
TEST_F(ExpenseRecordTest, TextsAreTrimmedAndEmptyOnesStoredAsNone) {
    auto d = data(category("ENTRETIEN"), "250");
    d.beneficiaire = QStringLiteral("  Plomberie Atlas ");
    d.description = QStringLiteral("   ");
    d.reference = QStringLiteral("");
    const auto e = stored(save(d).id);
    EXPECT_EQ(e.beneficiaire, "Plomberie Atlas");
    EXPECT_FALSE(e.description);
    EXPECT_FALSE(e.reference);
    // The creator and the initial status come from the service: the data passed in sets neither.
    EXPECT_EQ(e.utilisateur_id, actor.id);
    EXPECT_EQ(e.statut, "VALIDE");
}

TEST_F(ExpenseRecordTest, EditKeepsTheCreatorAndIsAuditedWithThePreviousValues) {
    const Id id = expense("LOYER", "100", QDate(2025, 3, 1));
    const Id creator = actor.id;
    // The details are compared as one text, so the order of the keys and the spacing are part of
    // what is fixed here. A creation has no previous values and says so with a null "avant".
    EXPECT_EQ(last_audit("CREATION").details,
              R"({"avant": null, "montant": "100.00", "categorie": "LOYER", "date": "2025-03-01"})");
    // The edit is made under another actor; otherwise the check on the creator could not tell a
    // kept identifier from one overwritten by the editor.
    actor = actor_with(kExpensePermissions);
    save(data(category("ENTRETIEN"), "80,5", QDate(2025, 3, 2)), id);
    const auto e = stored(id);
    EXPECT_EQ(e.utilisateur_id, creator);
    EXPECT_EQ(e.montant.to_qstring(), "80.50");
    EXPECT_EQ(e.categorie_id, category("ENTRETIEN"));
    const auto a = last_audit("MODIFICATION");
    EXPECT_EQ(a.entite, "DEPENSES");
    EXPECT_EQ(a.entite_id, QString::number(id));
    // The two categories are written differently: under "avant" it is the identifier, filled in
    // through %1, while the new value is the category's code. Anything that reads these records
    // has to handle both forms.
    EXPECT_EQ(a.details,
              QStringLiteral(R"({"avant": {"montant": "100.00", "categorie": %1, "date": "2025-03-01"}, )"
                             R"("montant": "80.50", "categorie": "ENTRETIEN", "date": "2025-03-02"})")
                  .arg(category("LOYER")));
}

// Deactivating a category leaves its expenses in place, but the next edit of one is refused while
// it keeps that category, even though the category itself did not change. Moving it to an active
// one succeeds.
TEST_F(ExpenseRecordTest, AnExpenseUnderADeactivatedCategoryMustMove) {
    const Id id = expense("FOURNITURES");
    const Id cat = category("FOURNITURES");
    // The last argument is the identifier of the existing category, so this call switches it off
    // instead of creating a second one.
    save_category("FOURNITURES", "Fournitures", "", false, cat);
    EXPECT_EQ(refusal([&](db::Session& s) { es::save_expense(s, actor, data(cat), id); }).key(),
              "errors.category_inactive");
    save(data(category("AUTRES")), id);
    EXPECT_EQ(stored(id).categorie_id, category("AUTRES"));
}

// Cancelling keeps the row and changes its status. The reason is trimmed before it is stored and
// audited, so "  doublon  " becomes "doublon" in both places.
TEST_F(ExpenseRecordTest, CancellationIsFinalAndAudited) {
    const Id id = expense("LOYER", "300");
    // A blank reason is refused before the expense is looked up.
    for (const Id target : {id, Id(999999)})
        EXPECT_EQ(refusal([&](db::Session& s) { es::cancel_expense(s, actor, target, "  "); }).key(),
                  "errors.reason_required");
    EXPECT_EQ(refusal([&](db::Session& s) { es::cancel_expense(s, actor, 999999, "x"); }).key(),
              "errors.not_found");
    // The not-found error names the table in its "entity" parameter, since the key alone is shared
    // by categories, payment modes and expenses.
    EXPECT_EQ(refusal([&](db::Session& s) { es::get_expense(s, 999999); }).param("entity").text(),
              "DEPENSES");
    EXPECT_EQ(read([&](db::Session& s) { return es::get_expense(s, id); }).montant.to_qstring(), "300.00");

    cancel(id, "  doublon  ");
    const auto e = stored(id);
    EXPECT_EQ(e.statut, "ANNULE");
    EXPECT_EQ(e.motif_annulation, "doublon");
    EXPECT_EQ(last_audit("ANNULATION_DEPENSE").details, R"({"montant": "300.00", "motif": "doublon"})");

    // Once cancelled, an expense accepts neither a second cancellation nor an edit, even when the
    // reason or the data is valid. The first reason therefore stays as recorded.
    EXPECT_EQ(refusal([&](db::Session& s) { es::cancel_expense(s, actor, id, "encore"); }).key(),
              "errors.already_cancelled");
    EXPECT_EQ(refusal([&](db::Session& s) { es::save_expense(s, actor, data(category("LOYER")), id); }).key(),
              "errors.already_cancelled");
}

// Each actor holds related rights but not the one needed, which shows that no right implies
// another: "depenses.gerer", for example, does not let its holder open a receipt. The save gets
// empty data and the cancellation an empty reason, both of which would be refused on their own, so
// the permission has to be tested before the arguments.
TEST_F(ExpenseRecordTest, EachWriterDemandsItsPermission) {
    const Id id = expense();
    const struct {
        std::set<QString> held;
        std::function<void(db::Session&, const services::Actor&)> call;
        const char* permission;
    } cases[] = {
        {{"depenses.voir", "depenses.annuler"},
         [&](db::Session& s, const services::Actor& a) { es::save_expense(s, a, {}); },
         "depenses.gerer"},
        {{"depenses.voir", "depenses.gerer"},
         [&](db::Session& s, const services::Actor& a) { es::cancel_expense(s, a, id, ""); },
         "depenses.annuler"},
        {{"depenses.gerer"},
         [&](db::Session& s, const services::Actor& a) { es::receipt_to_open(s, a, id); },
         "depenses.voir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.permission);
        const auto a = actor_with(c.held);
        const auto e = refusal([&](db::Session& s) { c.call(s, a); });
        EXPECT_EQ(e.key(), "errors.permission_denied");
        // The key is the same for the three writers; only this parameter tells which right was
        // asked for.
        EXPECT_EQ(e.param("permission").text(), c.permission);
    }
}

}  // namespace
}  // namespace darsova::testing::expenses
