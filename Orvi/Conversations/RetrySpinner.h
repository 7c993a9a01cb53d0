#pragma once

#include <QWidget>

#include <memory>

namespace orvi {

class PlayedAnimation;

// The small refresh icon of a note being sent, 12 points, in green, turning clockwise once every
// 0.9 s from when it is shown; under Reduce Motion it stands still.
class RetrySpinner : public QWidget {
    Q_OBJECT
  public:
    static constexpr double turnSeconds = 0.9;

    explicit RetrySpinner(QWidget* parent = nullptr);
    ~RetrySpinner() override;

    double angle() const { return angle_; } // degrees

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<PlayedAnimation> turning_;
    double angle_ = 0;
};

} // namespace orvi
