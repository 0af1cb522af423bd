// The cash desk's actions: the amount received spread over the oldest dues with the excess said,
// select all and clear, the collection recording what is allocated, and the reduction and the
// cancellation of a due with their reasons and refusals.
#include <gtest/gtest.h>

#include "darsova/database/base.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/quick_form.h"
#include "darsova/ui/components/widgets.h"
#include "finance_support.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::QuickForm;
using ui::finance::CashTab;

// Gives each test one student with three open dues: 100 for October, 100 for November and 80 for
// December, 280 in all. The desk lists the oldest first, so they start at rows 0, 1 and 2, and the
// tests address them by those numbers.
class CashActionsTest : public FinanceScreenTest {
  protected:
    void SetUp() override {
        // This override replaces the inherited SetUp, so the billing fixture is prepared only
        // through this call, ahead of the rows stored below.
        FinanceScreenTest::SetUp();
        sara = pupil("Alaoui", "Sara");
        oct = due(sara, "2024-10", "100");
        nov = due(sara, "2024-11", "100");
        dec = due(sara, "2024-12", "80");
    }
    // Ordered by id, so index 0 is the allocation stored first; a payment spread over all three
    // dues has October at 0 and December at 2.
    std::vector<models::AffectationPaiement> allocations_of(Id payment) {
        return read([&](db::Session& s) {
            return db::select<models::AffectationPaiement>(s, "WHERE paiement_id = ? ORDER BY id", payment);
        });
    }

    Id sara = 0, oct = 0, nov = 0, dec = 0;
};

// Each row takes its full rest until the money runs out: 250 gives 100, 100 and the last 50, and
// 150 leaves December at 0 and unticked. 500 covers all 280, and the 220 left over appears only in
// the warning.
TEST_F(CashActionsTest, TheAmountReceivedGoesToTheOldestDuesAndTheExcessIsSaid) {
    struct Case {
        const char* received;
        QStringList amounts;
        std::vector<bool> ticked;
        QString warning;  // empty: none
    } cases[] = {
        {"250", {"100.00", "100.00", "50.00"}, {true, true, true}, {}},
        {"150", {"100.00", "50.00", "0.00"}, {true, true, false}, {}},
        {"0", {"0.00", "0.00", "0.00"}, {false, false, false}, {}},
        {"500",
         {"100.00", "100.00", "80.00"},
         {true, true, true},
         tr("errors.payment_exceeds_dues", {{"excess", "220.00"}})},
    };
    auto c = ctx(billing::kMoneyPermissions);
    for (const auto& k : cases) {
        // A new tab for each case, so no tick or amount carries over. Nothing is collected in the
        // loop, so the stored dues stay the same too.
        CashTab tab(c);
        tab.refresh();
        tab.select_payer("E", sara);
        tick(tab, 2, true);  // a tick beyond the amount received does not survive
        // The prompts belong to the fixture and outlive the tab; without the reset, an earlier
        // case's messages would be compared again.
        prompts.reset();
        type(*desk(tab).received, QString::fromLatin1(k.received));
        desk(tab).btn_auto->click();
        EXPECT_EQ(amounts(tab), k.amounts) << k.received;
        EXPECT_EQ(ticks(tab), k.ticked) << k.received;
        EXPECT_EQ(prompts.texts(PromptKind::Warn),
                  k.warning.isEmpty() ? QStringList{} : QStringList{k.warning});
    }
}

// The payment follows the allocation and not the amount received: 500 is typed, but 280 is
// confirmed, stored and split over the three dues.
TEST_F(CashActionsTest, AnExcessWarnedThenCollectsWhatIsAllocatedWithAReceiptNumber) {
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);
    type(*desk(tab).received, QStringLiteral("500"));
    desk(tab).btn_auto->click();
    EXPECT_EQ(desk(tab).total->text(), money("280"));
    desk(tab).print_after->setChecked(false);  // the receipt number is said instead of previewed

    // The answer is scripted before the click, because click() runs the whole collection, its
    // question included, before it returns.
    prompts.answer_confirm(true);
    desk(tab).btn_pay->click();
    EXPECT_EQ(prompts.texts(PromptKind::Confirm),
              QStringList{tr("finance.confirm_collect", {{"amount", money("280")}})});
    const auto made = payments();
    // Stops the test here if the count is wrong, since made[0] is read next.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].montant, billing::dec("280.00"));
    // A payment names one kind of payer: the student is set here and the parent stays empty.
    EXPECT_EQ(made[0].eleve_id, std::optional<Id>(sara));
    EXPECT_EQ(made[0].parent_id, std::nullopt);
    // The form's date was not touched, so this is the day of the fixed clock.
    EXPECT_EQ(made[0].date_paiement, QDate(2025, 1, 10));
    const auto spread = allocations_of(made[0].id);
    ASSERT_EQ(spread.size(), 3u);
    EXPECT_EQ(spread[0].echeance_id, oct);
    EXPECT_EQ(spread[2].montant, billing::dec("80"));
    // value(0) gives an empty string when no message was shown, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(prompts.texts(PromptKind::Info).value(0),
              tr("finance.collected", {{"receipt", made[0].numero_recu}}));
    // Ready for the next payment: the dues are all paid, the form is empty.
    EXPECT_EQ(desk(tab).table->rowCount(), 0);
    EXPECT_EQ(desk(tab).received->amount_text(), QStringLiteral("0.00"));
    EXPECT_EQ(desk(tab).total->text(), money("0"));
}

