#include "Orvi/History/HistoryReads.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviPlatform/App/TemporaryFolder.h"
#include "OrviPlatform/Resources/Localization.h"

#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

namespace orvi {

namespace {

namespace fs = std::filesystem;

QCoro::Task<std::shared_ptr<const PixelSurface>> decodedOffMainThread(fs::path file) {
    auto decoding = [file = std::move(file)] { return decodedImageFile(file); };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(decoding));
}

} // namespace

HistoryReads::HistoryReads(NoteRepository& notes, std::optional<ProfileRepository> profiles,
                           CanvasPictures* pictures)
    : notes_(notes), profiles_(std::move(profiles)), pictures_(pictures) {}

std::optional<PixelSurface> HistoryReads::wordmark() {
    const auto file = ResourceBundle::main().path("orvi-gif-wordmark.png");
    const auto picture = file ? decodedImageFile(file->toStdString()) : nullptr;
    if (!picture) {
        return std::nullopt;
    }
    const double width = wordmarkHeight * NoteGif::wordmarkAspect;
    auto badge =
        PixelSurface::make(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(wordmarkHeight)));
    if (badge) {
        DrawingContext context(*badge);
        context.setInterpolation(Interpolation::high);
        context.drawImage(*picture, {0, 0, width, wordmarkHeight});
    }
    return badge;
}

fs::path HistoryReads::gifFolder() {
    return fs::path(temporaryFolder().toStdString()) / "gifs";
}

fs::path HistoryReads::gifFile(GifKind kind) {
    return gifFolder() / (kind == GifKind::revisions ? "orvi-versions.gif" : "orvi-replay.gif");
}

QCoro::Task<std::optional<Profile>> HistoryReads::ownProfile() {
    if (!profiles_) {
        co_return std::nullopt;
    }
    auto own = co_await profiles_->context().storage.cachedProfile();
    co_return own ? *own : std::nullopt;
}

QCoro::Task<std::optional<std::string>> HistoryReads::myUserId() {
    auto own = co_await ownProfile();
    co_return own ? std::optional(own->userId) : std::nullopt;
}

QCoro::Task<std::optional<std::string>> HistoryReads::creatorId(EntityID<NoteKind> noteId) {
    auto note = co_await notes_.context().storage.cachedNote(std::move(noteId));
    co_return note&&* note ? std::optional((*note)->creatorUserId) : std::nullopt;
}

QCoro::Task<std::vector<Revision>> HistoryReads::cachedRevisions(EntityID<NoteKind> noteId) {
    auto revisions = co_await notes_.context().storage.cachedRevisions(std::move(noteId));
    co_return revisions ? std::move(*revisions) : std::vector<Revision>{};
}

QCoro::Task<NoteResult<std::vector<Revision>>> HistoryReads::refreshRevisions(EntityID<NoteKind> noteId) {
    co_return co_await notes_.refreshRevisions(std::move(noteId));
}

std::optional<fs::path> HistoryReads::cachedPicture(const EntityID<RevisionKind>& revisionId) {
    return notes_.cache().verifiedFile(revisionPartName(revisionId, "composite"));
}

QCoro::Task<NoteResult<fs::path>> HistoryReads::picture(EntityID<NoteKind> noteId,
                                                        EntityID<RevisionKind> revisionId) {
    co_return co_await notes_.partFile(std::move(noteId), std::move(revisionId),
                                       NoteRepository::Part::composite);
}

QCoro::Task<std::vector<HistoryParticipant>> HistoryReads::participants(EntityID<NoteKind> noteId,
                                                                        Revision revision) {
    auto author = revision.authorUserId;
    auto ids = co_await notes_.revisionContributors(std::move(noteId), std::move(revision), true);
    if (ids.empty()) {
        ids.push_back(std::move(author));
    }
    std::vector<HistoryParticipant> people;
    for (auto& id : ids) {
        EntityID<UserKind> asked(id);
        auto name = co_await displayName(std::move(asked));
        people.push_back({EntityID<UserKind>(std::move(id)),
                          name ? std::move(*name) : localized("common_someone").toStdString()});
    }
    co_return people;
}

QCoro::Task<std::optional<std::string>> HistoryReads::displayName(EntityID<UserKind> userId) {
    if (!profiles_) {
        co_return std::nullopt;
    }
    auto own = co_await ownProfile();
    if (own && own->userId == userId) {
        co_return own->displayName;
    }
    if (canonicalUUIDString(userId) != userId) {
        co_return std::nullopt;
    }
    auto asked = userId;
    auto peer = co_await profiles_->context().storage.cachedPeerProfile(std::move(asked));
    if (peer && *peer) {
        co_return (*peer)->displayName;
    }
    // A friend this device has not met yet is asked for once; the answer is kept for next time.
    auto fetched = co_await profiles_->peerProfile(std::move(userId));
    co_return fetched ? std::optional(fetched->displayName) : std::nullopt;
}

