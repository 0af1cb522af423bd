// A teacher's month worked through the teachers' pay tab from open to computed, paid, closed and
// reopened, with the statuses the table shows, the rows stored and the audit records written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "pay_tab_view.h"
#include "teacher_pay_view.h"
#include "teacher_tab_support.h"

namespace darsova::testing {
namespace {

using ui::components::AmountField;
using ui::components::PromptKind;
using ui::components::QuickForm;
using ui::components::ScriptedPrompts;
using ui::payroll::TeacherPayTab;

QString st(const char* code) {
    return i18n::tr(QStringLiteral("payroll.st_") + code);
}

TEST_F(TeacherTabTest, AMonthGoesFromOpenToComputedPaidClosedAndReopened) {
    monthly(prof, "3000");
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    const auto view = pay_tab_view(tab);
    tab.refresh();  // the first show
    ASSERT_EQ(tab.mois(), QStringLiteral("2025-03"));
    // Listed by the overview, which opened the month.
    QStringList row = row_of(tab, prof);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row[1], QStringLiteral("\u2014"));
    EXPECT_EQ(row[2], QStringLiteral("\u2014"));
    EXPECT_EQ(row[6], st("NON_CALCULEE"));
    EXPECT_EQ(period_status(prof), QStringLiteral("OUVERTE"));
    view.table->select_id(prof);

    tab.button("payroll.compute")->click();
    row = row_of(tab, prof);
    EXPECT_EQ(row[1], i18n::tr("payroll.mode_MENSUEL"));
    EXPECT_EQ(row[2], ui::components::fmt_money(Decimal::from_string("3000")));
    EXPECT_EQ(row[6], st("NON_PAYE"));
    EXPECT_EQ(period_status(prof), QStringLiteral("CALCULEE"));
    EXPECT_EQ(audits("CALCUL_REMUNERATION"), 1);
    EXPECT_EQ(view.table->selected_id().toLongLong(), prof);

    // A first part of the pay, then the rest as the form proposes it.
    prompts.answer_form(with_amount("amount", "1000"));
    tab.button("payroll.pay")->click();
    EXPECT_EQ(row_of(tab, prof)[6], st("PARTIEL"));
    EXPECT_EQ(row_of(tab, prof)[5], ui::components::fmt_money(Decimal::from_string("2000")));
    prompts.answer_form_defaults();
    tab.button("payroll.pay")->click();
    EXPECT_EQ(row_of(tab, prof)[6], st("PAYE"));
    EXPECT_EQ(rows(*teacher_pay_view(tab).t_pay).size(), 2u);
    EXPECT_EQ(audits("REGLEMENT_ENSEIGNANT"), 2);
    EXPECT_EQ(prompts.texts(PromptKind::Info),
              (QStringList{i18n::tr("common.saved"), i18n::tr("common.saved")}));
    const auto forms = prompts.calls(PromptKind::QuickForm);
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].items, (QStringList{"info", "amount", "date", "mode", "ref"}));

    prompts.answer_confirm(false);
    tab.button("payroll.close")->click();
    EXPECT_EQ(period_status(prof), QStringLiteral("CALCULEE"));
    prompts.answer_confirm(true);
    tab.button("payroll.close")->click();
    EXPECT_EQ(period_status(prof), QStringLiteral("CLOTUREE"));
    EXPECT_EQ(row_of(tab, prof)[6], st("CLOTUREE"));
    EXPECT_EQ(audits("CLOTURE_PAIE"), 1);
    // The teacher as the table names them and the month in words.
    const QString question = i18n::tr(
        "payroll.confirm_close", {{"month", i18n::tr("months.3") + " 2025"}, {"name", row_of(tab, prof)[0]}});
    EXPECT_FALSE(row_of(tab, prof)[0].isEmpty());
    EXPECT_EQ(prompts.texts(PromptKind::Confirm), (QStringList{question, question}));

    // A closed month refuses a second closing and a computation; the refusal is shown once.
    prompts.reset();
    prompts.answer_confirm(true);
    tab.button("payroll.close")->click();
    tab.button("payroll.compute")->click();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 2);
    EXPECT_EQ(audits("CALCUL_REMUNERATION"), 1);

    // Reopening needs a reason: a blank one is refused by the service and the month stays closed.
    prompts.reset();
    prompts.answer_text(QStringLiteral("  "));
    tab.button("payroll.reopen")->click();
    EXPECT_EQ(period_status(prof), QStringLiteral("CLOTUREE"));
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.reason_required")});
    prompts.answer_text(QStringLiteral("Erreur de saisie"));
    tab.button("payroll.reopen")->click();
    EXPECT_EQ(period_status(prof), QStringLiteral("CALCULEE"));
    EXPECT_EQ(row_of(tab, prof)[6], st("PAYE"));
    EXPECT_EQ(audits("REOUVERTURE_PAIE"), 1);
    EXPECT_EQ(read([&](db::Session& s) {
                  return s.scalar<QString>(
                      "SELECT justification FROM CLOTURES_REMUNERATION_ENSEIGNANTS "
                      "WHERE action = 'REOUVERTURE'");
              }),
              QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(prompts.unanswered(), 0);
}