// Paying November in full removes the middle row, so December moves from row 2 to row 1. That
// shows whether texts, fields, bounds and dues() still agree on which due a row stands for.
TEST_F(CashActionsTest, AfterACollectionTheRowsLeftShowTheirNewRestsEmptyAndAtTheirNewBounds) {
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);
    type(*tab.spin(0), QStringLiteral("40"));   // October in part
    type(*tab.spin(1), QStringLiteral("100"));  // November in full
    desk(tab).print_after->setChecked(false);
    prompts.answer_confirm(true);
    desk(tab).btn_pay->click();
    ASSERT_EQ(payments().size(), 1u);

    // October is left with 60 and December with 80, each in a row of its own: its texts, an
    // empty field bounded by what it still owes, no tick, no amount from the collection.
    ASSERT_EQ(desk(tab).table->rowCount(), 2);
    ASSERT_EQ(tab.dues().size(), 2u);
    EXPECT_EQ(tab.dues()[0].id, oct);
    EXPECT_EQ(tab.dues()[1].id, dec);
    EXPECT_EQ(desk(tab).table->item(1, 2)->text(), QStringLiteral("2024-12"));
    EXPECT_EQ(desk(tab).table->item(0, 7)->text(), money("60"));
    EXPECT_EQ(amounts(tab), (QStringList{"0.00", "0.00"}));
    EXPECT_EQ(ticks(tab), (std::vector<bool>{false, false}));
    // The bound is the new rest, 100 - 40 = 60, and no longer the 100 of the first listing.
    EXPECT_EQ(tab.spin(0)->maximum(), Money(60));
    EXPECT_EQ(tab.spin(1)->maximum(), Money(80));
    EXPECT_EQ(desk(tab).total->text(), money("0"));

    // The fields still drive their ticks and the total, within their new bounds.
    type(*tab.spin(1), QStringLiteral("80"));
    EXPECT_EQ(ticks(tab), (std::vector<bool>{false, true}));
    // Only rows with an amount are listed: October is still at 0 and does not appear.
    EXPECT_EQ(tab.allocations(), (std::vector<std::pair<Id, Money>>{{dec, money_of("80.00")}}));
    // Ticking a row at 0 fills in its whole rest, now 60, which brings the total to 60 + 80 = 140.
    tick(tab, 0, true);
    EXPECT_EQ(amounts(tab), (QStringList{"60.00", "80.00"}));
    EXPECT_EQ(desk(tab).total->text(), money("140"));
}

// Select all fills the rows still at 0 and leaves the 40 already typed, so the total is 100 + 40 +
// 80 = 220 and not 280.
TEST_F(CashActionsTest, SelectAllKeepsAPartialAmountAndClearUnticksEverything) {
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);
    type(*tab.spin(1), QStringLiteral("40"));

    desk(tab).btn_select_all->click();
    EXPECT_EQ(amounts(tab), (QStringList{"100.00", "40.00", "80.00"}));
    EXPECT_EQ(desk(tab).total->text(), money("220"));
    desk(tab).btn_clear->click();
    EXPECT_EQ(amounts(tab), (QStringList{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(ticks(tab), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(desk(tab).total->text(), money("0"));
}

TEST_F(CashActionsTest, NothingAllocatedRecordsNothing) {
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);
    type(*desk(tab).received, QStringLiteral("100"));  // received but not allocated
    desk(tab).btn_pay->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("finance.nothing_allocated")});
    // The refusal comes before the question, so the cashier is not asked to confirm an empty
    // payment.
    EXPECT_EQ(prompts.count(PromptKind::Confirm), 0);
    EXPECT_TRUE(payments().empty());
}

TEST_F(CashActionsTest, AParentsPaymentCarriesTheFormAsTyped) {
    const Id father = guardian("Alaoui", "Karim");
    // The parent has no dues of his own; the rows listed for him come from the linked child.
    link(sara, father);
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("P", father);
    desk(tab).print_after->setChecked(false);
    desk(tab).mode->setCurrentIndex(desk(tab).mode->findText(QStringLiteral("Chèque")));
    tick(tab, 0, true);

    // A cheque needs its number: refused, and nothing on the form is lost.
    prompts.answer_confirm(true);
    // Spaces only, to show further down that a blank remark is stored as none and not as text.
    desk(tab).remark->setText(QStringLiteral("   "));
    desk(tab).btn_pay->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.reference_required")});
    EXPECT_TRUE(payments().empty());
    EXPECT_EQ(amounts(tab), (QStringList{"100.00", "0.00", "0.00"}));
    EXPECT_EQ(desk(tab).mode->currentText(), QStringLiteral("Chèque"));

    prompts.answer_confirm(true);
    // The spaces around the number are there to be trimmed: CH-77 is what must be stored.
    desk(tab).reference->setText(QStringLiteral("  CH-77 "));
    desk(tab).btn_pay->click();
    const auto made = payments();
    ASSERT_EQ(made.size(), 1u);
    // The payer is the parent, although the due paid belongs to Sara.
    EXPECT_EQ(made[0].parent_id, std::optional<Id>(father));
    EXPECT_EQ(made[0].eleve_id, std::nullopt);
    EXPECT_EQ(made[0].reference, std::optional<QString>(QStringLiteral("CH-77")));
    EXPECT_EQ(made[0].remarque, std::nullopt);  // blank remark: none
    EXPECT_EQ(desk(tab).reference->text(), QString());
    EXPECT_EQ(desk(tab).mode->currentText(), QStringLiteral("Chèque"));  // the mode stays for the next one
    EXPECT_EQ(desk(tab).table->rowCount(), 2);
}

