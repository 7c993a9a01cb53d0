#include "Orvi/API/BackendRequest.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Domain/MarkAuthor.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Notes/NoteRepository.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Wire/RevisionCodec.h"

#include <QLoggingCategory>

#include <fstream>

namespace orvi {

Q_LOGGING_CATEGORY(notesLog, "app.orvi.notes")

namespace {

namespace fs = std::filesystem;

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A sticker picture as the canvas keeps it: PNG, a WebP converted; none when the media rules refuse
// it, the header naming sides outside 1...8192 among them, before any pixel is decoded.
std::optional<std::string> stickerPNG(std::string bytes) {
    const auto size = MediaPolicy::dimensions(byteSpan(bytes));
    if (!size || size->width < 1 || size->height < 1 || size->width > MediaPolicy::maxDimension ||
        size->height > MediaPolicy::maxDimension) {
        return std::nullopt;
    }
    if (MediaPolicy::kind(byteSpan(bytes)) == MediaPolicy::Kind::webp) {
        if (static_cast<int64_t>(bytes.size()) > MediaPolicy::maxStickerBytes) {
            return std::nullopt;
        }
        const auto image = ImageDecoder::decode(byteSpan(bytes), size->width, size->height);
        const auto png = image ? FillRaster::png(*image) : std::nullopt;
        if (!png) {
            return std::nullopt;
        }
        bytes.assign(png->begin(), png->end());
    }
    if (!MediaPolicy::checkSticker(byteSpan(bytes))) {
        return std::nullopt;
    }
    return bytes;
}

// Who drew the marks of a delta, each once, in order of first appearance; none when it is refused.
std::vector<std::string> authorsOf(std::string_view delta) {
    auto decoded = RevisionCodec::decode(byteSpan(delta));
    std::vector<std::string> authors;
    if (!decoded) {
        return authors;
    }
    for (const auto& mark : decoded->marks) {
        const auto& author = MarkAuthor::of(mark).userID;
        if (!author.empty() && std::ranges::find(authors, author) == authors.end()) {
            authors.push_back(author);
        }
    }
    return authors;
}

} // namespace

std::expected<void, DomainError> NoteRepository::checkPartFile(const fs::path& file, std::string_view word) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    const int64_t bytes = error ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(size);
    const bool picture = word == "overlay" || word == "composite";
    const int64_t limit = picture ? MediaPolicy::maxMediaBytes : MediaPolicy::maxDeltaBytes;
    if (bytes < 1 || bytes > limit) {
        return std::unexpected(DomainError::malformed());
    }
    if (picture) {
        std::array<char, 12> head{};
        std::ifstream stream(file, std::ios::binary);
        if (!stream.read(head.data(), head.size()) ||
            MediaPolicy::kind(byteSpan({head.data(), head.size()})) != MediaPolicy::Kind::webp) {
            return std::unexpected(DomainError::malformed());
        }
    }
    return {};
}

QCoro::Task<NoteResult<std::vector<Mark>>> NoteRepository::assembleMarks(EntityID<NoteKind> noteId,
                                                                         std::vector<Revision> revisions,
                                                                         bool allowDownload) {
    std::ranges::stable_sort(revisions, {}, &Revision::sequence);
    std::vector<Mark> marks;
    for (auto& revision : revisions) {
        const auto revisionId = revision.revisionId;
        auto id = noteId;
        auto delta = co_await deltaData(std::move(revision), std::move(id), allowDownload);
        if (!delta) {
            co_return std::unexpected(delta.error());
        }
        auto decoded = RevisionCodec::decode(byteSpan(*delta));
        if (!decoded) {
            qCCritical(notesLog) << "A revision payload is corrupt or from a newer version";
            co_return noteFailed(DomainError::malformed());
        }
        auto forNote = noteId;
        auto pictured =
            co_await localPictures(std::move(decoded->marks), std::move(forNote), revisionId, allowDownload);
        if (!pictured) {
            co_return std::unexpected(pictured.error());
        }
        marks.insert(marks.end(), pictured->begin(), pictured->end());
    }
    co_return NoteResult<std::vector<Mark>>(std::move(marks));
}

QCoro::Task<NoteResult<std::string>> NoteRepository::deltaData(Revision revision, EntityID<NoteKind> noteId,
                                                               bool allowDownload) {
    if (!canonicalUUIDString(revision.revisionId)) {
        co_return noteFailed(DomainError::malformed());
    }
    auto name = revisionPartName(revision.revisionId, "delta");
    auto revisionId = revision.revisionId;
    std::string part = "delta";
    std::optional<std::string> digest = revision.contentHash;
    auto file = co_await cachedPart(std::move(noteId), std::move(revisionId), std::move(part),
                                    std::move(name), std::move(digest), allowDownload);
    if (!file) {
        co_return std::unexpected(file.error());
    }
    auto bytes = readFileBytes(*file);
    if (!bytes) {
        co_return noteFailed(DomainError::storage());
    }
    co_return NoteResult<std::string>(std::move(*bytes));
}

