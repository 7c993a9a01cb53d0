#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <cstddef>
#include <optional>
#include <utility>

namespace orvi {

// The work under way through a service whose callers may outlive what it refers to: each call
// holds a ticket while it runs, and the service's owner stops it and waits for the tickets out
// before releasing anything the calls use. Once stopped, no ticket is given. Main thread.
class WorkInFlight : public QObject {
    Q_OBJECT
  public:
    class Ticket {
      public:
        Ticket(Ticket&& other) noexcept : work_(std::exchange(other.work_, nullptr)) {}
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket() {
            if (work_) {
                work_->leave();
            }
        }

      private:
        friend class WorkInFlight;
        explicit Ticket(WorkInFlight* work) : work_(work) { ++work_->count_; }
        WorkInFlight* work_;
    };

    // A ticket for one call; none once stopped.
    std::optional<Ticket> enter() {
        if (stopped_) {
            return std::nullopt;
        }
        return Ticket(this);
    }
    bool isStopped() const { return stopped_; }
    // Refuses new calls and resumes once the calls in flight have ended.
    QCoro::Task<> stop() {
        stopped_ = true;
        while (count_ > 0) {
            co_await qCoro(this, &WorkInFlight::ended);
        }
    }

  Q_SIGNALS:
    void ended();

  private:
    void leave() {
        // Only a stop waits for the news, which comes from the event loop: the last ticket goes while
        // its call's frame unwinds. Before a stop none is posted, so a call costs no event.
        if (--count_ == 0 && stopped_) {
            QMetaObject::invokeMethod(this, &WorkInFlight::ended, Qt::QueuedConnection);
        }
    }

    std::size_t count_ = 0;
    bool stopped_ = false;
};

} // namespace orvi
