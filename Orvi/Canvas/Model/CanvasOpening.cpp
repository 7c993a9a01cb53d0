#include "Orvi/Canvas/Model/CanvasOpening.h"

#include "Orvi/Canvas/Model/CanvasComments.h"
#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasLive.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasStarts.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "Orvi/Concurrency/RunOn.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviCore/Colour/PaperInk.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Media/MediaNormalizer.h"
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

std::optional<double> CanvasOpening::measurePhotoLuminance(const std::filesystem::path& file) {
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

QCoro::Task<> CanvasOpening::open() {
    Q_ASSERT(onCanvasThread());
    if (!uses_.document.loaded() && !opening_) {
        opening_ = true;
        tasks_.start(openCanvas(tasks_.token()));
    }
    co_await tasks_.idle();
}

// A canvas that ends its work stops opening at its next step.
QCoro::Task<> CanvasOpening::openCanvas(CancellationToken token) {
    const auto* noteTarget = uses_.setup.services().contributions ? uses_.setup.target().note() : nullptr;
    if (noteTarget) {
        assign(openedNoteID_, *noteTarget);
    }
    uses_.comments.startCommentWatch();
    co_await openDrawing(token);
    // An opening that failed may be tried again.
    opening_ = false;
    if (!token.isCancelled() && uses_.document.loaded()) {
        uses_.live.followLive();
    }
}

QCoro::Task<> CanvasOpening::openDrawing(CancellationToken token) {
    const auto* noteTarget = uses_.setup.services().contributions ? uses_.setup.target().note() : nullptr;
    if (noteTarget) {
        auto noteID = *noteTarget;
        auto cached = co_await uses_.setup.services().contributions->cachedNote(std::move(noteID));
        if (token.isCancelled()) {
            co_return;
        }
        if (cached) {
            assign(openedNotePosted_, !cached->live && cached->currentSequence > 0);
            uses_.comments.refreshCanComment();
        }
    }
    std::optional<DrawingDraft> saved;
    if (auto drafts = uses_.setup.services().drafts) {
        auto key = uses_.setup.draftKey();
        auto row = co_await drafts->saved(std::move(key));
        if (token.isCancelled()) {
            co_return;
        }
        if (!row) {
            uses_.document.setSaveError(row.error());
        } else if (*row) {
            // A draft that no longer decodes opens as if nothing were saved.
            saved = DraftEnvelope::decode((*row)->payload);
        }
    }
    if (noteTarget) {
        auto base = saved ? std::move(*saved) : uses_.document.freshDraft(CanvasBackground::blank());
        auto noteID = *noteTarget;
        co_await openNote(std::move(noteID), std::move(base), token);
        co_return;
    }
    if (saved) {
        uses_.document.setDraft(std::move(*saved));
        uses_.document.countRevision();
    }
    uses_.document.setLoaded(true);
    inkFollowsPaper();
    co_await uses_.images.loadVisiblePictures();
    if (token.isCancelled()) {
        co_return;
    }
    std::optional<std::filesystem::path> noFile;
    co_await loadPaperPhoto(std::move(noFile));
    if (token.isCancelled()) {
        co_return;
    }
    if (saved || !(uses_.setup.target().conversation() || uses_.setup.target().peer())) {
        if (auto hold = uses_.setup.services().freshNote) {
            hold->follow(uses_.document.draft().background);
        }
        co_return;
    }
    uses_.starts.applyStart();
}

QCoro::Task<> CanvasOpening::openNote(EntityID<NoteKind> noteID, DrawingDraft base, CancellationToken token) {
    auto contributions = uses_.setup.services().contributions;
    auto picture = co_await contributions->openingPicture(noteID);
    if (token.isCancelled()) {
        co_return;
    }
    assign(openingPicture_, std::move(picture));
    auto queued = co_await contributions->queuedContributions(noteID);
    if (token.isCancelled()) {
        co_return;
    }
    assign(queued_, std::move(queued));
    auto opening = co_await contributions->open(noteID);
    if (token.isCancelled()) {
        co_return;
    }
    const auto* content = opening.content();
    if (!content) {
        assign(openFailed_, true);
        co_return;
    }
    assign(note_, content->note);
    if (uses_.setup.services().comments) {
        uses_.comments.reloadThread();
    }
    if (!content->note.live && content->note.currentSequence > 0 && uses_.setup.usage()) {
        std::optional<std::chrono::system_clock::time_point> lastChange;
        if (content->note.updatedAt >= 1) {
            lastChange =
                std::chrono::system_clock::time_point(std::chrono::milliseconds(content->note.updatedAt));
        }
        uses_.setup.usage()->noteOpened(lastChange);
    }
    assign(canonical_, content->drawing.marks);
    uses_.document.setDraft(base.rebased(baseMarks(), content->drawing.background));
    uses_.document.countRevision();
    inkFollowsPaper();
    co_await uses_.images.loadVisiblePictures();
    if (token.isCancelled()) {
        co_return;
    }
    auto file = content->backgroundFile;
    co_await loadPaperPhoto(std::move(file));
    if (token.isCancelled()) {
        co_return;
    }
    uses_.document.setLoaded(true);
    uses_.live.acknowledgeNoteMarks(content->drawing.marks);
    if (uses_.comments.opensWithComments()) {
        uses_.comments.setOpensWithComments(false);
        uses_.comments.openComments();
    }
}

std::vector<Mark> CanvasOpening::baseMarks() const {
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

QCoro::Task<> CanvasOpening::loadPaperPhoto(std::optional<std::filesystem::path> file) {
    Q_ASSERT(onCanvasThread());
    const auto* photo = uses_.document.draft().background.photo();
    if (photo && !file && uses_.setup.services().photos) {
        file = uses_.setup.services().photos->fileURL(*photo);
    }
    if (!photo || !file) {
        assign(paperPhoto_, nullptr);
        co_return;
    }
    auto background = uses_.document.draft().background;
    auto decoding = [file = *file] { return decodePhoto(file); };
    auto decoded = co_await runOn(*QThreadPool::globalInstance(), std::move(decoding));
    // A photo that lands after the background changed is not this paper's any more.
    if (uses_.document.draft().background != background) {
        co_return;
    }
    assign(paperPhoto_, std::move(decoded));
    auto measuring = [file = *file] { return measurePhotoLuminance(file); };
    auto luminance = co_await runOn(*QThreadPool::globalInstance(), std::move(measuring));
    if (uses_.document.draft().background != background) {
        co_return;
    }
    if (luminance) {
        followPaperWithInk(*luminance);
    }
    uses_.document.countRevision();
}

QCoro::Task<> CanvasOpening::reloadQueuedContributions() {
    Q_ASSERT(onCanvasThread());
    const auto* noteTarget = uses_.setup.target().note();
    auto contributions = uses_.setup.services().contributions;
    if (!noteTarget || !contributions || !uses_.document.loaded()) {
        co_return;
    }
    auto noteID = *noteTarget;
    auto queued = co_await contributions->queuedContributions(std::move(noteID));
    assign(queued_, std::move(queued));
    uses_.document.setDraft(uses_.document.draft().rebased(baseMarks(), uses_.document.draft().background));
    uses_.document.countRevision();
}

QCoro::Task<> CanvasOpening::discardQueuedContribution(std::string pendingId) {
    Q_ASSERT(onCanvasThread());
    if (auto contributions = uses_.setup.services().contributions) {
        co_await contributions->discard(std::move(pendingId));
    }
    co_await reloadQueuedContributions();
}

void CanvasOpening::paperRendered(const std::optional<std::string>& noteID, int64_t revision) {
    Q_ASSERT(onCanvasThread());
    if (uses_.document.loaded() && note_ && noteID && *noteID == note_->noteId &&
        revision >= uses_.document.revision()) {
        assign(openingPicture_, nullptr);
    }
}

void CanvasOpening::inkFollowsPaper() {
    // A photo's own brightness is measured once the photo is loaded.
    if (uses_.document.draft().background.photo()) {
        return;
    }
    followPaperWithInk(PaperInk::paperLuminance(uses_.document.draft().background.colour()));
}

void CanvasOpening::followPaperWithInk(double luminance) {
    if (uses_.tools.userChoseInk()) {
        return;
    }
    uses_.tools.setColorARGB(luminance < darkPaperBelow ? inkOnDarkPaper : inkOnLightPaper);
}

void CanvasOpening::startRevisionWatch() {
    const auto contributions = uses_.setup.services().contributions;
    if (!contributions || !uses_.setup.target().note() || watchingRevisions_) {
        return;
    }
    watchingRevisions_ = true;
    revisionWatch_.start(followCanvasChanges(contributions->noteChanges(), revisionWatch_.token(),
                                             [this] { return catchUpWithNote(); }));
}

void CanvasOpening::stopRevisionWatch() {
    watchingRevisions_ = false;
    revisionWatch_.cancelAll();
}

void CanvasOpening::endWork() {
    revisionWatch_.end();
    tasks_.end();
}

QCoro::Task<> CanvasOpening::catchUpWithNote() {
    Q_ASSERT(onCanvasThread());
    const auto* noteTarget = uses_.setup.target().note();
    auto contributions = uses_.setup.services().contributions;
    if (!noteTarget || !contributions || !uses_.document.loaded() || !note_) {
        co_return;
    }
    const EntityID<NoteKind> noteID = *noteTarget;
    // The cache tells cheaply whether there is anything newer to read.
    auto cached = co_await contributions->cachedNote(noteID);
    if (!cached || !note_ || cached->currentSequence <= note_->currentSequence) {
        co_return;
    }
    auto opening = co_await contributions->open(noteID);
    if (!note_) {
        co_return;
    }
    const auto* content = opening.content();
    if (!content || content->note.currentSequence <= note_->currentSequence) {
        co_return;
    }
    auto queued = co_await contributions->queuedContributions(noteID);
    if (!note_ || content->note.currentSequence <= note_->currentSequence) {
        co_return;
    }
    assign(note_, content->note);
    assign(queued_, std::move(queued));
    assign(canonical_, content->drawing.marks);
    uses_.document.setDraft(uses_.document.draft().rebased(baseMarks(), content->drawing.background));
    uses_.document.countRevision();
    co_await uses_.images.loadVisiblePictures();
    uses_.live.acknowledgeNoteMarks(content->drawing.marks);
}

} // namespace orvi