QCoro::Task<NoteResult<void>> HistoryReads::deleteNote(EntityID<NoteKind> noteId) {
    if (!canonicalUUIDString(noteId)) {
        co_return noteFailed(DomainError::malformed());
    }
    auto deleted = co_await backendCall(notes_.context().api, Endpoint::deleteNote(noteId),
                                        notes_.context().cancellation);
    if (!deleted) {
        co_return deleted;
    }
    co_await notes_.forgetNote(noteId, false);
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<void>> HistoryReads::deleteRevision(EntityID<NoteKind> noteId,
                                                           EntityID<RevisionKind> revisionId) {
    co_return co_await notes_.deleteRevision(std::move(noteId), std::move(revisionId));
}

QCoro::Task<NoteResult<HistoryReplay>> HistoryReads::replay(EntityID<NoteKind> noteId,
                                                            EntityID<RevisionKind> revisionId) {
    auto localId = noteId;
    std::optional<std::string> upTo = revisionId;
    auto content = co_await notes_.localContent(std::move(localId), std::move(upTo));
    if (!content) {
        std::optional<std::string> fetchedUpTo = revisionId;
        content = co_await notes_.content(std::move(noteId), std::move(fetchedUpTo));
        if (!content) {
            co_return std::unexpected(content.error());
        }
    }
    HistoryReplay payload{QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
                          std::move(content->drawing),
                          {},
                          nullptr};
    for (const auto& sticker : stickers(payload.drawing.marks)) {
        if (!sticker.hasImage()) {
            continue;
        }
        if (!pictures_) {
            co_return noteFailed(DomainError::storage());
        }
        auto bitmap = co_await pictures_->bitmap(sticker.imageID);
        if (!bitmap) {
            co_return noteFailed(DomainError::storage());
        }
        payload.images[sticker.imageID] = std::move(bitmap);
    }
    if (content->backgroundFile) {
        auto file = *content->backgroundFile;
        payload.photo = co_await decodedOffMainThread(std::move(file));
        if (!payload.photo) {
            co_return noteFailed(DomainError::storage());
        }
    }
    co_return NoteResult<HistoryReplay>(std::move(payload));
}

QCoro::Task<NoteResult<fs::path>> HistoryReads::makeGif(EntityID<NoteKind> noteId, GifKind kind,
                                                        Progress progress) {
    std::error_code ignored; // a folder that cannot be made fails the writer
    fs::create_directories(gifFolder(), ignored);
    auto file = gifFile(kind);
    if (kind == GifKind::revisions) {
        co_return co_await versionsGif(std::move(noteId), std::move(file), std::move(progress));
    }
    co_return co_await replayGif(std::move(noteId), std::move(file), std::move(progress));
}

QCoro::Task<NoteResult<fs::path>> HistoryReads::replayGif(EntityID<NoteKind> noteId, fs::path file,
                                                          Progress progress) {
    auto content = co_await notes_.contentOrLocal(std::move(noteId));
    if (!content) {
        co_return std::unexpected(content.error());
    }
    // Pictures that are not on this device are left out of the frames.
    Pictures pictures;
    for (const auto& sticker : stickers(content->drawing.marks)) {
        if (!pictures_ || !sticker.hasImage() || pictures.contains(sticker.imageID)) {
            continue;
        }
        if (auto bitmap = co_await pictures_->bitmap(sticker.imageID)) {
            pictures.emplace(sticker.imageID, bitmap->image);
        }
    }
    std::shared_ptr<const PixelSurface> photo;
    if (content->backgroundFile) {
        auto background = *content->backgroundFile;
        photo = co_await decodedOffMainThread(std::move(background));
    }
    auto writing = [drawing = std::move(content->drawing), photo = std::move(photo),
                    pictures = std::move(pictures), file, progress = std::move(progress)] {
        const auto logo = wordmark();
        return NoteGif::replay(drawing.aspectRatio(), photo.get(), drawing.background.colour(), drawing.marks,
                               pictures, logo ? &*logo : nullptr, file, progress);
    };
    const bool written = co_await runOn(*QThreadPool::globalInstance(), std::move(writing));
    if (!written) {
        co_return noteFailed(DomainError::storage());
    }
    co_return NoteResult<fs::path>(std::move(file));
}

QCoro::Task<NoteResult<fs::path>> HistoryReads::versionsGif(EntityID<NoteKind> noteId, fs::path file,
                                                            Progress progress) {
    auto listed = noteId;
    auto revisions = co_await notes_.refreshRevisions(std::move(listed));
    if (!revisions) {
        co_return std::unexpected(revisions.error());
    }
    std::ranges::stable_sort(*revisions, {}, &Revision::sequence);
    std::vector<fs::path> pictures;
    for (const auto& revision : *revisions) {
        auto forNote = noteId;
        auto revisionId = revision.revisionId;
        auto picture = co_await notes_.partFile(std::move(forNote), std::move(revisionId),
                                                NoteRepository::Part::composite);
        if (picture) {
            pictures.push_back(std::move(*picture));
        }
    }
    if (pictures.empty()) {
        co_return noteFailed(DomainError::offline());
    }
    auto writing = [pictures = std::move(pictures), file, progress = std::move(progress)] {
        const auto logo = wordmark();
        return NoteGif::flipBook(pictures, logo ? &*logo : nullptr, file, progress);
    };
    const bool written = co_await runOn(*QThreadPool::globalInstance(), std::move(writing));
    if (!written) {
        co_return noteFailed(DomainError::storage());
    }
    co_return NoteResult<fs::path>(std::move(file));
}

} // namespace orvi
