#include "Orvi/Notes/NoteRepository.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Codecs/MediaPolicy.h"

#include <algorithm>
#include <fstream>

namespace orvi {

namespace {

namespace fs = std::filesystem;

std::vector<Revision> sortedBySequence(std::vector<Revision> revisions) {
    std::ranges::stable_sort(revisions, {}, &Revision::sequence);
    return revisions;
}

// The chain up to and including `upTo`; none when it is not in the chain.
std::optional<std::vector<Revision>> chainUpTo(std::vector<Revision> revisions,
                                               const std::optional<std::string>& upTo) {
    revisions = sortedBySequence(std::move(revisions));
    if (!upTo) {
        return revisions;
    }
    const auto last = std::ranges::find(revisions, *upTo, &Revision::revisionId);
    if (last == revisions.end()) {
        return std::nullopt;
    }
    revisions.erase(last + 1, revisions.end());
    return revisions;
}

} // namespace

NoteRepository::NoteRepository(ReadContext context, MediaRepository& media, const FileStore& files,
                               NoteCommentStore* comments)
    : context_(std::move(context)), media_(media), files_(files), comments_(comments) {}

std::string NoteRepository::word(Part part) {
    switch (part) {
    case Part::delta:
        return "delta";
    case Part::overlay:
        return "overlay";
    case Part::composite:
        break;
    }
    return "composite";
}

void NoteRepository::removeStagedUploads() const {
    std::error_code ignored;
    fs::remove_all(files_.disposableRoot() / "uploads", ignored);
}

QCoro::Task<NoteResult<NoteContent>> NoteRepository::currentContent(EntityID<NoteKind> noteId) {
    std::optional<std::string> whole;
    co_return co_await content(std::move(noteId), std::move(whole));
}

QCoro::Task<NoteResult<NoteContent>> NoteRepository::contentOrLocal(EntityID<NoteKind> noteId) {
    auto id = noteId;
    std::optional<std::string> whole;
    auto online = co_await content(std::move(id), std::move(whole));
    if (!online && domainError(online.error()) == DomainError::offline()) {
        std::optional<std::string> wholeLocally;
        co_return co_await localContent(std::move(noteId), std::move(wholeLocally));
    }
    co_return online;
}

QCoro::Task<NoteResult<NoteContent>> NoteRepository::content(EntityID<NoteKind> noteId,
                                                             std::optional<std::string> upTo) {
    if (!canonicalUUIDString(noteId)) {
        co_return noteFailed(DomainError::malformed());
    }
    const uint64_t generation = context_.generation();
    auto fetchedId = noteId;
    auto fetched = co_await fetchNote(std::move(fetchedId), generation);
    if (!fetched) {
        co_return std::unexpected(fetched.error());
    }
    auto note = std::move(*fetched);
    auto id = noteId;
    auto revisions = co_await fetchRevisions(std::move(id));
    if (!revisions) {
        co_return std::unexpected(revisions.error());
    }
    if (!note.isCompleteChain(*revisions)) {
        co_return noteFailed(DomainError::service(409, "SNAPSHOT_MOVED"));
    }
    auto cached = *revisions;
    auto cachedFor = noteId;
    co_await storeRevisions(std::move(cached), std::move(cachedFor), generation);

    std::optional<fs::path> file;
    auto drawn = co_await background(note, true, file);
    if (!drawn) {
        co_return std::unexpected(drawn.error());
    }
    auto chain = chainUpTo(std::move(*revisions), upTo);
    if (!chain) {
        co_return noteFailed(DomainError::storage());
    }
    auto marks = co_await assembleMarks(std::move(noteId), std::move(*chain), true);
    if (!marks) {
        co_return std::unexpected(marks.error());
    }
    co_return NoteContent{std::move(note), Drawing{*drawn, std::move(*marks)}, std::move(file)};
}

QCoro::Task<NoteResult<NoteContent>> NoteRepository::localContent(EntityID<NoteKind> noteId,
                                                                  std::optional<std::string> upTo) {
    auto stored = co_await context_.storage.cachedNote(noteId);
    if (!stored || !*stored) {
        co_return noteFailed(DomainError::offline());
    }
    auto note = **stored;
    auto revisions = co_await context_.storage.cachedRevisions(noteId);
    auto chain = chainUpTo(revisions ? std::move(*revisions) : std::vector<Revision>{}, upTo);
    if (!chain) {
        co_return noteFailed(DomainError::storage());
    }
    if (upTo) {
        note.currentRevisionId = upTo;
        note.currentSequence = chain->empty() ? 0 : chain->back().sequence;
    }
    if (!note.isCompleteChain(*chain)) {
        co_return noteFailed(DomainError::storage());
    }
    std::optional<fs::path> file;
    auto drawn = co_await background(note, false, file);
    if (!drawn) {
        co_return std::unexpected(drawn.error());
    }
    auto marks = co_await assembleMarks(std::move(noteId), std::move(*chain), false);
    if (!marks) {
        co_return std::unexpected(marks.error());
    }
    co_return NoteContent{std::move(note), Drawing{*drawn, std::move(*marks)}, std::move(file)};
}

QCoro::Task<NoteResult<CanvasBackground>> NoteRepository::background(const Note& note, bool allowDownload,
                                                                     std::optional<fs::path>& file) {
    if (!note.backgroundMediaId) {
        if (note.backgroundColor) {
            co_return CanvasBackground::colour(static_cast<uint32_t>(*note.backgroundColor));
        }
        co_return CanvasBackground::blank();
    }
    const auto& mediaId = *note.backgroundMediaId;
    std::optional<fs::path> local = media_.cache().verifiedFile(mediaId);
    if (!local) {
        if (!allowDownload) {
            co_return noteFailed(DomainError::storage());
        }
        auto id = mediaId;
        auto fetched = co_await media_.localFile(std::move(id));
        if (!fetched) {
            co_return std::unexpected(fetched.error());
        }
        local = *fetched;
    }
    const auto bytes = readFileBytes(*local);
    const auto size = bytes ? MediaPolicy::dimensions(
                                  std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()))
                            : std::nullopt;
    auto photo =
        size ? CanvasPhoto::make(mediaId, size->width, size->height, note.backgroundIsPaper) : std::nullopt;
    if (!photo) {
        co_return noteFailed(DomainError::malformed());
    }
    file = local;
    co_return CanvasBackground::photo(std::move(*photo));
}

