#include "Orvi/Canvas/Surface/PaintPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvi::PaintPool {

namespace {

struct Pieces {
    explicit Pieces(size_t count, const std::function<void(size_t)>& piece) : count(count), piece(piece) {}

    // Paints pieces until none is left; answers when this thread finished the last one.
    void work() {
        for (size_t index = next++; index < count; index = next++) {
            piece(index);
            if (++done == count) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }

    const size_t count;
    // Only touched for an index below `count`, while the caller still waits.
    const std::function<void(size_t)>& piece;
    std::atomic<size_t> next = 0;
    std::atomic<size_t> done = 0;
    std::mutex mutex;
    std::condition_variable finished;
};

} // namespace

size_t threads() {
    return static_cast<size_t>(std::clamp(QThread::idealThreadCount(), 1, 8));
}

void run(size_t count, const std::function<void(size_t)>& piece) {
    if (count == 0) {
        return;
    }
    auto pieces = std::make_shared<Pieces>(count, piece);
    const size_t helpers = std::min(count, threads()) - 1;
    for (size_t helper = 0; helper < helpers; ++helper) {
        QThreadPool::globalInstance()->start([pieces] { pieces->work(); });
    }
    pieces->work();
    std::unique_lock lock(pieces->mutex);
    pieces->finished.wait(lock, [&] { return pieces->done == count; });
}

} // namespace orvi::PaintPool
