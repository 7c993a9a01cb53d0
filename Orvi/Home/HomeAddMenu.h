#pragma once

#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/Domain/Route.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <functional>

namespace orvi {

// The four ways to reach more people, in the menu's order.
enum class HomeMenuAction { add, scan, createGroup, contacts };

struct HomeMenuEntry {
    HomeMenuAction action;
    OrviIcon icon;
    const char* title;
    const char* help;
    const char* identifier;
    Route destination;
};

// The entries; the first one's texts depend on whether the user has a partner.
std::array<HomeMenuEntry, 4> homeMenuEntries(bool hasPartner);

// The round add button with the dots of waiting partner and friend requests over its corner.
class HomeAddButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int side = 56;

    explicit HomeAddButton(QWidget* parent = nullptr);
    void setState(bool menuOpen, bool partnerAttention, bool friendAttention);
    QSize sizeHint() const override { return {side, side}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool menuOpen_ = false;
    QWidget* partnerDot_;
    QWidget* friendDot_;
};

// The panel of the menu's entries; choosing one runs `choose` with its destination.
class HomeAddMenu : public QWidget {
    Q_OBJECT
  public:
    HomeAddMenu(bool hasPartner, bool partnerAttention, bool friendAttention,
                std::function<void(const Route&)> choose, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvi
