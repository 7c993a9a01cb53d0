#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace orvi {

// A rounded card of the settings screens: a continuous rounded rectangle filled in one colour, or,
// with an action, the same card as a plain button whose whole area takes the tap.
class SettingsCard : public QAbstractButton {
    Q_OBJECT
  public:
    SettingsCard(qreal radius, uint32_t fill, std::function<void()> action = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

  private:
    qreal radius_;
    uint32_t fill_;
    bool tappable_;
};

} // namespace orvi
