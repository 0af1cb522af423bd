#include "darsova/ui/screen_tour.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <functional>

#include "darsova/config.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/background_task.h"
#include "darsova/ui/components/message_box.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/login_dialog.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/students/registration_wizard.h"
#include "darsova/ui/window_fit.h"
#include "darsova/ui/window_walk.h"

namespace darsova::ui::screen_tour {

namespace {

// Time given to the X server to draw what a change asked for before the picture is taken.
constexpr int kPaintMs = 400;
constexpr int kFirstShowMs = 1500;

// A widget the tour drives, found by its name as the tests find it. A name the program no longer
// carries, or carries twice, stops the tour with that name (screens.sh shows the program's last
// words) rather than leaving its pictures unmade without a word.
template <class T>
T* named(const QObject& under, const char* name) {
    const auto found = components::children_named<T>(under, QString::fromLatin1(name));
    if (found.size() != 1)
        qFatal("screens tour: %d %s named \"%s\" under %s, not one", int(found.size()),
               T::staticMetaObject.className(), name, under.metaObject()->className());
    return found.front();
}

void pause_for(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (components::background_running() || waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

class Tour : public QObject {
  public:
    Tour(QApplication& app, const QString& folder, const QString& login)
        : QObject(&app), dir_(folder), login_(login) {
        dir_.mkpath(QStringLiteral("."));
        app.installEventFilter(this);
    }

    bool eventFilter(QObject* obj, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (auto* dialog = qobject_cast<LoginDialog*>(obj)) {
            QTimer::singleShot(200, dialog, [this, dialog] { sign_in(*dialog); });
        } else if (auto* window = qobject_cast<MainWindow*>(obj); window && !started_) {
            started_ = true;
            QPointer<MainWindow> w(window);
            QTimer::singleShot(kFirstShowMs, window, [this, w] {
                if (w) run(*w);
            });
        }
        return false;
    }

  private:
    void sign_in(LoginDialog& dialog) {
        const qsizetype colon = login_.indexOf(QLatin1Char(':'));
        named<QLineEdit>(dialog, "login_username")->setText(login_.left(colon));
        named<QLineEdit>(dialog, "login_password")->setText(colon < 0 ? QString() : login_.mid(colon + 1));
        named<QPushButton>(dialog, "login_submit")->click();
    }

    void grab(QWidget& w, const QString& name, const QStringList& what) {
        QPixmap shot = w.screen() ? w.screen()->grabWindow(0) : QPixmap();
        if (shot.isNull()) shot = w.grab();
        const QString file = name + QStringLiteral(".png");
        shot.save(dir_.filePath(file));
        index_ << file + QLatin1Char('\t') + what.join(QStringLiteral(" / "));
        if (auto* window = qobject_cast<MainWindow*>(&w))
            for (const QString& misfit : misfits(*window)) index_ << QStringLiteral("\t! ") + misfit;
        else if (w.isWindow())
            for (const QString& misfit : dialog_misfits(w)) index_ << QStringLiteral("\t! ") + misfit;
    }

    // The modal dialog `open` shows, pictured once drawn and then closed without its action.
    void modal(MainWindow& w, const QString& name, const QString& what, const std::function<void()>& open) {
        QTimer::singleShot(kPaintMs * 3, &w, [this, name, what] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            grab(*dialog, name, {what});
            if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        });
        open();
    }

    // The registration wizard as a secretary goes through it: the first student, the first level
    // that offers subjects, all of them ticked, each step pictured up to the groups.
    void wizard(MainWindow& w) {
        students::RegistrationWizard dialog(w.ctx, std::nullopt, &w);
        auto* next = named<QPushButton>(dialog, "wizard_next");
        auto* level = named<QComboBox>(dialog, "niveau");
        auto* steps = named<QStackedWidget>(dialog, "wizard_steps");
        auto* subjects = named<QListWidget>(dialog, "matieres");
        dialog.show();
        pause_for(kPaintMs);
        pick_first_rows(&dialog);
        next->click();
        for (int i = 0; i < level->count() && steps->currentIndex() == dialog.YearStep; ++i) {
            level->setCurrentIndex(i);
            next->click();
        }
        if (steps->currentIndex() != dialog.SubjectsStep) return;
        pause_for(kPaintMs);
        grab(dialog, QStringLiteral("83-wizard-subjects"),
             {QStringLiteral("wizard"), QStringLiteral("subjects")});
        for (int r = 0; r < subjects->count(); ++r)
            if (subjects->item(r)->flags() & Qt::ItemIsUserCheckable)
                subjects->item(r)->setCheckState(Qt::Checked);
        next->click();
        pause_for(kPaintMs);
        grab(dialog, QStringLiteral("83-wizard-groups"),
             {QStringLiteral("wizard"), QStringLiteral("groups")});
    }

    // A message box over the window, pictured once drawn and then closed.
    void message(MainWindow& w, const QString& name, const QString& text) {
        QTimer::singleShot(kPaintMs * 2, &w, [this, &w, name] {
            grab(w, name, {QStringLiteral("message")});
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        components::QtPrompts().info(&w, text);
    }

    // The reason asked before an undoing, pictured as it opens over the window.
    void reason(MainWindow& w, const QString& name, const components::ReasonRequest& request) {
        QTimer::singleShot(kPaintMs * 2, &w, [this, &w, name] {
            grab(w, name, {QStringLiteral("reason")});
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        components::QtPrompts().ask_reason(&w, request);
    }

    // A person's file opened from its list as a user opens it (the list's first row, its file
    // button), each of its tabs pictured, then closed.
    void person_file(MainWindow& w, const char* page, const char* button, const QString& name) {
        w.go_to(QString::fromLatin1(page));  // as its navigation entry opens it
        pause_for(kPaintMs);
        QWidget* area = w.shown_area();
        if (!area) return;
        pick_first_rows(area);
        auto* open = area->findChild<QPushButton*>(QString::fromLatin1(button));
        if (!open || !open->isEnabled()) return;
        QTimer::singleShot(kPaintMs * 2, &w, [this, name] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            auto* tabs = dialog->findChild<QTabWidget*>();
            const int count = tabs ? tabs->count() : 1;
            for (int i = 0; i < count; ++i) {
                if (tabs && !tabs->isTabEnabled(i)) continue;
                if (tabs) tabs->setCurrentIndex(i);
                pause_for(kPaintMs);
                grab(*dialog, QStringLiteral("%1-%2").arg(name).arg(i + 1),
                     {QStringLiteral("file"), tabs ? tabs->tabText(i) : QString()});
            }
            dialog->close();
        });
        open->click();
    }

    // A list searched as a secretary searches it: a text typed in the page's field, then Enter.
    void searched(MainWindow& w, const char* key, const char* field, const QString& text,
                  const QString& name) {
        w.go_to(QString::fromLatin1(key));
        pause_for(kPaintMs);
        QWidget* page = w.built_page(QString::fromLatin1(key));
        if (!page) return;
        auto* search = named<QLineEdit>(*page, field);
        search->setText(text);
        emit search->returnPressed();
        pause_for(kPaintMs);
        grab(w, name, {QString::fromLatin1(key), QStringLiteral("searched: ") + text});
    }

    // A roll call as a teacher takes it: the first group, on the first day of a week of the
    // school year on which it meets, its first session.
    void roll_call(MainWindow& w) {
        w.go_to(QStringLiteral("attendance"));
        pause_for(kPaintMs);
        QWidget* area = w.shown_area();
        auto* group = area ? area->findChild<QComboBox*>(QStringLiteral("attendance_group")) : nullptr;
        auto* day = area ? area->findChild<QDateEdit*>(QStringLiteral("day_date")) : nullptr;
        auto* session = area ? area->findChild<QComboBox*>(QStringLiteral("attendance_session")) : nullptr;
        if (!group || !day || !session || group->count() < 2) return;
        if (auto* tabs = area->findChild<QTabWidget*>()) tabs->setCurrentIndex(0);
        pause_for(kPaintMs);
        // The group of the longest name: where the chooser cuts it shows.
        int longest = 1;
        for (int i = 2; i < group->count(); ++i)
            if (group->itemText(i).size() > group->itemText(longest).size()) longest = i;
        group->setCurrentIndex(longest);
        const QDate monday(2025, 3, 3);
        for (int d = 0; d < 7 && session->count() == 0; ++d) {
            day->setDate(monday.addDays(d));
            pause_for(kPaintMs / 4);
        }
        pause_for(kPaintMs);
        // A remark as a teacher types one, not saved: it reads in the order typed in both languages.
        if (auto* table = area->findChild<QTableWidget*>(QStringLiteral("attendance_table")))
            if (table->rowCount() > 0 && table->item(0, table->columnCount() - 1))
                table->item(0, table->columnCount() - 1)->setText(QStringLiteral("19 min"));
        pause_for(kPaintMs);
        grab(w, QStringLiteral("82-roll-call"), {QStringLiteral("attendance"), QStringLiteral("roll call")});
        // The remark is not saved: leaving the roll call asks whether to save it, pictured, then
        // answered no (the centre's marks stay as generated).
        QTimer::singleShot(kPaintMs * 2, &w, [this, &w] {
            grab(w, QStringLiteral("82b-roll-call-leave"),
                 {QStringLiteral("attendance"), QStringLiteral("leave")});
            if (auto* box = qobject_cast<components::MessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        w.go_to(QStringLiteral("students"));
    }

    // A reason left blank: the prompt stays open with its message under the field, pictured.
    void reason_refused(MainWindow& w, const QString& name, const components::ReasonRequest& request) {
        QTimer::singleShot(kPaintMs * 2, &w, [this, &w, name] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            for (auto* go : components::children_named<QPushButton>(*box, QStringLiteral("reason_accept")))
                go->click();
            pause_for(kPaintMs);
            grab(w, name, {QStringLiteral("reason"), QStringLiteral("blank")});
            box->close();
        });
        components::QtPrompts().ask_reason(&w, request);
    }

    void run(MainWindow& w) {
        w.showMaximized();
        pause_for(kFirstShowMs);
        walk_window(
            w, [] { pause_for(kPaintMs); },
            [&](const WindowView& view) {
                pick_first_rows(w.shown_area());
                pause_for(kPaintMs);
                grab(w, view.file_name, QStringList{view.key} + view.tabs);
            });
        person_file(w, "students", "students_open", QStringLiteral("80-student-file"));
        person_file(w, "workers", "drivers_full_file", QStringLiteral("81-driver-file"));
        roll_call(w);
        person_file(w, "students", "students_edit", QStringLiteral("86-student-form"));
        searched(w, "students", "students_search", QStringLiteral("ben"),
                 QStringLiteral("87-students-searched"));
        searched(w, "parents", "parents_search", QStringLiteral("ben"),
                 QStringLiteral("88-parents-searched"));
        wizard(w);
        components::QtPrompts qt;
        modal(w, QStringLiteral("84-file-dialog"), QStringLiteral("file dialog"), [&] {
            qt.open_file(&w, i18n::tr("settings.restore"),
                         QDir(config::data_dir()).filePath(QStringLiteral("backups")),
                         QStringLiteral("Darsova (*.zip)"));
        });
        modal(w, QStringLiteral("85-print-dialog"), QStringLiteral("print dialog"), [&] {
            QPrinter printer(QPrinter::HighResolution);
            qt.print_dialog(&w, printer);
        });
        const QString long_path =
            QDir(config::data_dir()).filePath(QStringLiteral("exports/recus/2025/RC-2025-000123.pdf"));
        message(w, QStringLiteral("90-message-path"),
                i18n::tr("receipt_preview.saved", {{QStringLiteral("path"), long_path}}));
        message(w, QStringLiteral("91-message-restore"),
                i18n::tr("settings.confirm_restore",
                         {{QStringLiteral("date"),
                           components::fmt_datetime(QDateTime::fromString(
                               QStringLiteral("2026-12-19T16:14:02.949"), Qt::ISODateWithMs))}}));
        // The undoings that ask a reason, with samples of what they name.
        reason(w, QStringLiteral("92-reason-payment"),
               {i18n::tr("finance.cancel_payment"),
                i18n::tr("finance.cancel_payment_subject",
                         {{QStringLiteral("receipt"), QStringLiteral("RC-2025-008963")},
                          {QStringLiteral("payer"), QStringLiteral("Tazi Yasmine / Tazi Karim")},
                          {QStringLiteral("amount"), components::fmt_money(Decimal(300))},
                          {QStringLiteral("date"), components::fmt_date(QDate(2025, 6, 20))}}),
                i18n::tr("common.reason"), i18n::tr("finance.cancel_payment"),
                i18n::tr("finance.keep_payment")});
        reason_refused(w, QStringLiteral("92b-reason-blank"),
                       {i18n::tr("finance.cancel_payment"), i18n::tr("finance.cancel_payment"),
                        i18n::tr("common.reason"), i18n::tr("finance.cancel_payment"),
                        i18n::tr("finance.keep_payment")});
        const i18n::Params pupil{{QStringLiteral("student"), QStringLiteral("Alaoui Adam")},
                                 {QStringLiteral("group"), QStringLiteral("TR-03 \u2014 Bourgogne")}};
        reason(w, QStringLiteral("93-reason-unenroll"),
               {i18n::tr("transport.unenroll"), i18n::tr("transport.unenroll_subject", pupil),
                i18n::tr("common.reason"), i18n::tr("transport.unenroll"),
                i18n::tr("transport.keep_enrolment")});
        message(w, QStringLiteral("94-confirm-unenroll"),
                i18n::tr("transport.confirm_unenroll", pupil) + QLatin1Char('\n') +
                    i18n::tr("transport.unenroll_dues_kept",
                             {{QStringLiteral("months"), i18n::tr("months.6") + " 2025"}}));
        message(
            w, QStringLiteral("95-confirm-close"),
            i18n::tr("payroll.confirm_close", {{QStringLiteral("name"), QStringLiteral("Amrani Kenza")},
                                               {QStringLiteral("month"), i18n::tr("months.6") + " 2025"}}));
        QFile index(dir_.filePath(QStringLiteral("index.txt")));
        if (index.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream out(&index);
            for (const QString& line : index_) out << line << '\n';
        }
        w.close();
    }

    QDir dir_;
    QString login_;
    bool started_ = false;
    QStringList index_;
};

}  // namespace

bool install_if_asked(QApplication& app) {
    const QString folder = qEnvironmentVariable("DARSOVA_SCREENS_DIR");
    if (folder.isEmpty()) return false;
    new Tour(app, folder, qEnvironmentVariable("DARSOVA_SCREENS_LOGIN"));
    return true;
}

}  // namespace darsova::ui::screen_tour
