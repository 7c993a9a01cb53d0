#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"
#include "Orvi/Services/Contacts.h"
#include "OrviCore/Drawing/CanvasBackground.h"

#include <QByteArray>
#include <QCoroTask>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// What the new-group wizard's model asks of the contacts, the photo store and the server. "c" is the
// new group's conversation id, "u" a user id. Main thread.
class GroupMaking {
  public:
    virtual ~GroupMaking() = default;

    // None while the store holds no copy yet.
    virtual QCoro::Task<std::optional<std::vector<Relationship>>> cachedContacts() = 0;
    virtual QCoro::Task<NoteResult<std::vector<Relationship>>> refreshContacts() = 0;
    // The stored picture's file; none when it is gone.
    virtual std::optional<std::filesystem::path> pictureFile(const std::string& photoID) const = 0;
    // The picture upright, within the background's long side, as a JPEG in the photos area.
    virtual QCoro::Task<NoteResult<CanvasPhoto>> storePicture(QByteArray bytes) = 0;
    // Never fails.
    virtual void discardPicture(const std::string& photoID) = 0;
    virtual QCoro::Task<NoteResult<EntityID<ConversationKind>>> createGroup(std::string name) = 0;
    virtual QCoro::Task<NoteResult<void>> addMember(EntityID<UserKind> u, EntityID<ConversationKind> c) = 0;
    virtual QCoro::Task<NoteResult<void>> uploadPicture(CanvasPhoto photo, EntityID<ConversationKind> c) = 0;
    // Never fails.
    virtual QCoro::Task<> refreshConversationList() = 0;
    virtual QCoro::Task<NoteResult<GroupLink>> createLink(EntityID<ConversationKind> c) = 0;
};

} // namespace orvi
