#pragma once

#include "OrviPlatform/UI/ObservableObject.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvi {

// A note's picture travelling from its tile onto the drawing canvas. The coordinator starts,
// advances, commits or sends it back, and clears it once the progress animation, the geometry
// animation and the canvas's first rendering have all completed.
class PaperHandoff : public ObservableObject {
    Q_OBJECT
  public:
    // How long the picture travels onto the canvas, or back.
    static constexpr double travelSeconds = 0.24;

    PaperHandoff(QImage image, QString noteId, QRectF source)
        : id_(QUuid::createUuid()), image_(std::move(image)), noteId_(std::move(noteId)), source_(source) {}

    QUuid id() const { return id_; }
    const QImage& image() const { return image_; }
    const QString& noteId() const { return noteId_; }
    QRectF source() const { return source_; }
    std::optional<QRectF> destination() const { return destination_; }
    double progress() const { return progress_; }
    bool committed() const { return committed_; }
    bool returning() const { return returning_; }
    bool progressAnimationComplete() const { return progressAnimationComplete_; }
    bool geometryAnimationComplete() const { return geometryAnimationComplete_; }
    bool renderComplete() const { return renderComplete_; }
    std::optional<QString> renderToken() const { return renderToken_; }
    std::optional<QSizeF> expectedSize() const { return expectedSize_; }
    uint64_t destinationGeneration() const { return destinationGeneration_; }

    void setSource(QRectF value) { assign(source_, value); }
    void setDestination(std::optional<QRectF> value) { assign(destination_, value); }
    void setProgress(double value) { assign(progress_, value); }
    void setCommitted(bool value) { assign(committed_, value); }
    void setReturning(bool value) { assign(returning_, value); }
    void setProgressAnimationComplete(bool value) { assign(progressAnimationComplete_, value); }
    void setGeometryAnimationComplete(bool value) { assign(geometryAnimationComplete_, value); }
    void setRenderComplete(bool value) { assign(renderComplete_, value); }
    void setRenderToken(std::optional<QString> value) { assign(renderToken_, std::move(value)); }
    void setExpectedSize(std::optional<QSizeF> value) { assign(expectedSize_, value); }
    void setDestinationGeneration(uint64_t value) { assign(destinationGeneration_, value); }

  private:
    const QUuid id_;
    const QImage image_;
    const QString noteId_;
    QRectF source_;
    std::optional<QRectF> destination_;
    double progress_ = 0;
    bool committed_ = false;
    bool returning_ = false;
    bool progressAnimationComplete_ = false;
    bool geometryAnimationComplete_ = false;
    bool renderComplete_ = false;
    std::optional<QString> renderToken_;
    std::optional<QSizeF> expectedSize_;
    uint64_t destinationGeneration_ = 0;
};

// The picture and the screen frame shown behind a new note while its canvas opens; never changes.
class NewNoteBackdrop : public ObservableObject {
    Q_OBJECT
  public:
    NewNoteBackdrop(QImage image, QRectF frame)
        : id_(QUuid::createUuid()), image_(std::move(image)), frame_(frame) {}

    QUuid id() const { return id_; }
    const QImage& image() const { return image_; }
    QRectF frame() const { return frame_; }

  private:
    const QUuid id_;
    const QImage image_;
    const QRectF frame_;
};

} // namespace orvi
