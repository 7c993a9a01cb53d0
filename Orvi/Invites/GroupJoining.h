#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Domain/Group.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Services/GroupRepository.h"
#include "Orvi/Store/FileStore.h"

#include <QCoroTask>

#include <filesystem>
#include <optional>
#include <string>

namespace orvi {

class APIClient;
class MediaRepository;

// What the join preview's model asks of the app about a group invitation. Main thread.
class GroupJoining {
  public:
    virtual ~GroupJoining() = default;
    virtual QCoro::Task<NoteResult<GroupInvitationPreview>> preview(std::string code) = 0;
    virtual QCoro::Task<NoteResult<EntityID<ConversationKind>>> join(std::string code) = 0;
    // The group's picture as a local file; none on any failure.
    virtual QCoro::Task<std::optional<std::filesystem::path>> avatar(std::string code,
                                                                     std::string mediaId) = 0;
};

// Over the app's group repository, and its media for the group's picture when there are media. A
// picture is only ever looked for under a media id that the file store's name rules allow.
class GroupJoinWork final : public GroupJoining {
  public:
    // The client, the media and the file store outlive it.
    GroupJoinWork(GroupRepository groups, APIClient& api, MediaRepository* media, const FileStore& files)
        : groups_(std::move(groups)), api_(api), media_(media), files_(files) {}

    QCoro::Task<NoteResult<GroupInvitationPreview>> preview(std::string code) override;
    QCoro::Task<NoteResult<EntityID<ConversationKind>>> join(std::string code) override;
    // The cached file of the id, else the one the server describes for the invitation, downloaded
    // once however many ask; none for an id that could name a file outside the media area.
    QCoro::Task<std::optional<std::filesystem::path>> avatar(std::string code, std::string mediaId) override;

  private:
    GroupRepository groups_;
    APIClient& api_;
    MediaRepository* media_;
    const FileStore& files_;
};

} // namespace orvi
