#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/SocialRepository.h"
#include "Orvi/Widget/WidgetSources.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class ConversationRepository;
class NoteRepository;

// The widget's sources over the app's local data: the cached conversations, relationships, notes
// and revisions, and the media cache; only a missing revision part is downloaded. Main thread.
class AppWidgetSources : public WidgetSources {
  public:
    // Without a social repository there is never a partner.
    AppWidgetSources(std::shared_ptr<ConversationRepository> conversationRepository,
                     std::optional<SocialRepository> social, std::shared_ptr<NoteRepository> notesRepository);

    QCoro::Task<std::optional<std::string>> partnerUserId() override;
    QCoro::Task<std::vector<Conversation>> conversations() override;
    QCoro::Task<std::vector<Note>> notes(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<std::set<std::string>> contributors(EntityID<NoteKind> noteId) override;
    QCoro::Task<std::optional<std::filesystem::path>>
    compositePicture(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId) override;

  private:
    std::shared_ptr<ConversationRepository> conversationRepository_;
    std::optional<SocialRepository> social_;
    std::shared_ptr<NoteRepository> notesRepository_;
    // A revision never changes, so the authors of its marks are read once; an empty answer (a delta
    // that could not be had) is asked again.
    std::map<std::string, std::vector<std::string>> markAuthors_;
};

} // namespace orvi
