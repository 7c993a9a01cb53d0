#pragma once

#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/StorageTransport.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Media/DownloadCoalescer.h"
#include "Orvi/Media/MediaCache.h"
#include "Orvi/Services/ReadContext.h"

#include <QCoroTask>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// Media objects the backend keeps under a media id (note backgrounds, stickers, pictures of people
// and groups): uploaded in three steps (announce, PUT to the address handed out, register) and
// turned into a local file known to be intact, downloaded once however many ask. Its requests and
// transfers end on the context's token. Main thread.
class MediaRepository {
  public:
    using Refresh = std::function<QCoro::Task<NoteResult<api::MediaDownloadDTO>>()>;

    // The context and the transport outlive it.
    MediaRepository(ReadContext context, StorageTransport& transport, MediaCache cache);

    const ReadContext& context() const { return context_; }
    const MediaCache& cache() const { return cache_; }
    StorageTransport& transport() const { return transport_; }

    // The registered media id. The bytes are staged in a file of their own in `stagingFolder`.
    QCoro::Task<NoteResult<std::string>> upload(std::string bytes, int64_t width, int64_t height,
                                                std::filesystem::path stagingFolder, bool isPaper);
    QCoro::Task<NoteResult<std::filesystem::path>> localFile(std::string mediaId);
    // Downloads what the answer describes; an expired address (403) is refreshed once. Ends on
    // `cancellation`.
    QCoro::Task<NoteResult<std::filesystem::path>> download(api::MediaDownloadDTO answer, Refresh refresh,
                                                            CancellationToken cancellation);
    // `download` once per media id however many ask: a caller for an object already on its way
    // waits for that download.
    QCoro::Task<NoteResult<std::filesystem::path>> sharedDownload(api::MediaDownloadDTO answer,
                                                                  Refresh refresh);

    // An address the object store handed out: it parses, its scheme is exactly "https" and it has a host.
    static std::optional<QUrl> presignedURL(std::string_view text);

  private:
    QCoro::Task<NoteResult<std::filesystem::path>> downloadMedia(std::string mediaId,
                                                                 CancellationToken cancellation);
    QCoro::Task<NoteResult<api::MediaDownloadDTO>> describe(std::string mediaId,
                                                            CancellationToken cancellation);

    ReadContext context_;
    StorageTransport& transport_;
    MediaCache cache_;
    DownloadCoalescer downloads_;
};

} // namespace orvi
