#pragma once

#include "OrviPlatform/UI/ObservableObject.h"

#include <QRectF>

namespace orvi {

// How far an on-screen keyboard covers the bottom of the screen beyond its bottom safe area, so
// that the comment thread and the composer stay above it; 0 without one, as on most desktops. The
// drawing screen keeps one for its life. Main thread.
class CommentsKeyboard : public ObservableObject {
    Q_OBJECT
  public:
    explicit CommentsKeyboard(QObject* parent = nullptr);

    double lift() const { return lift_; }
    // The lift of a keyboard at `keyboard` on a screen `screenHeight` high: 0 for none or below.
    static double liftOf(QRectF keyboard, double screenHeight, double bottomInset);

  private:
    void follow();

    double lift_ = 0;
};

} // namespace orvi
