#pragma once

#include <QWidget>

class QVariantAnimation;

namespace orvi {

// The bobbing chevron over "swipe up to send" above the centre tool button, while the drawing can
// be sent and the fan is closed. Decoration only: it takes no touches and is hidden from
// accessibility. Each new hint starts at rest and bobs once shown, unless motion is reduced.
class SwipeUpHint : public QWidget {
    Q_OBJECT
  public:
    static constexpr int hintWidth = 240;
    static constexpr int chevronSide = 66;
    static constexpr int chevronBand = 26;
    static constexpr double rise = 6;
    static constexpr int halfPeriodMs = 600;

    explicit SwipeUpHint(bool reduceMotion, QWidget* parent = nullptr);

    bool rising() const { return rising_; }
    // Where the chevron stands now: its upward offset in points and its opacity.
    double chevronOffset() const;
    double chevronOpacity() const;

    QSize sizeHint() const override;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    double textHeight() const;

    bool reduceMotion_;
    bool rising_ = false;
    QVariantAnimation* bob_ = nullptr;
};

} // namespace orvi
