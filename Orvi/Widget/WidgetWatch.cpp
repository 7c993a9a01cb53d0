#include "Orvi/Widget/WidgetWatch.h"

#include "Orvi/Store/Storage.h"
#include "Orvi/Widget/WidgetProjector.h"

#include <QTimer>

namespace orvi {

namespace {

QCoro::Task<> followConversations(std::shared_ptr<ConversationRepository::Watch> lists,
                                  std::weak_ptr<WidgetProjector> projector) {
    while (true) {
        const auto list = co_await lists->next();
        const std::shared_ptr<WidgetProjector> held = projector.lock();
        if (!list || !held) {
            co_return;
        }
        held->schedule();
    }
}

QCoro::Task<> followSentNotes(std::shared_ptr<BoundedStream<Outbox::SentNote>> sent,
                              std::shared_ptr<Storage> storage, std::weak_ptr<WidgetProjector> projector,
                              WidgetWatch::SentIn sentIn) {
    while (true) {
        const std::optional<Outbox::SentNote> note = co_await sent->next();
        if (!note) {
            co_return;
        }
        auto noteId = note->noteId;
        const auto cached = co_await storage->cachedNote(std::move(noteId));
        if (!cached || !*cached) {
            continue;
        }
        sentIn((*cached)->conversationId.rawValue);
        const std::shared_ptr<WidgetProjector> held = projector.lock();
        if (!held) {
            co_return;
        }
        held->record(
            WidgetChange{
                .noteId = note->noteId, .isNewNote = note->isNew, .byMe = true, .collaborative = false},
            (*cached)->conversationId.rawValue);
    }
}

} // namespace

WidgetWatch::WidgetWatch(std::weak_ptr<WidgetProjector> projector, ConversationRepository& conversations,
                         Outbox& outbox, std::shared_ptr<Storage> storage, SentIn sentIn) {
    QTimer::singleShot(0, &startContext_,
                       [this, projector = std::move(projector), &conversations, &outbox,
                        storage = std::move(storage), sentIn = std::move(sentIn)]() mutable {
                           start(std::move(projector), conversations, outbox, std::move(storage),
                                 std::move(sentIn));
                       });
}

WidgetWatch::~WidgetWatch() {
    close();
}

void WidgetWatch::start(std::weak_ptr<WidgetProjector> projector, ConversationRepository& conversations,
                        Outbox& outbox, std::shared_ptr<Storage> storage, SentIn sentIn) {
    if (stopped_) {
        return;
    }
    lists_ = std::make_shared<ConversationRepository::Watch>(conversations.watchConversations());
    sent_ = std::make_shared<BoundedStream<Outbox::SentNote>>(outbox.sentNotes());
    tasks_.start(followConversations(lists_, projector));
    tasks_.start(followSentNotes(sent_, std::move(storage), std::move(projector), std::move(sentIn)));
}

void WidgetWatch::close() {
    stopped_ = true;
    if (lists_) {
        lists_->close();
        sent_->close();
    }
}

void WidgetWatch::end() {
    close();
    tasks_.end();
}

} // namespace orvi
