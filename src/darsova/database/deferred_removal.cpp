/*
 * Queues files for one background thread to unlink, so callers do not wait for the disk. Callers
 * and the thread share the queue and two running counts, asked and done, under one mutex. The
 * thread takes entries in order, and a caller that needs them gone waits for the done count.
 */
#include "darsova/database/deferred_removal.h"

#include <unistd.h>

#include <QFile>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace darsova::db {

namespace {

// One thread, started on first use; at exit it finishes what it was given before it is joined.
class Remover {
  public:
    ~Remover() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void add(const QString& path, int descriptor) {
        {
            const std::lock_guard lock(mutex_);
            queue_.emplace_back(path, descriptor);
            ++asked_;
            // Started under the lock, so two first callers cannot both start a thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void finish() {
        std::unique_lock lock(mutex_);
        // The target is fixed here: with 5 asked and 3 done it waits for 5, even if a sixth
        // arrives meanwhile.
        const unsigned long long until = asked_;
        done_cv_.wait(lock, [&] { return done_ >= until; });
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            auto [path, descriptor] = std::move(queue_.front());
            queue_.pop_front();
            // Unlocked during the slow unlink, so that add never waits for the disk.
            lock.unlock();
            ::unlink(QFile::encodeName(path).constData());
            if (descriptor >= 0) ::close(descriptor);
            lock.lock();
            // Counted only after the unlink and close, which finish relies on.
            ++done_;
            done_cv_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_cv_;
    std::deque<std::pair<QString, int>> queue_;
    unsigned long long asked_ = 0, done_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

Remover& remover() {
    static Remover r;
    return r;
}

}  // namespace

void remove_later(const QString& path, int descriptor) {
    remover().add(path, descriptor);
}

void finish_removals() {
    remover().finish();
}

}  // namespace darsova::db
