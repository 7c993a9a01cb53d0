#pragma once

#include <QAbstractButton>

namespace orvi {

class OrviText;

// A labelled on-off switch: the label takes the row's width, the switch's track stands at its end,
// tinted in the accent colour while on. The whole row takes the tap.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
  public:
    SettingsSwitch(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

  private:
    OrviText* label_;
};

} // namespace orvi
