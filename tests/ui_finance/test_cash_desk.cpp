// The cash desk's payer and open dues: the payer list and its search, the dues of a student or of
// every child of a parent with the balance, the tick box and the amount field driving each other,
// the buttons following the actor's permissions, and a failed read.
#include <gtest/gtest.h>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/widgets.h"
#include "finance_support.h"
#include "support/actors.h"
#include "support/language_scope.h"

namespace darsova::testing {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::finance::CashTab;
using ui::finance::PayerRef;

class CashDeskTest : public FinanceScreenTest {
  protected:
    static QStringList payer_texts(const CashTab& tab) {
        QStringList out;
        for (int i = 0; i < desk(tab).payer->count(); ++i) out << desk(tab).payer->itemText(i);
        return out;
    }
    static void choose(CashTab& tab, const QString& kind, Id id) {
        desk(tab).payer->setCurrentIndex(desk(tab).payer->findData(PayerRef{kind, id}.data()));
    }
};

TEST_F(CashDeskTest, OpensOnTheActiveStudentsWithNoPayerChosen) {
    const Id zahra = pupil("Zahid", "Zahra");
    const Id adam = pupil("Alami", "Adam");
    const Id gone = pupil("Berrada", "Omar");
    write([&](db::Session& s) { s.exec("UPDATE \"ELEVES\" SET statut = 'ARCHIVE' WHERE id = ?", gone); });
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();

    const QString dash = QStringLiteral(" \u2014 ");
    EXPECT_EQ(payer_texts(tab),
              (QStringList{tr("finance.choose_payer"), row<models::Eleve>(adam).code + dash + "Alami Adam",
                           row<models::Eleve>(zahra).code + dash + "Zahid Zahra"}));
    EXPECT_EQ(desk(tab).payer->currentIndex(), 0);
    EXPECT_EQ(desk(tab).table->rowCount(), 0);
    EXPECT_EQ(desk(tab).balance->text(), tr("finance.choose_payer"));
    EXPECT_EQ(desk(tab).pay_date->text(), QStringLiteral("10/01/2025"));
    EXPECT_EQ(desk(tab).mode->currentText(), QStringLiteral("Espèces"));  // the first active mode
    EXPECT_EQ(desk(tab).total->text(), money("0"));
    EXPECT_EQ(prompts.calls().size(), 0u);
}

TEST_F(CashDeskTest, AStudentsOpenDuesOldestFirstWithTheBalance) {
    const Id sara = pupil("Alaoui", "Sara");
    due(sara, "2025-02", "300", "SCOLARITE", "Maths");
    const Id oct = due(sara, "2024-10", "100");
    const Id paid = due(sara, "2024-09", "50", "INSCRIPTION", "Inscription");
    pay_due(sara, paid, "50");
    const Id part = due(sara, "2024-11", "80", "TRANSPORT", "Car");
    pay_due(sara, part, "30");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    choose(tab, "E", sara);

    ASSERT_EQ(desk(tab).table->rowCount(), 3);  // the paid due is not open
    EXPECT_EQ(tab.dues()[0].id, oct);
    EXPECT_EQ(column(tab, 1), (QStringList{"Alaoui Sara", "Alaoui Sara", "Alaoui Sara"}));
    EXPECT_EQ(column(tab, 2), (QStringList{"2024-10", "2024-11", "2025-02"}));
    EXPECT_EQ(column(tab, 3), (QStringList{tr("finance.cat_EXCEPTIONNEL"), tr("finance.cat_TRANSPORT"),
                                           tr("finance.cat_SCOLARITE")}));
    EXPECT_EQ(column(tab, 4), (QStringList{"Frais", "Car", "Maths"}));
    EXPECT_EQ(column(tab, 6), (QStringList{money("0"), money("30"), money("0")}));
    EXPECT_EQ(column(tab, 7), (QStringList{money("100"), money("50"), money("300")}));
    EXPECT_EQ(column(tab, 8), (QStringList{"05/10/2024", "05/11/2024", "05/02/2025"}));
    EXPECT_EQ(column(tab, 9), (QStringList{tr("finance.st_EN_RETARD"), tr("finance.st_EN_RETARD"),
                                           tr("finance.st_NON_PAYE")}));
    // Late rows in dark red, the tick box aside; the row on time in the default colour.
    EXPECT_EQ(desk(tab).table->item(0, 4)->foreground().color(), QColor(Qt::darkRed));
    EXPECT_NE(desk(tab).table->item(0, 0)->foreground().color(), QColor(Qt::darkRed));
    EXPECT_NE(desk(tab).table->item(2, 4)->foreground().color(), QColor(Qt::darkRed));
    EXPECT_EQ(desk(tab).table->item(0, 0)->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // Paid dues count in the balance; what is late is the rest of the autumn's dues.
    EXPECT_EQ(
        desk(tab).balance->text(),
        tr("finance.balance_line",
           {{"net", money("530")}, {"paid", money("80")}, {"rest", money("450")}, {"late", money("150")}}));
    EXPECT_EQ(amounts(tab), (QStringList{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(tab.spin(1)->maximum(), Money(50));
}

TEST_F(CashDeskTest, AParentPaysForEveryLinkedChildInOneList) {
    const Id sara = pupil("Alaoui", "Sara");
    const Id omar = pupil("Alaoui", "Omar");
    const Id father = guardian("Alaoui", "Karim");  // no telephone
    const Id alone = guardian("Bennani", "Hind", QStringLiteral("0611"));
    link(sara, father);
    link(omar, father);
    due(sara, "2024-11", "100");
    due(omar, "2024-10", "200");
    due(sara, "2024-12", "300");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();

    desk(tab).r_parent->setChecked(true);
    const QString dash = QStringLiteral(" \u2014 ");
    EXPECT_EQ(
        payer_texts(tab),
        (QStringList{tr("finance.choose_payer"), row<models::Parent>(father).code + dash + "Alaoui Karim ()",
                     row<models::Parent>(alone).code + dash + "Bennani Hind (0611)"}));
    choose(tab, "P", father);
    EXPECT_EQ(column(tab, 1), (QStringList{"Alaoui Omar", "Alaoui Sara", "Alaoui Sara"}));
    EXPECT_EQ(column(tab, 2), (QStringList{"2024-10", "2024-11", "2024-12"}));

    // A parent without children is no payer at all.
    choose(tab, "P", alone);
    EXPECT_EQ(desk(tab).table->rowCount(), 0);
    EXPECT_EQ(desk(tab).balance->text(), tr("finance.choose_payer"));
}

// What a search found is said before the payers' list is opened, in both languages: how many
// payers match, or that none does; with nothing typed the list asks for a payer.
TEST_F(CashDeskTest, TheSearchSaysWhatItFoundBeforeTheListIsOpened) {
    pupil("Zerouali", "Yasmine");
    pupil("Zerouali", "Youssef");
    pupil("Alami", "Adam");
    for (const char* lang : {"fr", "ar"}) {
        SCOPED_TRACE(lang);
        const CatalogueLanguage speaking(QString::fromLatin1(lang));
        auto c = ctx(billing::kMoneyPermissions);
        CashTab tab(c);
        tab.refresh();
        desk(tab).search->setText(QStringLiteral("Zerouali"));
        EXPECT_EQ(desk(tab).payer->currentText(), tr("finance.payers_found", {{"n", 2}}));
        EXPECT_EQ(desk(tab).payer->count(), 3);
        desk(tab).search->setText(QStringLiteral("Qqqzx"));
        EXPECT_EQ(desk(tab).payer->currentText(), tr("finance.no_payer_found"));
        desk(tab).search->clear();
        EXPECT_EQ(desk(tab).payer->currentText(), tr("finance.choose_payer"));
    }
}

TEST_F(CashDeskTest, ParentsFoundAreListedByNameNamesakesInTheOrderTheyWereSaved) {
    const Id first = guardian("Tazi", "Omar", QStringLiteral("0611"));
    const Id namesake = guardian("Tazi", "Omar", QStringLiteral("0600"));
    const Id amal = guardian("Tazi", "Amal", QStringLiteral("0622"));
    guardian("Bennani", "Hind", QStringLiteral("0633"));
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();

    desk(tab).r_parent->setChecked(true);
    desk(tab).search->setText(QStringLiteral("TAZ"));
    const QString dash = QStringLiteral(" \u2014 ");
    EXPECT_EQ(payer_texts(tab),
              (QStringList{tr("finance.payers_found", {{"n", 3}}),
                           row<models::Parent>(amal).code + dash + "Tazi Amal (0622)",
                           row<models::Parent>(first).code + dash + "Tazi Omar (0611)",
                           row<models::Parent>(namesake).code + dash + "Tazi Omar (0600)"}));
    EXPECT_EQ(desk(tab).payer->currentIndex(), 0);
}

TEST_F(CashDeskTest, TheSearchKeepsThePayerAndItsAllocationWhileItIsListed) {
    const Id sara = pupil("Alaoui", "Sara");
    pupil("Bennani", "Ali");
    const Id father = guardian("Alaoui", "Karim");
    link(sara, father);
    due(sara, "2024-10", "100");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    choose(tab, "E", sara);
    tick(tab, 0, true);

    desk(tab).search->setText(QStringLiteral("alao"));
    EXPECT_EQ(desk(tab).payer->count(), 2);
    EXPECT_EQ(PayerRef::from(desk(tab).payer->currentData())->id, sara);
    // The same payer: the rows are not rebuilt and the tick and its amount stay.
    EXPECT_EQ(ticks(tab), (std::vector<bool>{true}));
    EXPECT_EQ(amounts(tab), (QStringList{"100.00"}));
    EXPECT_EQ(desk(tab).total->text(), money("100"));

    // The same text among parents: the student is gone, so is the payer.
    desk(tab).r_parent->setChecked(true);
    EXPECT_EQ(payer_texts(tab).size(), 2);
    EXPECT_EQ(desk(tab).payer->currentIndex(), 0);
    EXPECT_EQ(desk(tab).table->rowCount(), 0);
}

TEST_F(CashDeskTest, RetypingTheSearchKeepsTypedAmountsAndAnotherPayerRebuildsTheRows) {
    const Id sara = pupil("Alaoui", "Sara");
    const Id ali = pupil("Alaoui", "Ali");
    due(sara, "2024-10", "100");
    due(sara, "2024-11", "200");
    due(ali, "2024-10", "50");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    choose(tab, "E", sara);
    type(*tab.spin(1), QStringLiteral("75"));
    const auto* field = tab.spin(1);

    // Typed and erased key by key, the search keeps finding Sara.
    for (const char* text : {"ala", "alao", "alaou", "alao", "sara", ""}) {
        desk(tab).search->setText(QString::fromLatin1(text));
        ASSERT_EQ(PayerRef::from(desk(tab).payer->currentData())->id, sara) << text;
    }
    EXPECT_EQ(tab.spin(1), field);  // the same amount field, not a new one
    EXPECT_EQ(amounts(tab), (QStringList{"0.00", "75.00"}));
    EXPECT_EQ(ticks(tab), (std::vector<bool>{false, true}));
    EXPECT_EQ(tab.allocations(), (std::vector<std::pair<Id, Money>>{{tab.dues()[1].id, money_of("75.00")}}));

    // A search that leaves Sara out chooses no payer: the rows go.
    desk(tab).search->setText(QStringLiteral("ali"));
    EXPECT_EQ(desk(tab).payer->currentIndex(), 0);
    EXPECT_EQ(desk(tab).table->rowCount(), 0);
    // Another payer: its own rows, unticked at 0.
    choose(tab, "E", ali);
    EXPECT_EQ(desk(tab).table->rowCount(), 1);
    EXPECT_EQ(amounts(tab), (QStringList{"0.00"}));
    // Back to Sara: read again, her earlier amounts gone.
    desk(tab).search->clear();
    choose(tab, "E", sara);
    EXPECT_EQ(amounts(tab), (QStringList{"0.00", "0.00"}));
    EXPECT_EQ(desk(tab).total->text(), money("0"));
}

TEST_F(CashDeskTest, SelectPayerListsAStudentOutsideTheSearch) {
    const Id gone = pupil("Zerouali", "Nada");
    due(gone, "2024-10", "100");
    write([&](db::Session& s) { s.exec("UPDATE \"ELEVES\" SET statut = 'ARCHIVE' WHERE id = ?", gone); });
    pupil("Alami", "Adam");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    desk(tab).r_parent->setChecked(true);
    desk(tab).search->setText(QStringLiteral("x"));

    tab.select_payer("E", gone);
    EXPECT_TRUE(desk(tab).r_student->isChecked());
    EXPECT_EQ(desk(tab).search->text(), QString());
    EXPECT_EQ(desk(tab).payer->count(), 3);  // no payer, Adam, then the archived student
    EXPECT_EQ(desk(tab).payer->currentIndex(), 2);
    EXPECT_EQ(desk(tab).payer->currentText(),
              row<models::Eleve>(gone).code + QStringLiteral(" \u2014 Zerouali Nada"));
    EXPECT_EQ(desk(tab).table->rowCount(), 1);

    // A payer that does not exist leaves no payer and no dues.
    tab.select_payer("E", 9999);
    EXPECT_EQ(desk(tab).payer->currentIndex(), 0);
    EXPECT_EQ(desk(tab).table->rowCount(), 0);
    EXPECT_EQ(prompts.count(PromptKind::Critical) + prompts.count(PromptKind::Warn), 0);
}

TEST_F(CashDeskTest, TheTickAndTheAmountDriveEachOther) {
    const Id sara = pupil();
    due(sara, "2024-10", "100");
    due(sara, "2024-11", "1999.99");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);

    tick(tab, 0, true);
    EXPECT_EQ(amounts(tab), (QStringList{"100.00", "0.00"}));
    EXPECT_EQ(desk(tab).total->text(), money("100"));
    tick(tab, 0, false);
    EXPECT_EQ(amounts(tab), (QStringList{"0.00", "0.00"}));

    // What a cashier types, in the French way, is the amount allocated.
    type(*tab.spin(1), QStringLiteral("1 500,50"));
    EXPECT_EQ(ticks(tab), (std::vector<bool>{false, true}));
    EXPECT_EQ(tab.allocations(),
              (std::vector<std::pair<Id, Money>>{{tab.dues()[1].id, money_of("1500.50")}}));
    EXPECT_EQ(desk(tab).total->text(), money("1500.50"));
    // More than the due's rest cannot be typed: the keystroke that would pass it is refused.
    type(*tab.spin(1), QStringLiteral("2500"));
    EXPECT_EQ(amounts(tab)[1], QStringLiteral("250.00"));
    // 0 unticks.
    type(*tab.spin(1), QStringLiteral("0"));
    EXPECT_EQ(ticks(tab), (std::vector<bool>{false, false}));
    EXPECT_EQ(desk(tab).total->text(), money("0"));
}

TEST_F(CashDeskTest, ButtonsFollowThePermissions) {
    struct Case {
        std::set<QString> left_out;
        bool collect, reduce, cancel;
    } cases[] = {
        {{}, true, true, true},
        {{"finances.encaisser"}, false, true, true},
        {{"finances.reductions"}, true, false, true},
        {{"finances.annuler_paiement"}, true, true, false},
    };
    for (const auto& k : cases) {
        auto c = ctx(every_permission_but(k.left_out));
        CashTab tab(c);
        tab.refresh();
        EXPECT_EQ(desk(tab).btn_pay->isEnabled(), k.collect);
        EXPECT_EQ(desk(tab).btn_select_all->isEnabled(), k.collect);
        EXPECT_EQ(desk(tab).btn_clear->isEnabled(), k.collect);
        EXPECT_EQ(desk(tab).btn_reduction->isEnabled(), k.reduce);
        EXPECT_EQ(desk(tab).btn_cancel_due->isEnabled(), k.cancel);
        EXPECT_TRUE(desk(tab).btn_auto->isEnabled());
        EXPECT_TRUE(desk(tab).btn_pay->isVisibleTo(&tab));
        // Why a button is greyed is said before the form is filled: over the form, and on each
        // button the missing right disables.
        EXPECT_EQ(desk(tab).no_right->isVisibleTo(&tab), !k.collect);
        EXPECT_EQ(desk(tab).no_right->text(), tr("finance.no_collect_right"));
        const std::pair<QPushButton*, bool> buttons[] = {{desk(tab).btn_pay, k.collect},
                                                         {desk(tab).btn_select_all, k.collect},
                                                         {desk(tab).btn_reduction, k.reduce},
                                                         {desk(tab).btn_cancel_due, k.cancel}};
        for (const auto& [b, allowed] : buttons)
            EXPECT_EQ(b->toolTip(), allowed ? QString() : tr("common.no_right")) << b->text().toStdString();
    }
}

TEST_F(CashDeskTest, AFailedReadOfTheDuesIsShownOnceAndEmptiesTheTable) {
    const Id sara = pupil();
    due(sara, "2024-10", "100");
    auto c = ctx(billing::kMoneyPermissions);
    CashTab tab(c);
    tab.refresh();
    tab.select_payer("E", sara);
    ASSERT_EQ(desk(tab).table->rowCount(), 1);

    write([](db::Session& s) { s.exec("ALTER TABLE \"ECHEANCES\" RENAME TO GONE"); });
    tab.refresh();
    write([](db::Session& s) { s.exec("ALTER TABLE GONE RENAME TO \"ECHEANCES\""); });
    EXPECT_EQ(prompts.count(PromptKind::Critical) + prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(desk(tab).table->rowCount(), 0);
    EXPECT_TRUE(tab.dues().empty());
    EXPECT_EQ(desk(tab).balance->text(), tr("finance.choose_payer"));
}

}  // namespace
}  // namespace darsova::testing