TEST_F(TeacherTabTest, PaymentsBeyondWhatRemainsAreRefusedAndNothingIsStored) {
    monthly(prof, "1500");
    ScriptedPrompts prompts;
    auto ctx = context(teacher_pay::kPayPermissions);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    // Not computed: the form proposes 0 and any amount is refused as not computed.
    prompts.answer_form(with_amount("amount", "10"));
    tab.button("payroll.pay")->click();
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList{i18n::tr("errors.period_not_computed")});

    tab.button("payroll.compute")->click();
    prompts.reset();
    prompts.answer_form(with_amount("amount", "1500.01"));
    tab.button("payroll.pay")->click();
    ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
    EXPECT_EQ(audits("REGLEMENT_ENSEIGNANT"), 0);
    EXPECT_EQ(row_of(tab, prof)[6], st("NON_PAYE"));
}

TEST_F(TeacherTabTest, ThePayslipAndTheMonthStateAreWrittenWhereChosenAndOpened) {
    monthly(prof, "3000");
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    auto perms = teacher_pay::kPayPermissions;
    perms.insert(QStringLiteral("documents.voir"));
    auto ctx = context(perms);
    TeacherPayTab tab(ctx);
    tab.refresh();  // the first show
    pay_tab_view(tab).table->select_id(prof);
    prompts.answer_file(std::nullopt);  // cancelled: nothing written
    tab.button("payroll.payslip")->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    // A name typed with another suffix gets the document's own: the file is a PDF and opened as one.
    const QString slip = dir.filePath(QStringLiteral("bulletin.bat")) + QStringLiteral(".pdf");
    prompts.answer_file(dir.filePath(QStringLiteral("bulletin.bat")));
    tab.button("payroll.payslip")->click();
    ui::components::wait_for_background();  // the document is built off the window's thread
    const QString state = dir.filePath(QStringLiteral("etat.pdf"));
    prompts.answer_file(state);
    tab.button("payroll.month_state")->click();
    ui::components::wait_for_background();  // the document is built off the window's thread

    const auto asked = prompts.calls(PromptKind::SaveFile);
    ASSERT_EQ(asked.size(), 3u);
    // Proposed in the exports folder, under the teacher's name rather than an internal number.
    const QDir exports(QDir(config::data_dir()).filePath(QStringLiteral("exports")));
    EXPECT_EQ(asked[0].text,
              exports.filePath(QStringLiteral("remuneration_%1_2025-03.pdf").arg(row_of(tab, prof)[0])));
    EXPECT_EQ(asked[0].extra, QStringLiteral("PDF (*.pdf)"));
    EXPECT_EQ(asked[2].text, exports.filePath(QStringLiteral("remunerations_2025-03.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bulletin.bat"))));
    EXPECT_TRUE(QFile::exists(slip));
    EXPECT_TRUE(QFile::exists(state));
    EXPECT_EQ(prompts.texts(PromptKind::OpenUrl),
              (QStringList{QUrl::fromLocalFile(slip).toString(), QUrl::fromLocalFile(state).toString()}));
    EXPECT_EQ(audits("IMPRESSION"), 2);
}

}  // namespace
}  // namespace darsova::testing
