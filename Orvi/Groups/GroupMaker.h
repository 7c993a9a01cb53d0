#pragma once

#include "Orvi/Groups/GroupMaking.h"
#include "Orvi/Media/PhotoStore.h"

#include <filesystem>
#include <memory>

namespace orvi {

class MediaRepository;

// The wizard's services over the app's contacts service, its media and its photo store. Storing a
// picture runs off the main thread; everything else forwards. Holds no state of its own. Main thread.
class GroupMaker final : public GroupMaking {
  public:
    // The media repository outlives it; `staging` is where an upload stages its bytes.
    GroupMaker(std::shared_ptr<Contacts> contacts, MediaRepository& media, PhotoStore photos,
               std::filesystem::path staging)
        : contacts_(std::move(contacts)), media_(media), photos_(photos), staging_(std::move(staging)) {}

    QCoro::Task<std::optional<std::vector<Relationship>>> cachedContacts() override;
    QCoro::Task<NoteResult<std::vector<Relationship>>> refreshContacts() override;
    std::optional<std::filesystem::path> pictureFile(const std::string& photoID) const override;
    QCoro::Task<NoteResult<CanvasPhoto>> storePicture(QByteArray bytes) override;
    void discardPicture(const std::string& photoID) override;
    QCoro::Task<NoteResult<EntityID<ConversationKind>>> createGroup(std::string name) override;
    QCoro::Task<NoteResult<void>> addMember(EntityID<UserKind> u, EntityID<ConversationKind> c) override;
    // The stored file read whole, uploaded through the staging folder and set as the avatar; a file
    // that is gone fails with storage and sends nothing.
    QCoro::Task<NoteResult<void>> uploadPicture(CanvasPhoto photo, EntityID<ConversationKind> c) override;
    QCoro::Task<> refreshConversationList() override;
    QCoro::Task<NoteResult<GroupLink>> createLink(EntityID<ConversationKind> c) override;

  private:
    std::shared_ptr<Contacts> contacts_;
    MediaRepository& media_;
    PhotoStore photos_;
    std::filesystem::path staging_;
};

} // namespace orvi
