#pragma once

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Tools/ScreenClock.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace orvi {

class CanvasModel;
class UndoHoldToClearButton;

// A round icon button of the editors' band, tinted in the accent, dimmed while disabled.
class BandButton : public CircleButton {
    Q_OBJECT
  public:
    static constexpr int side = 48;

    BandButton(OrviIcon icon, const QString& label, bool enabled, const QString& identifier,
               std::function<void()> action, QWidget* parent = nullptr);
    void setEnabled(bool enabled);

  private:
    OrviIcon icon_;
};

// The band's title: one line in the accent, announced as a header.
class BandTitle : public OrviText {
    Q_OBJECT
  public:
    explicit BandTitle(const QString& textKey, QWidget* parent = nullptr);
};

// The 56-pt band of an editor: back on the left, undo and hold-to-clear with redo as a centred pair
// whatever stands at the sides. Back and redo take `identifier` followed by ".back" and ".redo".
class EditorBand : public QWidget {
    Q_OBJECT
  public:
    static constexpr int height = 56;

    EditorBand(const QString& identifier, std::function<void()> close, bool canUndo,
               std::function<void()> undo, std::function<void()> clear, bool canRedo,
               std::function<void()> redo, QWidget* parent = nullptr,
               std::shared_ptr<ScreenClock> clock = ScreenClock::system());

    void setCanUndo(bool canUndo);
    void setCanRedo(bool canRedo);
    // The trailing side of the band, for a caller's own button.
    void setTrailing(QWidget* trailing);
    // Whether the band paints its own background.
    void setFilled(bool filled);
    // Extra room after the trailing side.
    void setTrailingInset(int inset);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    QAbstractButton* back_;
    UndoHoldToClearButton* undo_;
    BandButton* redo_;
    QPointer<QWidget> trailing_;
    bool filled_ = true;
    int trailingInset_ = 0;
};

// The drawing screen's band over its model: back, the undo pair, and send when the target has a
// sender. It reads the model at every change and calls its undo, clear and redo itself.
class CanvasHeader : public EditorBand {
    Q_OBJECT
  public:
    // Without `post` the send button is never shown.
    CanvasHeader(CanvasModel& model, std::function<void()> close, std::function<void()> post,
                 QWidget* parent = nullptr, std::shared_ptr<ScreenClock> clock = ScreenClock::system());

    // Whether the model's target has the service that sends it.
    static bool hasSender(const CanvasModel& model);

  private:
    void update();

    CanvasModel& model_;
    std::function<void()> post_;
    QAbstractButton* send_ = nullptr;
};

} // namespace orvi
