#include "Orvi/Widget/AppWidgetSources.h"

#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/ConversationRepository.h"

#include <algorithm>

namespace orvi {

AppWidgetSources::AppWidgetSources(std::shared_ptr<ConversationRepository> conversationRepository,
                                   std::optional<SocialRepository> social,
                                   std::shared_ptr<NoteRepository> notesRepository)
    : conversationRepository_(std::move(conversationRepository)), social_(std::move(social)),
      notesRepository_(std::move(notesRepository)) {}

QCoro::Task<std::optional<std::string>> AppWidgetSources::partnerUserId() {
    if (!social_) {
        co_return std::nullopt;
    }
    // The store lists them oldest first.
    const auto relationships = co_await social_->context().storage.cachedRelationships();
    if (!relationships) {
        co_return std::nullopt;
    }
    const auto partner = std::ranges::find(*relationships, RelationshipType::partner, &Relationship::type);
    if (partner == relationships->end()) {
        co_return std::nullopt;
    }
    co_return std::optional<std::string>(partner->peerUserId);
}

QCoro::Task<std::vector<Conversation>> AppWidgetSources::conversations() {
    co_return co_await conversationRepository_->cachedConversations();
}

QCoro::Task<std::vector<Note>> AppWidgetSources::notes(EntityID<ConversationKind> conversationId) {
    auto cached = co_await notesRepository_->cachedNotes(std::move(conversationId));
    if (!cached) {
        co_return std::vector<Note>{};
    }
    co_return std::move(*cached);
}

QCoro::Task<std::set<std::string>> AppWidgetSources::contributors(EntityID<NoteKind> noteId) {
    std::set<std::string> contributors;
    auto id = noteId;
    auto revisions = co_await notesRepository_->context().storage.cachedRevisions(std::move(id));
    if (!revisions) {
        co_return contributors;
    }
    for (Revision& revision : *revisions) {
        contributors.insert(revision.authorUserId);
        auto known = markAuthors_.find(revision.revisionId);
        if (known == markAuthors_.end()) {
            const EntityID<RevisionKind> revisionId = revision.revisionId;
            auto ofNote = noteId;
            auto authors =
                co_await notesRepository_->revisionContributors(std::move(ofNote), std::move(revision), true);
            if (authors.empty()) {
                continue;
            }
            known = markAuthors_.insert_or_assign(revisionId, std::move(authors)).first;
        }
        contributors.insert(known->second.begin(), known->second.end());
    }
    co_return contributors;
}

QCoro::Task<std::optional<std::filesystem::path>>
AppWidgetSources::compositePicture(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId) {
    const std::string word = NoteRepository::word(NoteRepository::Part::composite);
    if (auto cached = notesRepository_->cache().verifiedFile(revisionPartName(revisionId, word))) {
        co_return cached;
    }
    auto file = co_await notesRepository_->partFile(std::move(noteId), std::move(revisionId),
                                                    NoteRepository::Part::composite);
    if (!file) {
        co_return std::nullopt;
    }
    co_return std::optional<std::filesystem::path>(std::move(*file));
}

} // namespace orvi
