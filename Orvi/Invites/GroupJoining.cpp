#include "Orvi/Invites/GroupJoining.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/Endpoint.h"
#include "Orvi/Media/MediaRepository.h"

namespace orvi {

namespace {

QCoro::Task<NoteResult<api::MediaDownloadDTO>> describeAvatar(APIClient& api, std::string code,
                                                              CancellationToken cancellation) {
    auto endpoint = Endpoint::groupInvitationAvatar(code);
    co_return co_await backendRequest<api::MediaDownloadDTO>(api, std::move(endpoint), cancellation);
}

} // namespace

QCoro::Task<NoteResult<GroupInvitationPreview>> GroupJoinWork::preview(std::string code) {
    co_return co_await groups_.previewInvitation(std::move(code));
}

QCoro::Task<NoteResult<EntityID<ConversationKind>>> GroupJoinWork::join(std::string code) {
    auto joined = co_await groups_.acceptInvitation(std::move(code));
    if (!joined) {
        co_return std::unexpected(joined.error());
    }
    co_return EntityID<ConversationKind>(std::move(*joined));
}

QCoro::Task<std::optional<std::filesystem::path>> GroupJoinWork::avatar(std::string code,
                                                                        std::string mediaId) {
    const auto allowed = [this](const std::string& id) {
        return files_.url(id, FileStore::Area::media).has_value();
    };
    if (!media_ || !allowed(mediaId)) {
        co_return std::nullopt;
    }
    if (auto cached = media_->cache().verifiedFile(mediaId)) {
        co_return cached;
    }
    auto described = co_await describeAvatar(api_, code, media_->context().cancellation);
    if (!described || !allowed(described->mediaId)) {
        co_return std::nullopt;
    }
    if (auto cached = media_->cache().verifiedFile(described->mediaId)) {
        co_return cached;
    }
    auto answer = std::move(*described);
    MediaRepository::Refresh refresh = [&api = api_, code, cancellation = media_->context().cancellation] {
        return describeAvatar(api, code, cancellation);
    };
    auto downloaded = co_await media_->sharedDownload(std::move(answer), std::move(refresh));
    if (!downloaded) {
        co_return std::nullopt;
    }
    co_return std::move(*downloaded);
}

} // namespace orvi
