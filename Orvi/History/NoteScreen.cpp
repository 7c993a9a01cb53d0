#include "Orvi/History/NoteScreen.h"

#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/History/NoteDescription.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Notes/NoteRepository.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Media/RevisionImages.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace orvi {

namespace {

// The note's picture, or none when a sticker, the photo or the composite cannot be had.
QCoro::Task<std::optional<QImage>> notePicture(NoteContent content, CanvasPictures* pictures) {
    Pictures loaded;
    for (const auto& sticker : stickers(content.drawing.marks)) {
        if (!sticker.hasImage() || loaded.contains(sticker.imageID)) {
            continue;
        }
        if (!pictures) {
            co_return std::nullopt;
        }
        auto bitmap = co_await pictures->bitmap(sticker.imageID);
        if (!bitmap) {
            co_return std::nullopt;
        }
        loaded.emplace(sticker.imageID, bitmap->image);
    }
    auto rendering = [content = std::move(content), loaded = std::move(loaded)]() -> std::optional<QImage> {
        std::shared_ptr<const PixelSurface> photo;
        if (content.backgroundFile) {
            photo = decodedImageFile(*content.backgroundFile);
            if (!photo) {
                return std::nullopt;
            }
        }
        const auto webp =
            RevisionImages::composite(content.drawing.aspectRatio(), photo.get(),
                                      content.drawing.background.colour(), content.drawing.marks, loaded);
        const auto header = webp ? ImageDecoder::header(*webp) : std::nullopt;
        const auto image = header ? ImageDecoder::decode(*webp, header->width, header->height) : std::nullopt;
        if (!image) {
            return std::nullopt;
        }
        return surfaceImage(*image);
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(rendering));
}

} // namespace

// The shown drawing: fitted, its corners rounded, 16 points in from the edges.
class NoteScreen::Drawing : public QWidget {
  public:
    using QWidget::QWidget;
    void setPicture(QImage picture) {
        picture_ = std::move(picture);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull()) {
            return;
        }
        QPainter painter(this);
        paintFittedPicture(painter, picture_, QRectF(rect()).adjusted(16, 16, -16, -16), 6);
    }

  private:
    QImage picture_;
};

NoteScreen::NoteScreen(EntityID<NoteKind> noteId, NoteRepository* notes,
                       std::shared_ptr<CanvasPictures> pictures, QWidget* parent)
    : QWidget(parent), noteId_(std::move(noteId)), notes_(notes), pictures_(std::move(pictures)),
      spinner_(new OrviSpinner(36, QColor::fromRgba(OrviColour::muted), this)),
      message_(new OrviText({}, OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::muted), this)),
      drawing_(new Drawing(this)) {
    setObjectName("screen.note");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(13, 16, 14));
    setPalette(colours);
    spinner_->setObjectName("note.loading");
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setContentsMargins(24, 24, 24, 24);
    drawing_->setObjectName("note.drawing");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(spinner_, 1, Qt::AlignCenter);
    stack->addWidget(message_, 1);
    stack->addWidget(drawing_, 1);
    showPhase();
}

void NoteScreen::showEvent(QShowEvent*) {
    if (!loaded_) {
        loaded_ = true;
        tasks_.start(load());
    }
}

QCoro::Task<> NoteScreen::load() {
    if (!notes_) {
        phase_ = Failed{};
        showPhase();
        co_return;
    }
    auto content = co_await notes_->contentOrLocal(noteId_);
    if (!content) {
        const auto error = domainError(content.error());
        if (!error) {
            co_return; // cancelled: the phase stays
        }
        phase_ = *error == DomainError::offline() ? Phase(Offline{}) : Phase(Failed{});
        showPhase();
        co_return;
    }
    const int64_t marks = static_cast<int64_t>(content->drawing.marks.size());
    const int64_t updatedAt = content->note.updatedAt;
    auto picture = co_await notePicture(std::move(*content), pictures_.get());
    phase_ = picture ? Phase(Shown{std::move(*picture), marks, updatedAt}) : Phase(Failed{});
    showPhase();
}

void NoteScreen::showPhase() {
    spinner_->setVisible(std::holds_alternative<Loading>(phase_));
    const bool offline = std::holds_alternative<Offline>(phase_);
    const bool failed = std::holds_alternative<Failed>(phase_);
    message_->setVisible(offline || failed);
    message_->setObjectName(offline ? "note.offline" : "note.failed");
    message_->setText(localized(offline ? "conversation_menu_error_offline" : "canvas_open_failed"));
    const auto* shown = std::get_if<Shown>(&phase_);
    drawing_->setVisible(shown != nullptr);
    if (shown) {
        drawing_->setPicture(shown->picture);
        accessibility::setLabel(drawing_, noteDescription(shown->updatedAt));
        accessibility::setValue(drawing_, QString::number(shown->marks));
    }
}

} // namespace orvi
