#include "Orvi/Widget/WidgetEntryModel.h"

#include "Orvi/Widget/WidgetEntryWork.h"

namespace orvi {

WidgetEntryModel::WidgetEntryModel(EntityID<ConversationKind> conversationId,
                                   std::optional<EntityID<NoteKind>> tappedNoteId,
                                   std::shared_ptr<WidgetEntryWork> work)
    : conversationId_(std::move(conversationId)), tappedNoteId_(std::move(tappedNoteId)),
      work_(std::move(work)) {}

QCoro::Task<> WidgetEntryModel::load() {
    const std::shared_ptr<WidgetEntryWork> work = work_;
    const bool gone = co_await work->isInaccessible(conversationId_);
    if (gone) {
        assign(conversationGone_, true);
        assign(loading_, false);
        co_return;
    }
    // Asked even for a tapped note, which then wins over it, gone or not.
    const WidgetEntryWork::LatestNote latest = co_await work->latestNote(conversationId_);
    const std::optional<EntityID<NoteKind>> chosen = tappedNoteId_ ? tappedNoteId_ : latest.noteId;
    if (!chosen) {
        assign(empty_, latest.known);
        assign(loading_, false);
        co_return;
    }
    assign(noteId_, chosen);
    auto picture = co_await work->picture(conversationId_, *chosen);
    assign(picture_, std::move(picture));
    const bool available = co_await work->isAvailable(conversationId_, *chosen);
    assign(unavailable_, !available);
    assign(loading_, false);
}

} // namespace orvi
