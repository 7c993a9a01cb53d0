#include "Orvi/Canvas/Model/CanvasStarts.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasOpening.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Concurrency/RunOn.h"
#include "OrviCore/Colour/PaperInk.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Render/PaperTextureRenderer.h"
#include "OrviCore/Usage/UsageKeys.h"
#include <QThreadPool>

namespace orvi {

namespace {

constexpr int styledPaperWidth = 1200;
constexpr int styledPaperHeight = 1600;
constexpr std::string_view photoFailed = "camera_use_failed";

} // namespace

// Until the draft writes queued so far are done the stored draft may still name the photo. A failed
// write, or the canvas ending its work meanwhile, leaves it in place.
QCoro::Task<> CanvasStarts::removeOnceStored(std::shared_ptr<PhotoStoring> photos, std::string photoID,
                                             CancellationToken token) {
    co_await uses_.document.draftsWritten();
    if (!token.isCancelled() && !uses_.document.saveError()) {
        photos->remove(photoID);
    }
}

void CanvasStarts::applyStart() {
    if (const auto* paper =
            uses_.setup.start() ? std::get_if<NewNoteStart::Paper>(&uses_.setup.start()->value) : nullptr) {
        // A paper's style arrives later, when the screen chooses the paper.
        startOnPlainPaper(paper->argb);
        return;
    }
    assign(choosingStart_, true);
    if (uses_.setup.start() && uses_.setup.services().photos) {
        bool camera = std::holds_alternative<NewNoteStart::Camera>(uses_.setup.start()->value);
        assign(askingPhoto_, camera ? PhotoSource::camera : PhotoSource::library);
    }
}

bool CanvasStarts::startOnBackground(CanvasBackground background) {
    if (!uses_.document.draft().visibleMarks().empty()) {
        return false;
    }
    uses_.document.setDraft(CanvasDocument::freshDraft(std::move(background)));
    uses_.document.countRevision();
    assign(choosingStart_, false);
    return true;
}

void CanvasStarts::startOnPlainPaper(uint32_t argb) {
    Q_ASSERT(onCanvasThread());
    if (!startOnBackground(CanvasBackground::colour(argb))) {
        return;
    }
    uses_.opening.followPaperWithInk(PaperInk::paperLuminance(argb));
    uses_.document.scheduleDraftSave();
    if (auto hold = uses_.setup.services().freshNote) {
        hold->follow(uses_.document.draft().background);
    }
}

QCoro::Task<> CanvasStarts::choosePaper(uint32_t argb, std::optional<std::string> style,
                                        std::vector<PaperPreset> presets) {
    Q_ASSERT(onCanvasThread());
    // The last preset of the id wins.
    auto preset = std::ranges::find_if(presets.rbegin(), presets.rend(),
                                       [&](const PaperPreset& each) { return style && each.id == *style; });
    if (preset != presets.rend() && preset->kind != "plain") {
        auto chosen = *preset;
        co_await startOnStyledPaper(std::move(chosen), argb);
    } else {
        startOnPlainPaper(argb);
    }
}

QCoro::Task<> CanvasStarts::startOnStyledPaper(PaperPreset preset, uint32_t argb) {
    Q_ASSERT(onCanvasThread());
    if (!uses_.document.draft().visibleMarks().empty()) {
        co_return;
    }
    auto photos = uses_.setup.services().photos;
    if (!photos) {
        startOnPlainPaper(argb);
        co_return;
    }
    assign(importingPhoto_, true);
    auto rendering = [preset = std::move(preset), argb]() -> std::optional<std::vector<uint8_t>> {
        auto paper = PaperTextureRenderer::render(preset, argb, styledPaperWidth, styledPaperHeight);
        return paper ? FillRaster::png(*paper) : std::nullopt;
    };
    auto png = co_await runOn(*QThreadPool::globalInstance(), std::move(rendering));
    std::optional<CanvasPhoto> stored;
    if (png) {
        stored = co_await photos->store(std::move(*png));
    }
    // A paper that cannot be had falls back to plain paper of its colour, without a word.
    auto paper =
        stored ? CanvasPhoto::make(stored->photoID, stored->widthPx, stored->heightPx, true) : std::nullopt;
    if (paper) {
        co_await startOnPhoto(std::move(*paper));
    } else {
        startOnPlainPaper(argb);
    }
    assign(importingPhoto_, false);
}

QCoro::Task<> CanvasStarts::startOnPhoto(CanvasPhoto photo) {
    Q_ASSERT(onCanvasThread());
    if (!uses_.document.draft().visibleMarks().empty()) {
        co_return;
    }
    // The photo it replaces belongs to nothing any more once the draft without it is stored.
    const auto* old = uses_.document.draft().background.photo();
    std::optional<std::string> replaced;
    if (old && old->photoID != photo.photoID && uses_.setup.services().photos) {
        replaced = old->photoID;
    }
    startOnBackground(CanvasBackground::photo(std::move(photo)));
    uses_.document.scheduleDraftSave();
    if (replaced) {
        tasks_.start(removeOnceStored(uses_.setup.services().photos, std::move(*replaced), tasks_.token()));
    }
    if (auto hold = uses_.setup.services().freshNote) {
        hold->follow(uses_.document.draft().background);
    }
    std::optional<std::filesystem::path> storedFile;
    co_await uses_.opening.loadPaperPhoto(std::move(storedFile));
}

QCoro::Task<> CanvasStarts::importPhoto(std::vector<uint8_t> data, PhotoSource source) {
    Q_ASSERT(onCanvasThread());
    auto photos = uses_.setup.services().photos;
    if (!photos || importingPhoto_) {
        co_return;
    }
    uses_.setup.count(UsageCounter::photoStarts);
    assign(importingPhoto_, true);
    assign(photoError_, std::nullopt);
    // The library closes at once; the camera stays until its photo is kept.
    if (source == PhotoSource::library) {
        assign(askingPhoto_, std::nullopt);
    }
    auto stored = co_await photos->store(std::move(data));
    if (!stored) {
        assign(photoError_, std::string(photoFailed));
    } else {
        assign(askingPhoto_, std::nullopt);
        assign(framing_, Framing{std::move(*stored), source});
    }
    assign(importingPhoto_, false);
}

QCoro::Task<> CanvasStarts::finishFraming(PhotoCrop crop) {
    Q_ASSERT(onCanvasThread());
    auto photos = uses_.setup.services().photos;
    if (!photos || !framing_ || importingPhoto_) {
        co_return;
    }
    assign(importingPhoto_, true);
    assign(photoError_, std::nullopt);
    auto framed = framing_->photo;
    auto reframed = co_await photos->reframe(std::move(framed), std::move(crop));
    if (!reframed) {
        assign(photoError_, std::string(photoFailed));
    } else {
        assign(framing_, std::nullopt);
        co_await startOnPhoto(std::move(*reframed));
    }
    assign(importingPhoto_, false);
}

void CanvasStarts::cancelFraming() {
    Q_ASSERT(onCanvasThread());
    if (!framing_) {
        return;
    }
    if (uses_.setup.services().photos) {
        uses_.setup.services().photos->remove(framing_->photo.photoID);
    }
    auto source = framing_->source;
    assign(framing_, std::nullopt);
    // A camera opens again for another shot; a library photo just goes away.
    if (source == PhotoSource::camera) {
        assign(askingPhoto_, PhotoSource::camera);
    }
}

} // namespace orvi