QCoro::Task<NoteResult<std::vector<Mark>>> NoteRepository::localPictures(std::vector<Mark> marks,
                                                                         EntityID<NoteKind> noteId,
                                                                         EntityID<RevisionKind> revisionId,
                                                                         bool allowDownload) {
    for (auto& mark : marks) {
        const auto* sticker = mark.image();
        if (!sticker || !sticker->hasImage()) {
            continue;
        }
        const auto localId = revisionId.rawValue + "-" + sticker->imageID;
        const auto pointed = [&] { return Mark::image(sticker->replacing({.imageID = localId})); };
        if (files_.exists(localId + ".png", FileStore::Area::stickers)) {
            mark = pointed();
            continue;
        }
        if (!canonicalUUIDString(revisionId)) {
            co_return noteFailed(DomainError::malformed());
        }
        auto name = revisionPartName(revisionId, sticker->imageID);
        auto id = noteId;
        auto forRevision = revisionId;
        auto part = sticker->imageID;
        auto partFileName = name;
        std::optional<std::string> noDigest;
        auto file = co_await cachedPart(std::move(id), std::move(forRevision), std::move(part),
                                        std::move(partFileName), std::move(noDigest), allowDownload);
        if (!file) {
            co_return std::unexpected(file.error());
        }
        auto bytes = readFileBytes(*file);
        if (!bytes) {
            co_return noteFailed(DomainError::storage());
        }
        const auto png = stickerPNG(std::move(*bytes));
        if (!png) {
            cache().remove(name);
            co_return noteFailed(DomainError::malformed());
        }
        if (!files_.write(*png, localId + ".png", FileStore::Area::stickers)) {
            co_return noteFailed(DomainError::storage());
        }
        mark = pointed();
    }
    co_return NoteResult<std::vector<Mark>>(std::move(marks));
}

QCoro::Task<NoteResult<fs::path>> NoteRepository::partFile(EntityID<NoteKind> noteId,
                                                           EntityID<RevisionKind> revisionId, Part part) {
    if (!canonicalUUIDString(revisionId) || part == Part::delta) {
        co_return noteFailed(DomainError::malformed());
    }
    auto name = revisionPartName(revisionId, word(part));
    auto partWord = word(part);
    std::optional<std::string> noDigest;
    co_return co_await cachedPart(std::move(noteId), std::move(revisionId), std::move(partWord),
                                  std::move(name), std::move(noDigest), true);
}

QCoro::Task<NoteResult<fs::path>>
NoteRepository::cachedPart(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId, std::string word,
                           std::string name, std::optional<std::string> expectedSHA256, bool allowDownload) {
    if (auto cached = expectedSHA256 ? cache().verify(name, *expectedSHA256) : cache().verifiedFile(name)) {
        co_return NoteResult<fs::path>(*cached);
    }
    if (!allowDownload) {
        co_return noteFailed(DomainError::storage());
    }
    auto key = name;
    DownloadCoalescer::Operation operation = [=, this](CancellationToken cancellation) {
        return downloadPart(noteId, revisionId, word, name, expectedSHA256, std::move(cancellation));
    };
    co_return co_await parts_.run(std::move(key), std::move(operation), context_.cancellation);
}

QCoro::Task<NoteResult<api::RevisionDownloadDTO>>
NoteRepository::grant(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId, bool fresh) {
    const int64_t now = context_.now();
    if (!fresh) {
        const std::lock_guard guard(grantsLock_);
        const auto found = grants_.find(revisionId);
        if (found != grants_.end() && now - found->second.fetchedAt >= 0 &&
            now - found->second.fetchedAt < grantLifetimeMillis) {
            co_return NoteResult<api::RevisionDownloadDTO>(found->second.answer);
        }
    }
    auto endpoint = Endpoint::revisionDownload(noteId, revisionId);
    auto answer = co_await backendRequest<api::RevisionDownloadDTO>(context_.api, std::move(endpoint),
                                                                    context_.cancellation);
    if (answer && !fresh) {
        const std::lock_guard guard(grantsLock_);
        grants_[revisionId] = Grant{now, *answer};
    }
    co_return answer;
}

