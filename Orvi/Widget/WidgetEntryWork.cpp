#include "Orvi/Widget/WidgetEntryWork.h"

#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/ConversationRepository.h"
#include "OrviCore/Widget/WidgetDisplay.h"

#include <algorithm>

namespace orvi {

AppWidgetEntryWork::AppWidgetEntryWork(std::shared_ptr<ConversationRepository> conversations,
                                       std::shared_ptr<NoteRepository> notes,
                                       std::optional<std::filesystem::path> folder, Account account)
    : conversations_(std::move(conversations)), notes_(std::move(notes)), folder_(std::move(folder)),
      account_(std::move(account)) {}

QCoro::Task<bool> AppWidgetEntryWork::isInaccessible(EntityID<ConversationKind> conversationId) {
    const std::vector<Conversation> cached = co_await conversations_->cachedConversations();
    const auto found = std::ranges::find(cached, conversationId, &Conversation::conversationId);
    co_return found != cached.end() && found->inaccessible;
}

QCoro::Task<WidgetEntryWork::LatestNote>
AppWidgetEntryWork::latestNote(EntityID<ConversationKind> conversationId) {
    const std::optional<WidgetProjection> projection =
        folder_ ? WidgetProjection::read(*folder_, account_()) : std::nullopt;
    if (projection) {
        const auto entry = projection->conversation(conversationId.rawValue);
        co_return LatestNote{entry && entry->shown ? std::optional(EntityID<NoteKind>(entry->shown->noteId))
                                                   : std::nullopt,
                             true};
    }
    auto ofConversation = conversationId;
    const auto cached = co_await notes_->cachedNotes(std::move(ofConversation));
    if (!cached) {
        co_return LatestNote{std::nullopt, false};
    }
    if (cached->empty()) {
        // The repository answers no notes both when every cached one is hidden and when none is
        // cached at all; only the first says that the conversation has nothing to show.
        const auto stored = co_await notes_->context().storage.cachedNotes(std::move(conversationId));
        if (!stored || stored->empty()) {
            co_return LatestNote{std::nullopt, false};
        }
    }
    const Note* latest = nullptr;
    for (const Note& note : *cached) {
        if (note.currentRevisionId && (!latest || note.updatedAt > latest->updatedAt)) {
            latest = &note;
        }
    }
    co_return LatestNote{latest ? std::optional(latest->noteId) : std::nullopt, true};
}

QCoro::Task<std::optional<std::filesystem::path>>
AppWidgetEntryWork::picture(EntityID<ConversationKind> conversationId, EntityID<NoteKind> noteId) {
    if (folder_) {
        if (std::optional<WidgetProjection> projection = WidgetProjection::read(*folder_, account_())) {
            const WidgetDisplay display = WidgetDisplay::of(conversationId, projection, *folder_);
            const auto* shown = display.as<WidgetDisplay::Picture>();
            std::error_code missing;
            if (shown && shown->noteId == noteId && std::filesystem::exists(shown->file, missing)) {
                co_return std::optional(shown->file);
            }
        }
    }
    const auto cached = co_await notes_->context().storage.cachedNote(std::move(noteId));
    if (!cached || !*cached || !(*cached)->currentRevisionId) {
        co_return std::nullopt;
    }
    const std::string word = NoteRepository::word(NoteRepository::Part::composite);
    co_return notes_->cache().verifiedFile(
        revisionPartName(EntityID<RevisionKind>(*(*cached)->currentRevisionId), word));
}

QCoro::Task<bool> AppWidgetEntryWork::isAvailable(EntityID<ConversationKind> conversationId,
                                                  EntityID<NoteKind> noteId) {
    auto storedId = noteId;
    const auto cached = co_await notes_->context().storage.cachedNote(std::move(storedId));
    if (cached && *cached) {
        co_return (*cached)->conversationId.rawValue == conversationId;
    }
    const auto fetched = co_await notes_->note(std::move(noteId));
    if (fetched) {
        co_return fetched->conversationId.rawValue == conversationId;
    }
    // Only the server's word that the note is gone or closed to the account makes it unavailable.
    const std::optional<DomainError> error = domainError(fetched.error());
    const auto* service = error ? std::get_if<DomainError::Service>(&error->value) : nullptr;
    co_return !(service && (service->status == 403 || service->status == 404));
}

} // namespace orvi
