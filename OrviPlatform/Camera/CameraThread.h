#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <functional>
#include <memory>
#include <type_traits>

namespace orvi {

// One thread with its own event loop, named after its label, on which posted work runs one item at a
// time in the order posted; the objects made there live there. Work posted before it goes still
// runs first; when the last holder lets it go from work running on it, the thread ends once that
// work returns.
class CameraThread {
  public:
    explicit CameraThread(const QString& label = QStringLiteral("app.orvi.camera"));
    ~CameraThread();
    CameraThread(const CameraThread&) = delete;
    CameraThread& operator=(const CameraThread&) = delete;

    void post(std::function<void()> work);
    // The work's result, for a caller that awaits it on its own thread.
    template <class Work> QFuture<std::invoke_result_t<Work&>> run(Work work);
    // Whether the caller runs on this thread.
    bool isCurrent() const;
    // An object that lives on this thread, for what is delivered to it there.
    QObject* context() const { return context_; }

  private:
    QThread* thread_;
    QObject* context_;
};

template <class Work> QFuture<std::invoke_result_t<Work&>> CameraThread::run(Work work) {
    auto promise = std::make_shared<QPromise<std::invoke_result_t<Work&>>>();
    promise->start();
    auto future = promise->future();
    post([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace orvi
