#pragma once

#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Services/ConversationRepository.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvi {

class Storage;
class WidgetProjector;

// What feeds the widget projector: every conversation list the repository yields asks for a pass,
// and every note the outbox sent records the account's own change in its conversation, after
// `sentIn` has heard of that conversation. Both follow the projector weakly and end when stopped;
// a closed stream wakes its feed only on a later turn of the event loop, so the owner calls
// `end()` before what the feeds hold (the store, `sentIn`'s targets) goes. They start once the
// event loop runs, not inside the build that makes the watch, so the first list's read is no part
// of that build. `conversations` and `outbox` outlive the watch. Main thread.
class WidgetWatch {
  public:
    using SentIn = std::function<void(const std::string& conversationId)>;

    WidgetWatch(std::weak_ptr<WidgetProjector> projector, ConversationRepository& conversations,
                Outbox& outbox, std::shared_ptr<Storage> storage, SentIn sentIn);
    ~WidgetWatch();

    WidgetWatch(const WidgetWatch&) = delete;
    WidgetWatch& operator=(const WidgetWatch&) = delete;

    // Ends both feeds and returns once they have ended; what they were waiting for gives nothing more.
    void end();

  private:
    void start(std::weak_ptr<WidgetProjector> projector, ConversationRepository& conversations,
               Outbox& outbox, std::shared_ptr<Storage> storage, SentIn sentIn);
    void close();

    // The start waits on the event loop with this, and goes with the watch.
    QObject startContext_;
    bool stopped_ = false;
    std::shared_ptr<ConversationRepository::Watch> lists_;
    std::shared_ptr<BoundedStream<Outbox::SentNote>> sent_;
    TaskScope tasks_;
};

} // namespace orvi
