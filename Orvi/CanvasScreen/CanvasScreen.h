#pragma once

#include "Orvi/CanvasScreen/CanvasScreenState.h"
#include "OrviPlatform/UI/AnimatedValue.h"
#include "OrviPlatform/UI/NavigationStack.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvi {

class CanvasHeader;
class CanvasLeaveCard;
class CanvasStatus;
class CenterToolButton;
class CommentsButton;
class ParticipantBubbles;
class CommentsComposer;
class CommentsKeyboard;
class CommentsThread;
class ColourPickerSheet;
class PickFromDrawingBanner;
class Sheet;
class DrawingCanvasUIView;
class IdeaButton;
class NewNoteOverlays;
class SwipeUpHint;
class ThrownCard;
class ToolFan;

// The drawing screen: the header band, the drawing on its card with the idea button and the status
// line over it, the bottom row with the comments button and the centre tool button and its send
// swipe, the comment thread over the drawing with its composer, the tool fan, and the leave card. It draws
// its state and hands it the touches; back requests of the navigation stack come to it. Identifier
// "screen.note" for a note, else "screen.canvas". Its movements run on `frames`. Main thread.
class CanvasScreen : public QWidget, public BackHandling {
    Q_OBJECT
  public:
    static constexpr int headerHeight = 56;
    static constexpr int bottomRowHeight = 96;
    static constexpr int cardPadding = 8;

    explicit CanvasScreen(CanvasScreenState::Inputs inputs, QWidget* parent = nullptr,
                          FrameClock& frames = FrameClock::system());
    ~CanvasScreen() override;

    CanvasScreenState& state() const { return *state_; }
    DrawingCanvasUIView* canvas() const { return canvas_; }
    void goBack() override { state_->goBack(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void update();
    void place();
    // The centre button where the swipe lifts it, with its hint.
    void placeButton();
    void placeTopStack();
    // The top stack's own events: its size follows its rows, and a press that none of its buttons
    // takes goes on, with its drag and release, to the paper beneath.
    bool passThroughTopStack(QEvent* event);
    void showParticipants();
    void showFan(bool open);
    // The fan uncovered from its bottom edge up as it fades in, and the reverse as it goes.
    void revealFan();
    void showLeaveCard(bool leaving);
    // The button and the card where the swipe and the throw put them.
    void followSwipe();
    void showThrow();
    void showColourSheet();
    void showBanner(bool sampling);
    void showComments();
    void fadeComments();
    QRect cardRect() const;

    CanvasScreenState* state_;
    QWidget* column_;
    QWidget* blurred_;
    CanvasHeader* header_;
    QWidget* card_;
    DrawingCanvasUIView* canvas_;
    QWidget* openingPicture_;
    QWidget* handoffCover_;
    QWidget* summary_;
    QWidget* topStack_;
    IdeaButton* idea_;
    CanvasStatus* status_;
    QPointer<ParticipantBubbles> participants_;
    QWidget* typingTools_;
    QWidget* bottomRow_;
    CenterToolButton* tools_;
    CommentsButton* commentsButton_;
    QWidget* commentsCloser_;
    CommentsKeyboard* keyboard_;
    QPointer<QWidget> dimming_;
    QPointer<CommentsThread> thread_;
    QPointer<CommentsComposer> composer_;
    SwipeUpHint* hint_ = nullptr;
    ThrownCard* thrown_;
    QPointer<ToolFan> fan_;
    QPointer<CanvasLeaveCard> leaveCard_;
    QPointer<Sheet> colourSheet_;
    QUuid shownOpening_;
    QPointer<PickFromDrawingBanner> banner_;
    NewNoteOverlays* newNote_;
    std::optional<QPointF> pressAt_;
    bool dragging_ = false;
    bool passing_ = false; // a press on the top stack is being handed to the paper
    SwipeVelocity velocity_;
    bool appeared_ = false;
    // What moves follows the state along the animation of its change.
    AnimatedValue lift_;
    AnimatedValue cardOffset_;
    AnimatedValue cardTilt_;
    AnimatedValue cardOpacity_;
    AnimatedValue fanShown_;
    AnimatedValue commentsShown_;
};

} // namespace orvi
