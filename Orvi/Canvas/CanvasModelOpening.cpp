#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Concurrency/RunOn.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviCore/Colour/PaperInk.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Media/MediaNormalizer.h"

#include <QThread>
#include <QThreadPool>

#include <fstream>
#include <iterator>

namespace orvi {

namespace {

constexpr uint32_t inkOnLightPaper = 0xFF1B1B1F;
constexpr uint32_t inkOnDarkPaper = 0xFFFFFFFF;
constexpr double darkPaperBelow = 0.2;
// The photo's brightness is judged on a thumbnail this long.
constexpr int64_t luminanceThumbnail = 32;

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::shared_ptr<const PixelSurface> decodePhoto(const std::filesystem::path& file) {
    auto bytes = readFile(file);
    if (!bytes) {
        return nullptr;
    }
    auto image = MediaNormalizer::upright(*bytes, MediaNormalizer::maxSide, false);
    return image ? std::make_shared<const PixelSurface>(std::move(*image)) : nullptr;
}

} // namespace

std::optional<double> CanvasModel::measurePhotoLuminance(const std::filesystem::path& file) {
    auto bytes = readFile(file);
    if (!bytes) {
        return std::nullopt;
    }
    auto thumbnail = MediaNormalizer::upright(*bytes, luminanceThumbnail, true);
    if (!thumbnail) {
        return std::nullopt;
    }
    double sum = 0;
    for (int y = 0; y < thumbnail->height(); ++y) {
        for (int x = 0; x < thumbnail->width(); ++x) {
            sum += ColourMath::luminance(thumbnail->pixel(x, y) | 0xFF000000);
        }
    }
    return sum / (static_cast<double>(thumbnail->width()) * static_cast<double>(thumbnail->height()));
}

QCoro::Task<> CanvasModel::open() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (loaded_) {
        co_return;
    }
    QPointer<CanvasModel> self = this;
    const auto* noteTarget = services_.contributions ? target_.note() : nullptr;
    if (noteTarget) {
        assign(openedNoteID_, noteTarget->rawValue);
    }
    comments_.startCommentWatch();
    co_await openDrawing();
    if (self && loaded_) {
        followLive();
    }
}

QCoro::Task<> CanvasModel::openDrawing() {
    QPointer<CanvasModel> self = this;
    const auto* noteTarget = services_.contributions ? target_.note() : nullptr;
    if (noteTarget) {
        auto noteID = noteTarget->rawValue;
        auto cached = co_await services_.contributions->cachedNote(std::move(noteID));
        if (!self) {
            co_return;
        }
        if (cached) {
            assign(openedNotePosted_, !cached->live && cached->currentSequence > 0);
            comments_.refreshCanComment();
        }
    }
    std::optional<DrawingDraft> saved;
    if (auto drafts = services_.drafts) {
        auto key = draftKey();
        auto row = co_await drafts->saved(std::move(key));
        if (!self) {
            co_return;
        }
        if (!row) {
            assign(saveError_, row.error());
        } else if (*row) {
            // A draft that no longer decodes opens as if nothing were saved.
            saved = DraftEnvelope::decode((*row)->payload);
        }
    }
    if (noteTarget) {
        auto base = saved ? std::move(*saved) : freshDraft(CanvasBackground::blank());
        auto noteID = noteTarget->rawValue;
        co_await openNote(std::move(noteID), std::move(base));
        co_return;
    }
    if (saved) {
        setDraft(std::move(*saved));
        countRevision();
    }
    assign(loaded_, true);
    inkFollowsPaper();
    co_await loadVisiblePictures();
    if (!self) {
        co_return;
    }
    std::optional<std::filesystem::path> noFile;
    co_await loadPaperPhoto(std::move(noFile));
    if (!self) {
        co_return;
    }
    if (saved || !(target_.conversation() || target_.peer())) {
        if (auto hold = services_.freshNote) {
            hold->follow(draft_.background);
        }
        co_return;
    }
    applyStart();
}

void CanvasModel::applyStart() {
    if (const auto* paper = start_ ? std::get_if<NewNoteStart::Paper>(&start_->value) : nullptr) {
        // A paper's style arrives later, when the screen chooses the paper.
        startOnPlainPaper(paper->argb);
        return;
    }
    assign(choosingStart_, true);
    if (start_ && services_.photos) {
        bool camera = std::holds_alternative<NewNoteStart::Camera>(start_->value);
        assign(askingPhoto_, camera ? PhotoSource::camera : PhotoSource::library);
    }
}

