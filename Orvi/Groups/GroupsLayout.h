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

// A capsule outlined in accent green around its title, muted and inert when disabled; the whole
// capsule is the tappable shape.
class PillButton : public QAbstractButton {
    Q_OBJECT
  public:
    PillButton(const QString& titleKey, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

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

// A share control: an optional icon and its title in `labelLarge` on an outline of radius 16, as
// wide as it may be and at least 56 high.
class OutlinedButton : public QAbstractButton {
    Q_OBJECT
  public:
    OutlinedButton(const QString& titleKey, std::optional<OrviIcon> icon, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<OrviIcon> icon_;
};

} // namespace groups

} // namespace orvi
