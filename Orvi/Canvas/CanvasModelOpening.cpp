#include "Orvi/Canvas/CanvasModel.h"

#include "OrviCore/Colour/PaperInk.h"
#include "OrviCore/Drawing/DraftEnvelope.h"

#include <QThread>

namespace orvi {

namespace {

constexpr uint32_t inkOnLightPaper = 0xFF1B1B1F;
constexpr uint32_t inkOnDarkPaper = 0xFFFFFFFF;
constexpr double darkPaperBelow = 0.2;

} // namespace

QCoro::Task<> CanvasModel::open() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (loaded_) {
        co_return;
    }
    QPointer<CanvasModel> self = this;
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
    if (saved) {
        setDraft(std::move(*saved));
        countRevision();
    }
    assign(loaded_, true);
    inkFollowsPaper();
    if (saved || !(target_.conversation() || target_.peer())) {
        co_return;
    }
    if (const auto* paper = start_ ? std::get_if<NewNoteStart::Paper>(&start_->value) : nullptr) {
        startOnPlainPaper(paper->argb);
    } else {
        assign(choosingStart_, true);
    }
}

void CanvasModel::startOnPlainPaper(uint32_t argb) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!draft_.visibleMarks().empty()) {
        return;
    }
    setDraft(freshDraft(CanvasBackground::colour(argb)));
    countRevision();
    assign(choosingStart_, false);
    followPaperWithInk(PaperInk::paperLuminance(argb));
    scheduleDraftSave();
}

void CanvasModel::inkFollowsPaper() {
    // A photo's own brightness is measured once the photo is loaded.
    if (draft_.background.photo()) {
        return;
    }
    followPaperWithInk(PaperInk::paperLuminance(draft_.background.colour()));
}

void CanvasModel::followPaperWithInk(double luminance) {
    if (userChoseInk_) {
        return;
    }
    assign(colorARGB_, luminance < darkPaperBelow ? inkOnDarkPaper : inkOnLightPaper);
}

} // namespace orvi
