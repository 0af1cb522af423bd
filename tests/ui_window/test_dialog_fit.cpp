// The program's dialogs over the real main window, maximised on a laptop's screen (1366x768, and
// 1280x720 in ctest's second run), in French and in Arabic, measured as they stand (window_fit.h,
// dialog_misfits): every step of the registration wizard, the reason questions and the questions
// of cancelling a payment and of unregistering a pupil from transport on their pages, the long
// confirmations, Qt's file and print dialogs. None is past the screen, cut at a button, a label or
// its title, or cuts a column while it could grow.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "darsova/i18n/translation.h"
#include "darsova/services/finance/payments.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/window_fit.h"
#include "darsova/ui/window_walk.h"
#include "support/screens/screen_app.h"
#include "ui_registrations/wizard_view.h"
#include "window_fixture.h"

namespace darsova::testing::window_ui {
namespace {

using ui::components::DataTable;
using ui::students::RegistrationWizard;

class DialogFitTest : public WindowTest {
  protected:
    // Runs `act`, which opens modal dialogs one after another. Each, once drawn, is measured, then
    // answered: a prompt for a text is given one and accepted, any other dialog is closed without
    // its action (a question answered no). The misfits are named after the dialogs' titles.
    QStringList answer_modals(const std::function<void()>& act, int& seen) {
        QStringList faults;
        QPointer<QWidget> last;
        int waited = 0;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == last) return;
            // A file dialog is measured once its list of the folder is read (in the background).
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (const auto* list = files ? files->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr)
                if (list->model()->rowCount(list->rootIndex()) == 0 && ++waited < 100) return;
            last = dialog;
            ++seen;
            settle();
            for (const QString& misfit : ui::dialog_misfits(*dialog))
                faults << QStringLiteral("%1 (%2): %3").arg(dialog->windowTitle(), place(*dialog), misfit);
            if (files || qobject_cast<QPrintDialog*>(dialog)) return dialog->reject();
            for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
                if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
                    field->setText(QStringLiteral("Déménagement"));
                    return dialog->accept();
                }
            for (QPlainTextEdit* field : dialog->findChildren<QPlainTextEdit*>())
                if (field->isVisible() && field->isEnabled()) {
                    field->setPlainText(QStringLiteral("Déménagement"));
                    return dialog->accept();
                }
            for (QTextEdit* field : dialog->findChildren<QTextEdit*>())
                if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
                    field->setPlainText(QStringLiteral("Déménagement"));
                    return dialog->accept();
                }
            dialog->reject();
        });
        timer.start();
        act();
        timer.stop();
        return faults;
    }
    static QString place(const QWidget& w) { return QStringLiteral("%1x%2").arg(w.width()).arg(w.height()); }
};

// Each step as the user comes to it: the first student, the level whose subjects are offered, every
// subject ticked, their groups side by side.
TEST_P(DialogFitTest, EveryStepOfTheRegistrationWizard) {
    ui::components::ScriptedPrompts prompts;
    const auto w = open_window();
    RegistrationWizard wizard(w->ctx, std::nullopt, w.get());
    const auto v = wizard_view(wizard);
    wizard.show();
    settle_all();
    QStringList faults;
    const auto measure = [&](const char* step) {
        settle_all();
        for (const QString& misfit : ui::dialog_misfits(wizard))
            faults << QStringLiteral("%1 (%2): %3").arg(QString::fromLatin1(step), place(wizard), misfit);
    };
    measure("student");
    ui::pick_first_rows(&wizard);
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::YearStep);
    measure("year");
    for (int i = 0; i < v.level->count() && v.stack->currentIndex() == RegistrationWizard::YearStep; ++i) {
        v.level->setCurrentIndex(i);
        v.btn_next->click();
    }
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::SubjectsStep);
    measure("subjects");
    for (int r = 0; r < v.subjects->count(); ++r)
        if (v.subjects->item(r)->flags() & Qt::ItemIsUserCheckable)
            v.subjects->item(r)->setCheckState(Qt::Checked);
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::GroupsStep);
    measure("groups");
    // Each subject's first group, clicked as a user picks it.
    for (QTableWidget* table : v.groups_host->findChildren<QTableWidget*>())
        if (table->rowCount() > 0)
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(0, 1)).center());
    v.btn_next->click();
    ASSERT_EQ(v.stack->currentIndex(), RegistrationWizard::RecapStep)
        << (prompts.calls().empty() ? std::string() : prompts.calls().back().text.toStdString());
    measure("recap");
    // Back on the groups: the groups chosen are the rows selected, in Arabic too.
    v.btn_prev->click();
    settle_all();
    for (QTableWidget* table : v.groups_host->findChildren<QTableWidget*>())
        EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1) << table->objectName().toStdString();
    wizard.reject();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The long questions, as the program asks them.