TEST_F(CashActionsTest, AReductionReplacesTheOldOneAndItsRefusalsAreShown) {
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);

    // No current row: said, and no dialog follows.
    desk(tab).btn_reduction->click();
    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("finance.select_due")});
    EXPECT_EQ(prompts.count(PromptKind::QuickForm), 0);

    // The reduction applies to the table's current row, whether or not it is ticked.
    desk(tab).table->setCurrentCell(0, 2);
    // The function runs while the click below is being handled, so the form can be checked and
    // filled only in here; returning true accepts it.
    prompts.answer_form([](QuickForm& f) {
        // The cast is unchecked: the form's widget of this name must be an AmountField.
        auto* field = static_cast<ui::components::AmountField*>(f.widget(QStringLiteral("reduction")));
        EXPECT_EQ(field->amount_text(), QStringLiteral("0.00"));  // the current reduction
        type(*field, QStringLiteral("20,50"));
        return true;
    });
    // The reason, asked for apart from the form, so it needs its own scripted answer before the
    // click.
    prompts.answer_text(QStringLiteral("Fratrie"));
    desk(tab).btn_reduction->click();
    EXPECT_EQ(due_row(oct).reduction, billing::dec("20.50"));
    // The tab has read the dues again by itself: 100 - 20.50 = 79.50.
    EXPECT_EQ(tab.dues()[0].rest.decimal(), billing::dec("79.50"));

    // Below what is already paid on the due: refused by the service, the due unchanged.
    pay_due(sara, oct, "60");
    // The payment was stored without going through the tab, which has to read it before its rows
    // show it.
    tab.refresh();
    desk(tab).table->setCurrentCell(0, 2);
    prompts.reset();
    prompts.answer_form([](QuickForm& f) {
        type(*static_cast<ui::components::AmountField*>(f.widget(QStringLiteral("reduction"))), "100");
        return true;
    });
    prompts.answer_text(QStringLiteral("Erreur"));
    desk(tab).btn_reduction->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
    // Only the first 20 characters are compared, so the rest of the message is not checked.
    EXPECT_TRUE(prompts.texts(PromptKind::Warn)[0].startsWith(tr("errors.reduction_below_paid").left(20)));
    EXPECT_EQ(due_row(oct).reduction, billing::dec("20.50"));
}

TEST_F(CashActionsTest, ADueIsCancelledOnlyWithAReasonAYesAndNoPayment) {
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);
    // Chosen once for the three attempts that follow: a refused one must leave November as the
    // current row.
    desk(tab).table->setCurrentCell(1, 2);

    prompts.answer_text(QStringLiteral("Erreur de saisie"));
    prompts.answer_confirm(false);
    desk(tab).btn_cancel_due->click();
    EXPECT_EQ(prompts.texts(PromptKind::Confirm),
              QStringList{tr("finance.confirm_cancel_due", {{"label", "Frais"}, {"month", "2024-11"}})});
    EXPECT_FALSE(due_row(nov).annulee);

    // The reason is empty but a yes is scripted, so the missing reason alone has to stop the
    // cancellation.
    prompts.answer_text(QString());
    prompts.answer_confirm(true);
    desk(tab).btn_cancel_due->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.reason_required")});
    EXPECT_FALSE(due_row(nov).annulee);

    prompts.answer_text(QStringLiteral("Erreur de saisie"));
    prompts.answer_confirm(true);
    desk(tab).btn_cancel_due->click();
    // The due is marked as cancelled and not deleted: its row can still be read, but the desk no
    // longer lists it.
    EXPECT_TRUE(due_row(nov).annulee);
    EXPECT_EQ(desk(tab).table->rowCount(), 2);

    // A due that received money stays.
    pay_due(sara, oct, "10");
    tab.refresh();
    desk(tab).table->setCurrentCell(0, 2);
    // Drops the earlier warning about the reason, so the list below holds only this refusal.
    prompts.reset();
    prompts.answer_text(QStringLiteral("Erreur"));
    prompts.answer_confirm(true);
    desk(tab).btn_cancel_due->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{tr("errors.due_has_payment")});
    EXPECT_FALSE(due_row(oct).annulee);
}

}  // namespace
}  // namespace darsova::testing
