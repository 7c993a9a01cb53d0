#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <cstdint>
#include <functional>

namespace orvi {

// The back button of every screen's own header: the arrow "icon-arrow-left" at 24 points in the
// screen's colour, centred in a 44-point square that takes clicks as a whole, read out as
// "common_back". Main thread.
class OrviBackButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int side = 44;
    static constexpr int arrow = 24;
    // The header of a screen that gives its own no other height: the arrow's middle 32 points below
    // the top, level with the 64-point headers of home's neighbours (conversation, contacts, groups).
    static constexpr int headerHeight = 64;

    OrviBackButton(const QString& identifier, uint32_t colour, std::function<void()> action,
                   QWidget* parent = nullptr);

    uint32_t colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    uint32_t colour_;
    QPixmap icon_;
};

} // namespace orvi
