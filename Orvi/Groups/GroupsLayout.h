#pragma once

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviMenu.h"

#include <QAbstractButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace orvi {

// The small controls the group screens share.
namespace groups {

// An icon button that opens its menu below itself. Menu items are named by their title keys.
class MenuButton : public OrviIconButton {
    Q_OBJECT
  public:
    MenuButton(OrviIcon icon, int side, QWidget* parent = nullptr);
    OrviMenu* menu() const { return menu_; }
    // An item with its tinted icon; a destructive one is red.
    void addItem(const QString& titleKey, OrviIcon icon, bool destructive, std::function<void()> action);

  private:
    OrviMenu* menu_;
};

// The group screens' text actions: at least 44 high, 8 points at either side of the title.
inline constexpr TextActionSize textActionSize{.minimumHeight = 44, .horizontalPadding = 8};

// The group screens' pills: at least 36 high.
inline constexpr PillSize pillSize{.minimumHeight = 36};

// A continuous rounded rectangle filled with `fill`, outlined 1 point wide in `stroke` when given.
void paintPanel(QPainter& painter, const QRectF& rect, qreal radius, uint32_t fill,
                std::optional<uint32_t> stroke = std::nullopt);

// A widget drawn as a panel behind its content.
class Panel : public QWidget {
    Q_OBJECT
  public:
    Panel(qreal radius, uint32_t fill, std::optional<uint32_t> stroke = std::nullopt,
          QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal radius_;
    uint32_t fill_;
    std::optional<uint32_t> stroke_;
};

// A row-wide button drawn as a panel behind its content.
class PanelButton : public QAbstractButton {
    Q_OBJECT
  public:
    PanelButton(qreal radius, uint32_t fill, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal radius_;
    uint32_t fill_;
};

} // namespace groups

} // namespace orvi
