#include "Orvi/Media/MediaRepository.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/HTTPSAddress.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Media/HexDigest.h"
#include "OrviCore/Codecs/MediaPolicy.h"

#include <QFile>
#include <QString>

#include <fstream>

namespace orvi {

namespace fs = std::filesystem;

MediaRepository::MediaRepository(ReadContext context, StorageTransport& transport, MediaCache cache)
    : context_(std::move(context)), transport_(transport), cache_(cache) {}

std::optional<QUrl> MediaRepository::presignedURL(std::string_view text) {
    if (!api::isHTTPSAddress(text)) {
        return std::nullopt;
    }
    return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
}

QCoro::Task<NoteResult<std::string>> MediaRepository::upload(std::string bytes, int64_t width, int64_t height,
                                                             fs::path stagingFolder, bool isPaper) {
    const auto kind = MediaPolicy::kind(byteSpan(bytes));
    api::CreateUploadRequestDTO request{
        .mimeType = std::string(MediaPolicy::rawValue(kind.value_or(MediaPolicy::Kind::jpeg))),
        .size = static_cast<int64_t>(bytes.size()),
        .width = width,
        .height = height,
        .sha256 = sha256Hex(bytes),
        .isPaper = isPaper ? std::optional<bool>(true) : std::nullopt};
    auto announce = Endpoint::createUpload(request);
    auto created = co_await backendRequest<api::CreateUploadResponseDTO>(context_.api, std::move(announce),
                                                                         context_.cancellation);
    if (!created) {
        co_return std::unexpected(created.error());
    }
    const auto address = presignedURL(created->uploadUrl);
    if (!address) {
        co_return noteFailed(DomainError::malformed());
    }
    std::error_code error;
    fs::create_directories(stagingFolder, error);
    const auto staged = stagingFolder / newUpperCaseUUID();
    {
        std::ofstream file(staged, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (error || !file.flush()) {
            fs::remove(staged, error);
            co_return noteFailed(DomainError::storage());
        }
    }
    // The transport removes the staged file, whatever the outcome.
    auto path = QString::fromStdString(staged.string());
    auto url = *address;
    auto contentType = request.mimeType;
    auto headers = created->uploadHeaders;
    CancellationToken cancellation = context_.cancellation;
    auto sent = co_await transport_.upload(std::move(path), std::move(url), std::move(contentType),
                                           std::move(headers), std::move(cancellation));
    if (!sent) {
        co_return std::unexpected(noteFailure(sent.error()));
    }
    auto registering = Endpoint::registerMedia(created->uploadToken);
    auto registered = co_await backendRequest<api::MediaObjectDTO>(context_.api, std::move(registering),
                                                                   context_.cancellation);
    if (!registered) {
        co_return std::unexpected(registered.error());
    }
    cache_.store(bytes, registered->mediaId);
    co_return NoteResult<std::string>(registered->mediaId);
}

QCoro::Task<NoteResult<fs::path>> MediaRepository::localFile(std::string mediaId) {
    if (auto cached = cache_.verifiedFile(mediaId)) {
        co_return NoteResult<fs::path>(*cached);
    }
    auto key = mediaId;
    DownloadCoalescer::Operation operation = [this, mediaId](CancellationToken cancellation) {
        return downloadMedia(mediaId, std::move(cancellation));
    };
    co_return co_await downloads_.run(std::move(key), std::move(operation), context_.cancellation);
}

QCoro::Task<NoteResult<api::MediaDownloadDTO>> MediaRepository::describe(std::string mediaId,
                                                                         CancellationToken cancellation) {
    auto endpoint = Endpoint::mediaDownload(mediaId);
    auto answer = co_await backendRequest<api::MediaDownloadDTO>(context_.api, std::move(endpoint),
                                                                 std::move(cancellation));
    if (answer && answer->mediaId != mediaId) {
        co_return noteFailed(DomainError::malformed());
    }
    co_return answer;
}

QCoro::Task<NoteResult<fs::path>> MediaRepository::downloadMedia(std::string mediaId,
                                                                 CancellationToken cancellation) {
    if (auto cached = cache_.verifiedFile(mediaId)) {
        co_return NoteResult<fs::path>(*cached);
    }
    auto id = mediaId;
    auto answer = co_await describe(std::move(id), cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto described = std::move(*answer);
    Refresh refresh = [this, mediaId, cancellation] { return describe(mediaId, cancellation); };
    co_return co_await download(std::move(described), std::move(refresh), std::move(cancellation));
}

QCoro::Task<NoteResult<fs::path>> MediaRepository::sharedDownload(api::MediaDownloadDTO answer,
                                                                  Refresh refresh) {
    auto key = answer.mediaId;
    DownloadCoalescer::Operation operation = [this, answer = std::move(answer),
                                              refresh = std::move(refresh)](CancellationToken cancellation) {
        return download(answer, refresh, std::move(cancellation));
    };
    co_return co_await downloads_.run(std::move(key), std::move(operation), context_.cancellation);
}

QCoro::Task<NoteResult<fs::path>> MediaRepository::download(api::MediaDownloadDTO answer, Refresh refresh,
                                                            CancellationToken cancellation) {
    const auto expected = MediaPolicy::kindFromRaw(answer.mimeType);
    auto address = presignedURL(answer.url);
    if (!expected || answer.size < 1 || answer.size > MediaPolicy::maxMediaBytes || !address) {
        co_return noteFailed(DomainError::malformed());
    }
    auto from = *address;
    std::optional<std::string> digest = answer.sha256;
    auto fetched = co_await transport_.download(std::move(from), std::move(digest), cancellation);
    const auto* refused = fetched ? nullptr : std::get_if<APIError::Service>(&fetched.error().value);
    if (refused && refused->status == 403) {
        auto fresh = co_await refresh();
        if (!fresh) {
            co_return std::unexpected(fresh.error());
        }
        auto again = presignedURL(fresh->url);
        if (fresh->sha256 != answer.sha256 || !again) {
            co_return noteFailed(DomainError::malformed());
        }
        auto retryFrom = *again;
        std::optional<std::string> sameDigest = answer.sha256;
        fetched = co_await transport_.download(std::move(retryFrom), std::move(sameDigest), cancellation);
    }
    if (!fetched) {
        co_return std::unexpected(noteFailure(fetched.error()));
    }
    const fs::path file = fetched->toStdString();
    const auto kept = [&]() -> NoteResult<fs::path> {
        std::error_code error;
        const auto size = fs::file_size(file, error);
        if (error || static_cast<int64_t>(size) != answer.size) {
            return noteFailed(DomainError::malformed());
        }
        const auto bytes = readFileBytes(file);
        if (!bytes) {
            return noteFailed(DomainError::unknown());
        }
        if (!MediaPolicy::checkMedia(byteSpan(*bytes), expected)) {
            return noteFailed(DomainError::malformed());
        }
        auto installed = cache_.install(file, answer.mediaId, answer.sha256);
        if (!installed) {
            return noteFailed(DomainError::storage());
        }
        return *installed;
    }();
    if (!kept) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    co_return kept;
}

} // namespace orvi
