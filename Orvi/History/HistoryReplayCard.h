#pragma once

#include "Orvi/History/HistoryReading.h"
#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Drawing/DrawingReplay.h"
#include "OrviPlatform/UI/FrameClock.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvi {

// Plays one revision back: from the bare paper, marks appear in order and strokes grow point by
// point over 4.5 s; 5.5 s after the first frame it calls `finished`, once. It plays exactly the
// payload it was made with, so a new payload takes a new card. Marks completed so far are kept in a
// layer of their own and only new ones are painted into it; each frame draws the paper (with the
// photo scaled once per size), that layer and the growing stroke in device pixels. A card removed
// before the end never calls `finished`. Main thread.
class HistoryReplayCard : public QWidget {
  public:
    static constexpr double playSeconds = 4.5;
    static constexpr double finishSeconds = 5.5;

    HistoryReplayCard(HistoryReplay replay, std::function<void()> finished, FrameClock& clock,
                      QWidget* parent = nullptr);
    ~HistoryReplayCard() override;

    const HistoryReplay& replay() const { return replay_; }
    float progress() const { return progress_; }
    bool running() const { return link_ != nullptr; }

    // The frame at the current progress, `pixels` in size; null for an empty size.
    const PixelSurface* render(QSize pixels);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void tick(double timestamp);
    // The white card, the paper and the photo, for this size.
    bool makeBase(QSize pixels, const CanvasGeometry::Box& paper);

    HistoryReplay replay_;
    DrawingReplay schedule_;
    std::function<void()> finished_;
    Pictures pictures_;
    std::unique_ptr<FrameLink> link_;
    std::optional<double> started_;
    float progress_ = 0;
    QSize cachedSize_;
    std::optional<PixelSurface> base_;
    std::optional<PixelSurface> layer_;
    std::optional<PixelSurface> frame_;
    size_t completedCount_ = 0;
};

} // namespace orvi
