#pragma once

#include "Orvi/Conversations/ConversationMenuRow.h"
#include "Orvi/Conversations/ConversationScreen.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QImage>

#include <functional>
#include <vector>

class QAbstractButton;

namespace orvi {

// The menu of one conversation over its screen: a dimming scrim, and in the top trailing corner a
// dark card of the rows, the destructive ones in red under a divider. It holds no state: the
// presenter makes it anew with new rows or a new mute state. Tapping the mute row asks for the
// opposite state, any other row is chosen, and a tap on the scrim, Escape or the escape gesture
// dismisses it. It appears and goes with the presenter's animation: fading and moving in from the
// trailing edge and out to it, only fading under Reduce Motion, at once when animations are off.
// Main thread.
class ConversationMenuPanel : public Overlay {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(bool muted)> setMuted;
        std::function<void(ConversationMenuRow row)> choose;
        std::function<void()> dismiss;
    };

    static constexpr int cardWidth = 280;

    ConversationMenuPanel(QWidget* host, std::vector<ConversationMenuRow> rows, bool muted, Actions actions);
    // The conversation screen's panel, as it wires it.
    static QWidget* forScreen(QWidget* host, ConversationScreen::MenuPanelWiring wiring);

    QWidget* card() const { return card_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The panel goes at once; a picture of it fades (and moves) out in its place.
    void hideEvent(QHideEvent* event) override;
    void layoutContent() override;

  private:
    void appear();

    Actions actions_;
    QAbstractButton* scrim_;
    QWidget* card_;
    // The card's shadow, blurred once per card size.
    QImage shadow_;
    // How far in the card has come: 0 out of sight, 1 in place.
    double shown_ = 1;
    bool moves_ = false;
    bool left_ = false;
};

} // namespace orvi