QCoro::Task<NoteResult<fs::path>> NoteRepository::downloadPart(EntityID<NoteKind> noteId,
                                                               EntityID<RevisionKind> revisionId,
                                                               std::string word, std::string name,
                                                               std::optional<std::string> expectedSHA256,
                                                               CancellationToken cancellation) {
    if (auto cached = expectedSHA256 ? cache().verify(name, *expectedSHA256) : cache().verifiedFile(name)) {
        co_return NoteResult<fs::path>(*cached);
    }
    if (!canonicalUUIDString(noteId) || !canonicalUUIDString(revisionId)) {
        co_return noteFailed(DomainError::malformed());
    }
    std::optional<QString> downloaded;
    for (const bool fresh : {false, true}) {
        auto forNote = noteId;
        auto forRevision = revisionId;
        auto granted = co_await grant(std::move(forNote), std::move(forRevision), fresh);
        if (!granted) {
            co_return std::unexpected(granted.error());
        }
        const auto entry = granted->downloads.find(word);
        const auto address = entry == granted->downloads.end()
                                 ? std::nullopt
                                 : MediaRepository::presignedURL(entry->second.url);
        if (granted->revisionId != revisionId || !address) {
            co_return noteFailed(DomainError::malformed());
        }
        auto from = *address;
        auto digest = expectedSHA256;
        auto fetched = co_await media_.transport().download(std::move(from), std::move(digest), cancellation);
        if (fetched) {
            downloaded = *fetched;
            break;
        }
        const auto* refused = std::get_if<APIError::Service>(&fetched.error().value);
        // An address that expired gets one fresh grant.
        if (fresh || !refused || refused->status != 403) {
            co_return std::unexpected(noteFailure(fetched.error()));
        }
    }
    const fs::path file = downloaded->toStdString();
    if (auto checked = checkPartFile(file, word); !checked) {
        std::error_code ignored;
        fs::remove(file, ignored);
        co_return noteFailed(checked.error());
    }
    auto installed = cache().install(file, name, expectedSHA256);
    if (!installed) {
        co_return noteFailed(DomainError::storage());
    }
    if (endsWith(name, "-overlay") || endsWith(name, "-composite")) {
        co_await applyPreviewBound();
    }
    co_return NoteResult<fs::path>(*installed);
}

QCoro::Task<void> NoteRepository::applyPreviewBound() {
    auto current = co_await context_.storage.currentRevisionIds();
    std::set<std::string> protecting;
    if (current) {
        for (const auto& id : *current) {
            protecting.insert(revisionPartName(EntityID<RevisionKind>(id), "composite"));
        }
    }
    const auto removed = cache().trim(protecting);
    if (!removed.empty()) {
        qCInfo(notesLog, "Evicted %ld preview(s) over the cache bound", static_cast<long>(removed.size()));
    }
}

QCoro::Task<std::vector<std::string>> NoteRepository::noteContributors(Note note) {
    if (!note.currentRevisionId) {
        co_return std::vector<std::string>{};
    }
    auto noteId = note.noteId;
    auto revisions = co_await context_.storage.cachedRevisions(std::move(noteId));
    if (!revisions) {
        co_return std::vector<std::string>{};
    }
    const auto current = std::ranges::find(*revisions, *note.currentRevisionId, &Revision::revisionId);
    if (current == revisions->end() || !canonicalUUIDString(current->revisionId)) {
        co_return std::vector<std::string>{};
    }
    const auto file = cache().verify(revisionPartName(current->revisionId, "delta"), current->contentHash);
    const auto bytes = file ? readFileBytes(*file) : std::nullopt;
    co_return bytes ? authorsOf(*bytes) : std::vector<std::string>{};
}

QCoro::Task<std::vector<std::string>>
NoteRepository::revisionContributors(EntityID<NoteKind> noteId, Revision revision, bool allowDownload) {
    auto delta = co_await deltaData(std::move(revision), std::move(noteId), allowDownload);
    co_return delta ? authorsOf(*delta) : std::vector<std::string>{};
}

QCoro::Task<void> NoteRepository::prefetch(EntityID<NoteKind> noteId) {
    const bool warmed = co_await warmCaches(std::move(noteId));
    if (!warmed) {
        qCInfo(notesLog) << "A prefetch stopped early";
    }
}

QCoro::Task<bool> NoteRepository::warmCaches(EntityID<NoteKind> noteId) {
    auto storedId = noteId;
    auto stored = co_await context_.storage.cachedNote(std::move(storedId));
    std::optional<Note> note = stored ? *stored : std::nullopt;
    if (!note) {
        auto id = noteId;
        auto fetched = co_await this->note(std::move(id));
        if (!fetched) {
            co_return false;
        }
        note = std::move(*fetched);
    }
    auto revisionsOf = noteId;
    auto cached = co_await context_.storage.cachedRevisions(std::move(revisionsOf));
    auto revisions = cached ? std::move(*cached) : std::vector<Revision>{};
    if (!note->isCompleteChain(revisions)) {
        auto id = noteId;
        auto refreshed = co_await refreshRevisions(std::move(id));
        if (!refreshed) {
            co_return false;
        }
        revisions = std::move(*refreshed);
    }
    auto marks = co_await assembleMarks(std::move(noteId), std::move(revisions), true);
    if (!marks) {
        co_return false;
    }
    if (!note->backgroundMediaId) {
        co_return true;
    }
    auto mediaId = *note->backgroundMediaId;
    auto photo = co_await media_.localFile(std::move(mediaId));
    co_return photo.has_value();
}

} // namespace orvi
