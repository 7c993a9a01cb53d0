#include "Orvi/Outbox/RevisionPublisher.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Domain/MarkAuthor.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Media/HexDigest.h"
#include "Orvi/Outbox/RevisionPartNames.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Media/RevisionImages.h"
#include "OrviCore/Media/StickerUploadEncoder.h"
#include "OrviCore/Wire/RevisionCodec.h"

#include <QThreadPool>

#include <fstream>
#include <future>

namespace orvi {

namespace {

namespace fs = std::filesystem;

constexpr size_t parallelUploads = 4;
constexpr size_t preparedNotes = 4;

std::unexpected<PublishFailure> refused(DomainError error) {
    return std::unexpected(PublishFailure{NoteFailure(std::move(error))});
}

std::string textOf(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::optional<std::shared_ptr<const PixelSurface>> decoded(std::string_view bytes) {
    const auto header = ImageDecoder::header(byteSpan(bytes));
    auto image = header ? ImageDecoder::decode(byteSpan(bytes), header->width, header->height) : std::nullopt;
    if (!image) {
        return std::nullopt;
    }
    return std::make_shared<const PixelSurface>(std::move(*image));
}

std::vector<const Sticker*> pictureStickers(const std::vector<Mark>& marks) {
    std::vector<const Sticker*> stickers;
    for (const auto& mark : marks) {
        if (mark.image() && mark.image()->hasImage()) {
            stickers.push_back(mark.image());
        }
    }
    return stickers;
}

// A sticker picture fit to send: what the media rules take, its header naming sides of 1...8192
// (the rules read no pixel size, and a picture is decoded whole to be drawn).
bool sendable(std::string_view png) {
    const auto size = MediaPolicy::dimensions(byteSpan(png));
    return MediaPolicy::checkSticker(byteSpan(png)).has_value() && size && size->width >= 1 &&
           size->height >= 1 && size->width <= MediaPolicy::maxDimension &&
           size->height <= MediaPolicy::maxDimension;
}

// The pictures of the batch's stickers, each fit to send.
std::expected<std::vector<std::string>, DomainError> stickerPictures(const std::vector<Mark>& marks,
                                                                     const FileStore& files) {
    std::vector<std::string> pictures;
    for (const auto* sticker : pictureStickers(marks)) {
        auto png = files.read(sticker->imageID + ".png", FileStore::Area::stickers);
        if (!png || !sendable(*png)) {
            return std::unexpected(DomainError::storage());
        }
        pictures.push_back(std::move(*png));
    }
    return pictures;
}

// Whether the batch may go on the note as it stands; the pictures of its stickers when it may.
std::expected<std::vector<std::string>, PublishFailure>
checked(const RevisionBatch& batch, const NoteContent& content, const FileStore& files) {
    if (content.note.currentSequence != batch.baseSequence) {
        return refused(DomainError::service(409, "STALE_BASE"));
    }
    if (!canonicalUUIDString(batch.noteId)) {
        return refused(DomainError::malformed());
    }
    if (static_cast<int64_t>(pictureStickers(batch.marks).size()) > MediaPolicy::maxStickersPerRevision) {
        return refused(DomainError::service(413, "TOO_MANY_STICKERS"));
    }
    auto pictures = stickerPictures(batch.marks, files);
    if (!pictures) {
        return refused(pictures.error());
    }
    return std::move(*pictures);
}

} // namespace

struct RevisionParts {
    std::string delta;
    std::string overlay;
    std::string composite;
    std::vector<StickerUpload> stickers;
};

// One part of a revision, ready to go up.
struct RevisionPublisher::Staged {
    std::string name;
    std::string bytes;
};

// The authorise request of a revision's parts, and the parts in the order of their slots.
struct RevisionPublisher::Staging {
    api::AuthorizeRevisionRequestDTO request;
    std::vector<Staged> parts;
};

// The parts made ahead of a publish, for the marks over a drawing without a background picture;
// `rendered` once the making has ended, when `made` opens.
struct RevisionPublisher::PartsAhead {
    std::vector<Mark> marks;
    Drawing drawing;
    std::optional<std::expected<RevisionParts, DomainError>> rendered;
    Latch made;
};

// Parts made ahead, handed to the publish of one note at one sequence.
struct RevisionPublisher::Prepared {
    int64_t baseSequence = 0;
    std::shared_ptr<PartsAhead> parts;
};

namespace {

std::expected<RevisionParts, DomainError> render(const NoteContent& content, const std::vector<Mark>& batch,
                                                 const std::vector<std::string>& stickerPNGs,
                                                 const FileStore& files) {
    const auto aspect = content.drawing.aspectRatio();
    std::vector<Mark> all = content.drawing.marks;
    all.insert(all.end(), batch.begin(), batch.end());
    Pictures pictures;
    for (const auto* sticker : pictureStickers(all)) {
        if (pictures.contains(sticker->imageID)) {
            continue;
        }
        // A picture of an earlier sticker that cannot be had is only left out of the drawing.
        const auto bytes = files.read(sticker->imageID + ".png", FileStore::Area::stickers);
        if (auto image = bytes ? decoded(*bytes) : std::nullopt) {
            pictures.emplace(sticker->imageID, std::move(*image));
        }
    }
    std::optional<std::shared_ptr<const PixelSurface>> background;
    if (content.backgroundFile) {
        std::ifstream stream(*content.backgroundFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        background = decoded(bytes);
    }
    RevisionParts rendered;
    rendered.delta = textOf(RevisionCodec::encode(aspect, batch));
    if (static_cast<int64_t>(rendered.delta.size()) > MediaPolicy::maxDeltaBytes) {
        return std::unexpected(DomainError::service(413, "DELTA_TOO_LARGE"));
    }
    // The two pictures are whole encodes of their own, the longest step before the upload: the
    // overlay is made on a thread beside the composite, both reading the same marks and pictures.
    auto overlaid =
        std::async(std::launch::async, [&] { return RevisionImages::overlay(aspect, batch, pictures); });
    const auto composite = RevisionImages::composite(aspect, background ? background->get() : nullptr,
                                                     content.drawing.background.colour(), all, pictures);
    const auto overlay = overlaid.get();
    if (!overlay || !composite) {
        return std::unexpected(DomainError::storage());
    }
    rendered.overlay = textOf(*overlay);
    rendered.composite = textOf(*composite);
    for (const auto& png : stickerPNGs) {
        rendered.stickers.push_back(StickerUploadEncoder::encode(byteSpan(png)));
    }
    return rendered;
}

api::RevisionPartRequestDTO announced(std::string_view bytes,
                                      std::optional<std::string> mimeType = std::nullopt) {
    return {static_cast<int64_t>(bytes.size()), sha256Hex(bytes), std::move(mimeType)};
}

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A part's PUT: the type the slot names under "content-type" in any case, the other headers as given.
QCoro::Task<void> put(StorageTransport& transport, QString file, QUrl to, api::HeaderFields slotHeaders,
                      CancellationToken stop, std::shared_ptr<std::optional<PublishFailure>> failure) {
    std::string contentType = "application/octet-stream";
    api::HeaderFields headers;
    for (const auto& [name, value] : slotHeaders) {
        if (lowered(name) == "content-type") {
            contentType = value;
        } else {
            headers.emplace(name, value);
        }
    }
    auto cancellation = stop;
    auto sent = co_await transport.upload(std::move(file), std::move(to), std::move(contentType),
                                          std::move(headers), std::move(cancellation));
    if (sent || *failure) {
        co_return;
    }
    const auto* service = std::get_if<APIError::Service>(&sent.error().value);
    *failure = service ? PublishFailure{DomainError::service(service->status), service->status == 403}
                       : PublishFailure{noteFailure(sent.error())};
    stop.cancel();
}

} // namespace

RevisionPublisher::RevisionPublisher(ReadContext context, MediaRepository& media, const FileStore& files,
                                     OutboxNotes& notes)
    : context_(std::move(context)), media_(media), files_(files), notes_(notes) {}

QCoro::Task<std::expected<Revision, PublishFailure>> RevisionPublisher::publishRevision(RevisionBatch batch) {
    auto id = batch.noteId;
    auto read = co_await notes_.currentContent(std::move(id));
    if (!read) {
        co_return std::unexpected(PublishFailure{read.error()});
    }
    const NoteContent content = std::move(*read);
    auto pictures = checked(batch, content, files_);
    if (!pictures) {
        co_return std::unexpected(pictures.error());
    }
    const std::vector<std::string> stickerPNGs = std::move(*pictures);
    auto rendered = co_await partsFor(batch, content, stickerPNGs);
    if (!rendered) {
        co_return refused(rendered.error());
    }
    // The note shows what it will look like while the parts go up.
    cache().store(rendered->composite, notePreviewName(batch.noteId));
    const Staging staging = stage(*rendered);

    auto authorizing = Endpoint::authorizeRevision(batch.noteId, staging.request);
    auto slots = co_await backendRequest<api::AuthorizeRevisionResponseDTO>(
        context_.api, std::move(authorizing), context_.cancellation);
    if (!slots) {
        co_return std::unexpected(PublishFailure{slots.error()});
    }
    auto uploadToken = slots->uploadToken;
    auto staged = staging.parts;
    auto answered = std::move(*slots);
    auto uploaded = co_await upload(std::move(staged), std::move(answered));
    if (!uploaded) {
        co_return std::unexpected(uploaded.error());
    }
    auto contentHash = staging.request.delta.sha256;
    auto appended = co_await append(batch, std::move(uploadToken), std::move(contentHash));
    if (!appended) {
        co_return std::unexpected(PublishFailure{appended.error()});
    }
    co_await keep(content.note, *appended, staging.parts, stickerPNGs);
    {
        const std::lock_guard guard(publishesLock_);
        ++publishes_[batch.noteId];
        cache().remove(notePreviewName(batch.noteId));
    }
    co_return *appended;
}

QCoro::Task<std::expected<RevisionParts, DomainError>>
RevisionPublisher::partsFor(const RevisionBatch& batch, const NoteContent& content,
                            const std::vector<std::string>& stickerPNGs) {
    const auto ahead = std::ranges::find(prepared_, batch.noteId, &decltype(prepared_)::value_type::first);
    if (ahead != prepared_.end()) {
        const std::shared_ptr<PartsAhead> parts = ahead->second->parts;
        const bool sameBase = ahead->second->baseSequence == batch.baseSequence;
        prepared_.erase(ahead);
        if (sameBase && parts->marks == batch.marks) {
            co_await parts->made.wait();
            // Copied: the post's preview may read the same parts after this publish has them.
            if (parts->rendered && *parts->rendered && parts->drawing == content.drawing &&
                !content.backgroundFile) {
                std::expected<RevisionParts, DomainError> made = *parts->rendered;
                co_return made;
            }
        }
    }
    auto rendering = [&content, &batch, &stickerPNGs, this] {
        return render(content, batch.marks, stickerPNGs, files_);
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(rendering));
}

RevisionPublisher::Staging RevisionPublisher::stage(const RevisionParts& made) {
    Staging staging{
        .request = {.delta = announced(made.delta),
                    .overlay = announced(made.overlay),
                    .composite = announced(made.composite),
                    .stickers = {}},
        .parts = {{"delta", made.delta}, {"overlay", made.overlay}, {"composite", made.composite}}};
    for (size_t i = 0; i < made.stickers.size(); ++i) {
        const auto& encoded = made.stickers[i];
        const auto bytes = textOf(encoded.data);
        staging.request.stickers.push_back(
            announced(bytes, encoded.mimeType == "image/png" ? std::nullopt
                                                             : std::optional<std::string>(encoded.mimeType)));
        staging.parts.push_back({RevisionCodec::stickerImageID(static_cast<uint32_t>(i)), bytes});
    }
    return staging;
}

QCoro::Task<NoteResult<Revision>>
RevisionPublisher::append(const RevisionBatch& batch, std::string uploadToken, std::string contentHash) {
    std::vector<std::string_view> authors;
    for (const auto& mark : batch.marks) {
        authors.push_back(MarkAuthor::of(mark).userID);
    }
    api::AppendRevisionRequestDTO append{.uploadToken = std::move(uploadToken),
                                         .baseSequence = batch.baseSequence,
                                         .contentHash = std::move(contentHash),
                                         .formatVersion = RevisionCodec::formatVersion(batch.marks),
                                         .liveSessionId = batch.liveSessionId,
                                         .roomId = batch.roomId,
                                         .contributorUserIds =
                                             api::AppendRevisionRequestDTO::contributorsOf(authors),
                                         .comments = std::nullopt};
    if (!batch.comments.empty()) {
        append.comments.emplace();
        for (const auto& comment : batch.comments) {
            append.comments->push_back({comment.commentId, comment.body, comment.clientCreatedAt,
                                        comment.authorUserId, comment.authorDeviceId});
        }
    }
    auto appending = Endpoint::appendRevision(batch.noteId, append);
    auto answer =
        co_await backendRequest<api::RevisionDTO>(context_.api, std::move(appending), context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return api::revision(*answer);
}

QCoro::Task<void> RevisionPublisher::keep(Note note, const Revision& revision,
                                          const std::vector<Staged>& parts,
                                          const std::vector<std::string>& stickerPNGs) {
    const int64_t cachedAt = context_.now();
    const uint64_t generation = context_.generation();
    note.currentRevisionId = revision.revisionId;
    note.currentSequence = revision.sequence;
    note.updatedAt = std::max(note.updatedAt, revision.createdAt);
    note.live.reset();
    co_await notes_.storeNote(std::move(note), generation);
    if (context_.generation() == generation) {
        auto row = revision;
        auto stored = co_await context_.storage.storeRevision(std::move(row), cachedAt);
        checkCacheWrite(stored);
    }
    for (const auto& part : parts) {
        cache().store(part.bytes, revisionPartName(revision.revisionId, part.name));
    }
    for (size_t i = 0; i < stickerPNGs.size(); ++i) {
        (void)files_.write(stickerPNGs[i],
                           revision.revisionId.rawValue + "-sticker-" + std::to_string(i) + ".png",
                           FileStore::Area::stickers);
    }
}

uint64_t RevisionPublisher::publishes(const EntityID<NoteKind>& noteId) {
    const std::lock_guard guard(publishesLock_);
    return publishes_[noteId];
}

void RevisionPublisher::storePreview(const EntityID<NoteKind>& noteId, std::string_view webp,
                                     uint64_t publishesBefore) {
    const std::lock_guard guard(publishesLock_);
    if (publishes_[noteId] == publishesBefore) {
        cache().store(webp, notePreviewName(noteId));
    }
}

std::shared_ptr<RevisionPublisher::PartsAhead> RevisionPublisher::makeParts(Drawing drawing,
                                                                            std::vector<Mark> marks) const {
    auto pictures = stickerPictures(marks, files_);
    if (!pictures) {
        return nullptr;
    }
    auto parts = std::make_shared<PartsAhead>();
    parts->marks = std::move(marks);
    parts->drawing = std::move(drawing);
    tasks_.start(makeAhead(parts, files_, std::move(*pictures)));
    return parts;
}

void RevisionPublisher::prepareRevision(EntityID<NoteKind> noteId, int64_t baseSequence,
                                        std::shared_ptr<PartsAhead> parts) {
    if (!parts) {
        return;
    }
    std::erase_if(prepared_, [&noteId](const auto& each) { return each.first == noteId; });
    if (prepared_.size() >= preparedNotes) {
        prepared_.erase(prepared_.begin());
    }
    prepared_.emplace_back(std::move(noteId), std::make_shared<Prepared>(baseSequence, std::move(parts)));
}

QCoro::Task<std::optional<std::string>> RevisionPublisher::compositeOf(std::shared_ptr<PartsAhead> parts) {
    co_await parts->made.wait();
    if (!parts->rendered || !*parts->rendered) {
        co_return std::nullopt;
    }
    // A copy of its own: QCoro moves from an lvalue handed to co_return as another type, and the
    // publish reads the same parts.
    std::optional<std::string> composite = (*parts->rendered)->composite;
    co_return composite;
}

// The parts of a revision made ahead; the work holds copies of all it reads (the coroutine's own
// parameters), so that it may outlive the post that started it.
QCoro::Task<void> RevisionPublisher::makeAhead(std::shared_ptr<PartsAhead> parts, FileStore files,
                                               std::vector<std::string> stickerPNGs) {
    auto rendering = [parts, files = std::move(files), stickerPNGs = std::move(stickerPNGs)] {
        const NoteContent content{.note = {}, .drawing = parts->drawing, .backgroundFile = std::nullopt};
        return render(content, parts->marks, stickerPNGs, files);
    };
    parts->rendered = co_await runOn(*QThreadPool::globalInstance(), std::move(rendering));
    parts->made.open();
}

QCoro::Task<std::expected<void, PublishFailure>>
RevisionPublisher::upload(std::vector<Staged> parts, api::AuthorizeRevisionResponseDTO slots) {
    const fs::path folder = files_.disposableRoot() / "uploads";
    CancellationToken stop;
    auto failure = std::make_shared<std::optional<PublishFailure>>();
    for (size_t start = 0; start < parts.size() && !*failure; start += parallelUploads) {
        TaskScope running;
        for (size_t i = start; i < std::min(parts.size(), start + parallelUploads) && !*failure; ++i) {
            const auto slot = slots.uploads.find(parts[i].name);
            const auto address =
                slot == slots.uploads.end() ? std::nullopt : MediaRepository::presignedURL(slot->second.url);
            if (!address) {
                *failure = PublishFailure{DomainError::malformed()};
                break;
            }
            std::error_code error;
            fs::create_directories(folder, error);
            const auto file = folder / newUpperCaseUUID();
            std::ofstream stream(file, std::ios::binary);
            stream.write(parts[i].bytes.data(), static_cast<std::streamsize>(parts[i].bytes.size()));
            if (error || !stream.flush()) {
                stream.close();
                fs::remove(file, error);
                *failure = PublishFailure{DomainError::storage()};
                break;
            }
            stream.close();
            // Named: g++ 12 destroys a temporary argument of a coroutine call twice.
            auto path = QString::fromStdString(file.string());
            running.start(
                put(media_.transport(), std::move(path), *address, slot->second.headers, stop, failure));
        }
        if (*failure) {
            stop.cancel();
        }
        co_await running.idle();
    }
    if (*failure) {
        co_return std::unexpected(**failure);
    }
    co_return std::expected<void, PublishFailure>();
}

} // namespace orvi
