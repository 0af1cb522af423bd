#include "darsova/ui/startup_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "darsova/config.h"
#include "darsova/foundation/progress.h"

namespace darsova::ui::startup_window {

namespace {

QLabel* text_line(const char* text, Qt::LayoutDirection direction, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setLayoutDirection(direction);
    // Absolute: a label mirrors a relative alignment after its text's own direction.
    label->setAlignment(Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    return label;
}

class Window : public QWidget {
  public:
    explicit Window(const progress::Progress& progress) : progress_(progress) {
        setObjectName(QStringLiteral("startup_window"));
        setWindowTitle(QString::fromUtf8(config::APP_NAME));
        // A title and nothing to press: the start cannot be stopped half-way.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text_line(TEXT, Qt::LeftToRight, this));
        layout->addWidget(text_line(TEXT_AR, Qt::RightToLeft, this));
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("startup_progress"));
        bar_->setRange(0, 0);
        bar_->setTextVisible(false);
        layout->addWidget(bar_);
        setMinimumWidth(420);
        auto* tick = new QTimer(this);
        connect(tick, &QTimer::timeout, this, [this] { follow(); });
        tick->start(100);
    }

    void follow() {
        // A total of 0 (work that counts no steps, or stopped counting them): to and fro again.
        const auto total = progress_.total();
        bar_->setRange(0, total > 0 ? static_cast<int>(total) : 0);
        if (total > 0) bar_->setValue(static_cast<int>(progress_.done()));
    }

  private:
    const progress::Progress& progress_;
    QProgressBar* bar_;
};

}  // namespace

void run(const std::function<void()>& work, int show_after_ms) {
    progress::Progress progress;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    std::thread worker([&] {
        {
            const progress::ProgressScope scope(progress);
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        finished = true;
        // Queued to the loop's thread: the loop may not have started yet, and quits once it runs.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    std::unique_ptr<Window> window;
    QTimer show_timer;
    show_timer.setSingleShot(true);
    QObject::connect(&show_timer, &QTimer::timeout, &loop, [&] {
        if (finished) return;
        window = std::make_unique<Window>(progress);
        window->follow();
        window->show();
    });
    show_timer.start(show_after_ms);
    // Input goes to no other window meanwhile: none is open yet, and the start is not to be
    // interrupted.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    window.reset();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace darsova::ui::startup_window