void NoteRepository::forgetRevisionFormat(const EntityID<ConversationKind>& conversationId) {
    const std::lock_guard guard(compatibilityLock_);
    compatibility_.erase(conversationId);
}

void NoteRepository::forgetSessionTables() {
    {
        const std::lock_guard guard(liveLock_);
        live_.clear();
    }
    const std::lock_guard guard(compatibilityLock_);
    compatibility_.clear();
}

QCoro::Task<NoteResult<int64_t>>
NoteRepository::minimumRevisionFormat(EntityID<ConversationKind> conversationId, bool ignoringCache) {
    if (!canonicalUUIDString(conversationId)) {
        co_return noteFailed(DomainError::malformed());
    }
    const int64_t now = context_.now();
    if (!ignoringCache) {
        const std::lock_guard guard(compatibilityLock_);
        const auto found = compatibility_.find(conversationId);
        if (found != compatibility_.end()) {
            const int64_t age = now - found->second.fetchedAt;
            if (age >= 0 && age <= formatLifetimeMillis) {
                co_return found->second.minimumVersion;
            }
        }
    }
    auto endpoint = Endpoint::revisionCompatibility(conversationId);
    auto answer = co_await backendRequest<api::RevisionCompatibilityDTO>(context_.api, std::move(endpoint),
                                                                         context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    const int64_t version = answer->minimumRevisionFormatVersion;
    if (answer->conversationId != conversationId || version < 1 || version > 8) {
        co_return noteFailed(DomainError::malformed());
    }
    const std::lock_guard guard(compatibilityLock_);
    compatibility_[conversationId] = {version, now};
    co_return version;
}

} // namespace orvi