QCoro::Task<> CanvasModel::openNote(std::string noteID, DrawingDraft base) {
    QPointer<CanvasModel> self = this;
    auto contributions = services_.contributions;
    auto picture = co_await contributions->openingPicture(noteID);
    if (!self) {
        co_return;
    }
    assign(openingPicture_, std::move(picture));
    auto queued = co_await contributions->queuedContributions(noteID);
    if (!self) {
        co_return;
    }
    assign(queued_, std::move(queued));
    auto opening = co_await contributions->open(noteID);
    if (!self) {
        co_return;
    }
    const auto* content = opening.content();
    if (!content) {
        assign(openFailed_, true);
        co_return;
    }
    assign(note_, content->note);
    if (services_.comments) {
        TaskHandle::start([this](const auto&) { return comments_.reloadCommentThread(); });
    }
    if (!content->note.live && content->note.currentSequence > 0 && usage_) {
        std::optional<std::chrono::system_clock::time_point> lastChange;
        if (content->note.updatedAt >= 1) {
            lastChange =
                std::chrono::system_clock::time_point(std::chrono::milliseconds(content->note.updatedAt));
        }
        usage_->noteOpened(lastChange);
    }
    assign(canonical_, content->drawing.marks);
    setDraft(base.rebased(baseMarks(), content->drawing.background));
    countRevision();
    inkFollowsPaper();
    co_await loadVisiblePictures();
    if (!self) {
        co_return;
    }
    auto file = content->backgroundFile;
    co_await loadPaperPhoto(std::move(file));
    if (!self) {
        co_return;
    }
    assign(loaded_, true);
    acknowledgeNoteMarks(content->drawing.marks);
    if (comments_.opensWithComments()) {
        comments_.setOpensWithComments(false);
        comments_.openComments();
    }
}

std::vector<Mark> CanvasModel::baseMarks() const {
    auto marks = canonical_;
    IdSet canonicalIDs;
    for (const auto& mark : canonical_) {
        canonicalIDs.insert(mark.id());
    }
    for (const auto& contribution : queued_) {
        for (const auto& mark : contribution.marks) {
            if (!canonicalIDs.contains(mark.id())) {
                marks.push_back(mark);
            }
        }
    }
    return marks;
}

QCoro::Task<> CanvasModel::loadPaperPhoto(std::optional<std::filesystem::path> file) {
    Q_ASSERT(thread() == QThread::currentThread());
    const auto* photo = draft_.background.photo();
    if (photo && !file && services_.photos) {
        file = services_.photos->fileURL(*photo);
    }
    if (!photo || !file) {
        assign(paperPhoto_, nullptr);
        co_return;
    }
    QPointer<CanvasModel> self = this;
    auto background = draft_.background;
    auto decoding = [file = *file] { return decodePhoto(file); };
    auto decoded = co_await runOn(*QThreadPool::globalInstance(), std::move(decoding));
    // A photo that lands after the background changed is not this paper's any more.
    if (!self || draft_.background != background) {
        co_return;
    }
    assign(paperPhoto_, std::move(decoded));
    auto measuring = [file = *file] { return measurePhotoLuminance(file); };
    auto luminance = co_await runOn(*QThreadPool::globalInstance(), std::move(measuring));
    if (!self || draft_.background != background) {
        co_return;
    }
    if (luminance) {
        followPaperWithInk(*luminance);
    }
    countRevision();
}

QCoro::Task<> CanvasModel::reloadQueuedContributions() {
    Q_ASSERT(thread() == QThread::currentThread());
    const auto* noteTarget = target_.note();
    auto contributions = services_.contributions;
    if (!noteTarget || !contributions || !loaded_) {
        co_return;
    }
    QPointer<CanvasModel> self = this;
    auto noteID = noteTarget->rawValue;
    auto queued = co_await contributions->queuedContributions(std::move(noteID));
    if (!self) {
        co_return;
    }
    assign(queued_, std::move(queued));
    setDraft(draft_.rebased(baseMarks(), draft_.background));
    countRevision();
}

QCoro::Task<> CanvasModel::discardQueuedContribution(std::string pendingId) {
    Q_ASSERT(thread() == QThread::currentThread());
    QPointer<CanvasModel> self = this;
    if (auto contributions = services_.contributions) {
        co_await contributions->discard(std::move(pendingId));
    }
    if (self) {
        co_await reloadQueuedContributions();
    }
}

void CanvasModel::paperRendered(const std::optional<std::string>& noteID, int64_t revision) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (loaded_ && note_ && noteID && *noteID == note_->noteId && revision >= revision_) {
        assign(openingPicture_, nullptr);
    }
}

void CanvasModel::inkFollowsPaper() {
    // A photo's own brightness is measured once the photo is loaded.
    if (draft_.background.photo()) {
        return;
    }
    followPaperWithInk(PaperInk::paperLuminance(draft_.background.colour()));
}

void CanvasModel::followPaperWithInk(double luminance) {
    if (tools_.userChoseInk()) {
        return;
    }
    tools_.setColorARGB(luminance < darkPaperBelow ? inkOnDarkPaper : inkOnLightPaper);
}

} // namespace orvi
