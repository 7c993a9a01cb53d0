#pragma once

#include "OrviPlatform/Concurrency/CompletionDelay.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <coroutine>

namespace orvi {

// Waits for a reply to finish or to go: a network manager that goes deletes its replies unfinished,
// and QCoro's own wait hears only `finished`, so its waiter would never resume. After the wait the
// caller's pointer to the reply tells which it was.
class ReplyEnd {
  public:
    explicit ReplyEnd(QNetworkReply* reply) : reply_(reply) {}

    bool await_ready() const noexcept { return !reply_ || reply_->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiter) {
        const auto resume = [this, waiter] {
            QObject::disconnect(finished_);
            QObject::disconnect(destroyed_);
            completionDelay::resume([waiter] { waiter.resume(); });
        };
        finished_ = QObject::connect(reply_, &QNetworkReply::finished, resume);
        destroyed_ = QObject::connect(reply_, &QObject::destroyed, resume);
    }
    void await_resume() const noexcept {}

  private:
    QPointer<QNetworkReply> reply_;
    QMetaObject::Connection finished_;
    QMetaObject::Connection destroyed_;
};

} // namespace orvi