TEST_P(DialogFitTest, LongConfirmations) {
    const auto w = open_window();
    QStringList faults;
    int seen = 0;
    const i18n::Params pupil{{QStringLiteral("student"), QStringLiteral("Bouzidi Hajar Fatima-Zahra")},
                             {QStringLiteral("group"), QStringLiteral("Groupe_transport_Hay_Hassani")}};
    const QString questions[] = {
        i18n::tr("settings.confirm_restore", {{QStringLiteral("date"), QStringLiteral("20/06/2025 09:07")}}),
        i18n::tr("payroll.confirm_close", {{QStringLiteral("month"), QStringLiteral("Septembre 2025")},
                                           {QStringLiteral("name"), QStringLiteral("Amrani Kenza")}}),
        i18n::tr("transport.confirm_unenroll", pupil) + QLatin1Char('\n') +
            i18n::tr("transport.unenroll_dues_kept",
                     {{QStringLiteral("months"), QStringLiteral("juin 2025")}})};
    for (const QString& question : questions)
        faults << answer_modals([&] { ui::components::confirm(w.get(), question); }, seen);
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The reasons asked before an undoing, each naming in full what it undoes.
TEST_P(DialogFitTest, ReasonQuestions) {
    const auto w = open_window();
    ui::components::QtPrompts real;
    QStringList faults;
    int seen = 0;
    const ui::components::ReasonRequest requests[] = {
        {i18n::tr("finance.cancel_payment"),
         i18n::tr("finance.cancel_payment_subject",
                  {{QStringLiteral("receipt"), QStringLiteral("RC-2025-008963")},
                   {QStringLiteral("payer"), QStringLiteral("Chraibi Amal / Chraibi Hicham")},
                   {QStringLiteral("amount"), QStringLiteral("1 300,00 DH")},
                   {QStringLiteral("date"), QStringLiteral("20/06/2025")}}),
         i18n::tr("common.reason"), i18n::tr("finance.cancel_payment"), i18n::tr("finance.keep_payment")},
        {i18n::tr("transport.unenroll"),
         i18n::tr("transport.unenroll_subject",
                  {{QStringLiteral("student"), QStringLiteral("Bouzidi Hajar Fatima-Zahra")},
                   {QStringLiteral("group"), QStringLiteral("Groupe_transport_Hay_Hassani")}}),
         i18n::tr("common.reason"), i18n::tr("transport.unenroll"), i18n::tr("transport.keep_enrolment")}};
    for (const auto& request : requests)
        faults << answer_modals([&] { EXPECT_TRUE(real.ask_reason(w.get(), request)); }, seen);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Cancelling the day's payment and unregistering a rider, each through its button on the real
// page, every dialog on the way measured and answered.
TEST_P(DialogFitTest, QuestionsOfCancellingAndUnregistering) {
    write([&](db::Session& s) {
        const auto student = s.scalar<long long>("SELECT id FROM \"ELEVES\" ORDER BY id LIMIT 1");
        const auto mode = s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" ORDER BY id LIMIT 1");
        services::finance::PaymentOptions o;
        o.eleve_id = *student;
        services::finance::record_payment(s, admin, Money(250), *mode, o);
    });
    const auto w = open_window();
    QStringList faults;
    int seen = 0;

    w->go_to(QStringLiteral("finance"));
    settle_all();
    auto* tabs = w->shown_area()->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    settle_all();
    auto* payments = w->shown_area()->findChild<DataTable*>(QStringLiteral("payments_table"));
    ASSERT_TRUE(payments);
    ASSERT_GT(payments->proxy()->rowCount(), 0);
    payments->view()->setCurrentIndex(payments->proxy()->index(0, 0));
    QPushButton* cancel = nullptr;
    for (QPushButton* b : w->shown_area()->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == i18n::tr("finance.cancel_payment")) cancel = b;
    ASSERT_TRUE(cancel);
    faults << answer_modals([&] { cancel->click(); }, seen);
    EXPECT_GE(seen, 1) << "cancelling a payment asks nothing";

    w->go_to(QStringLiteral("transport"));
    settle_all();
    auto* groups = w->shown_area()->findChild<DataTable*>(QStringLiteral("transport_groups_table"));
    auto* riders = w->shown_area()->findChild<DataTable*>(QStringLiteral("transport_students_table"));
    ASSERT_TRUE(groups && riders);
    groups->view()->setCurrentIndex(groups->proxy()->index(0, 0));
    settle_all();
    const QString enrolled = i18n::tr("transport.enrolled_flag");
    for (int r = 0; r < riders->proxy()->rowCount(); ++r)
        if (riders->proxy()->index(r, 3).data().toString() == enrolled)
            riders->view()->setCurrentIndex(riders->proxy()->index(r, 0));
    ASSERT_TRUE(riders->selected_id().isValid());
    auto* unenroll = w->shown_area()->findChild<QPushButton*>(QStringLiteral("transport_unenroll"));
    ASSERT_TRUE(unenroll);
    const int before = seen;
    faults << answer_modals([&] { unenroll->click(); }, seen);
    EXPECT_GE(seen, before + 1) << "unregistering asks nothing";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Qt's own dialogs as the program opens them: choosing a backup to restore among files named as
// the program names them, and printing a receipt.
TEST_P(DialogFitTest, QtFileAndPrintDialogs) {
    const auto w = open_window();
    QTemporaryDir folder;
    for (const char* name :
         {"darsova_auto_20250620_090010_531.zip", "darsova_manuel_20250620_090729_750.zip"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2'000'000, 'x'));
    }
    ui::components::QtPrompts real;
    QStringList faults;
    int seen = 0;
    faults << answer_modals(
        [&] {
            real.open_file(w.get(), i18n::tr("settings.restore"), folder.path(),
                           QStringLiteral("Darsova (*.zip)"));
        },
        seen);
    QPrinter printer(QPrinter::HighResolution);
    faults << answer_modals([&] { real.print_dialog(w.get(), printer); }, seen);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogFitTest, ::testing::Values("fr", "ar"));

}  // namespace
}  // namespace darsova::testing::window_ui
