#include "darsova/ui/components/background_task.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <exception>

#include "darsova/foundation/progress.h"
#include "darsova/i18n/translation.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/log.h"

namespace darsova::ui::components {

namespace {

// The dialog appears only for work that lasts: a quick document shows nothing.
constexpr int kShowAfterMs = 300;
constexpr int kPollMs = 100;

struct Task {
    QThread* thread = nullptr;
    QPointer<QWidget> parent;
    QPointer<QProgressDialog> dialog;
    QPointer<QTimer> poll;
    progress::Progress progress;
    std::function<void()> done;
    std::exception_ptr failure;
    std::function<void()> again;  // a reload its page asked for meanwhile, started after the hand-back
};

std::unique_ptr<Task>& running() {
    static std::unique_ptr<Task> task;
    return task;
}

void show_failure(QWidget* parent, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const progress::Cancelled&) {
        // The user asked for it: nothing was kept, nothing to say.
    } catch (const std::exception& e) {
        detail::write_failed(e, parent);  // as a write that failed: the work belongs to one
    } catch (...) {
        qCCritical(lcDarsova, "Erreur inattendue");
        prompts().critical(parent, i18n::tr("errors.unexpected", {{QStringLiteral("detail"), QString()}}));
    }
}

// Hands the finished task's result over on the window's thread.
void finish() {
    std::unique_ptr<Task>& slot = running();
    if (!slot || !slot->thread->isFinished()) return;
    std::unique_ptr<Task> task = std::move(slot);
    delete task->thread;
    // The timer and the dialog's Cancel point at the task, which goes now: neither may fire again.
    if (task->poll) task->poll->stop();
    if (task->dialog) {
        // Only Cancel, which points at the task: a disconnect() of every signal would also cut the
        // style sheet's watch on the dialog's destruction, and the next style sheet set (a change
        // of language, the window rebuilt after a restore) would touch the deleted dialog.
        QObject::disconnect(task->dialog.data(), &QProgressDialog::canceled, nullptr, nullptr);
        // Stops the dialog's own timer, which shows it 4 s after it was made: until the deferred
        // delete runs (never inside the message box that done() may open) it would come back,
        // window-modal, over that box, and the user could close neither.
        task->dialog->reset();
        task->dialog->hide();
        task->dialog->deleteLater();
    }
    if (!task->parent) return;  // the page went: its result has nowhere to go, nor its reload
    QWidget* parent = task->parent.data();
    // A reload asked for meanwhile reads anew: this outcome, a result or a failure, is out of date.
    if (task->again) {
        guarded(parent, [&] { task->again(); });
        return;
    }
    if (task->failure)
        guarded(parent, [&] { show_failure(parent, task->failure); });
    else
        guarded(parent, [&] { task->done(); });
}

}  // namespace

namespace detail {

QueryOnly::QueryOnly(db::Session& s) : conn_(s.connection()) {
    conn_.exec("PRAGMA query_only = 1");
}

QueryOnly::~QueryOnly() {
    try {
        conn_.exec("PRAGMA query_only = 0");
    } catch (...) {
    }
}

bool start_background(QWidget* parent, const BackgroundOptions& options, std::function<void()> work,
                      std::function<void()> done) {
    if (Task* busy = running().get()) {
        if (options.reload && parent && busy->parent == parent) {
            busy->again = [parent = QPointer<QWidget>(parent), options, work = std::move(work),
                           done = std::move(done)] { start_background(parent, options, work, done); };
            return true;
        }
        prompts().info(parent, i18n::tr("common.task_running"));
        return false;
    }
    auto task = std::make_unique<Task>();
    Task* t = task.get();
    t->parent = parent;
    t->done = std::move(done);
    t->thread = QThread::create([t, work = std::move(work)] {
        const progress::ProgressScope scope(t->progress);
        try {
            work();
        } catch (...) {
            t->failure = std::current_exception();
        }
    });
    // Handed over on the window's thread even when the page that started it is gone meanwhile:
    // otherwise the next task would be refused for good.
    QObject::connect(
        t->thread, &QThread::finished, QCoreApplication::instance(), [] { finish(); }, Qt::QueuedConnection);
    if (!options.progress_dialog) {
        running() = std::move(task);
        t->thread->start();
        return true;
    }

    auto* dialog =
        new QProgressDialog(options.label, options.cancellable ? i18n::tr("common.cancel") : QString(), 0, 0,
                            parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("background_progress"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    if (!options.cancellable) dialog->setCancelButton(nullptr);
    dialog->hide();
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [t] { t->progress.cancel(); });
    t->dialog = dialog;
    t->poll = new QTimer(dialog);
    QObject::connect(
        t->poll, &QTimer::timeout, dialog, [t, dialog, started = QDateTime::currentMSecsSinceEpoch()] {
            if (QDateTime::currentMSecsSinceEpoch() - started < kShowAfterMs || t->progress.cancelled())
                return;
            const auto total = t->progress.total();
            if (total > 0 && total <= INT_MAX) {
                dialog->setMaximum(static_cast<int>(total));
                dialog->setValue(static_cast<int>(std::min(t->progress.done(), total)));
            }
            if (!dialog->isVisible()) dialog->show();
        });
    t->poll->start(kPollMs);

    running() = std::move(task);
    t->thread->start();
    return true;
}

}  // namespace detail

bool background_running() {
    return running() != nullptr;
}

void wait_for_background() {
    while (running()) {
        running()->thread->wait();
        finish();
    }
}

}  // namespace darsova::ui::components
