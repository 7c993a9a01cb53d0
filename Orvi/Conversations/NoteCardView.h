#pragma once

#include "Orvi/Conversations/NoteCard.h"
#include "Orvi/Conversations/NoteCardSwipe.h"
#include "Orvi/Domain/EntityID.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/AnimatedValue.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QCoroTask>
#include <QImage>
#include <QMarginsF>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class Gestures;
class PlayedAnimation;

// The card of one posted note in the conversation's list: its latest picture at 3 : 4 with a status
// badge (failed, posting, drawn here, or who drew it), the comment count and the age, an outline
// for its state and, while notes are chosen, a check mark. A tap opens it, a long press chooses it,
// and a sideways swipe slides it towards the other column, scrubbing back through its earlier
// pictures; let go past 40 % of the way, or flung, it opens the note's history at the picture
// reached. It decodes its own pictures through the shared cache, and is one accessibility element.
class NoteCardView : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    static constexpr double corner = 14;
    static constexpr double targetWidth = 900;
    static constexpr double targetHeight = 1200;

    struct Inputs {
        NoteCard card;
        int64_t commentCount = 0;
        GridColumn column = GridColumn::left;
        int64_t nowMillis = 0;
        bool selecting = false;
        bool selected = false;
        bool deleting = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    struct Actions {
        std::function<void()> openComments;
        std::function<void()> choose;
        std::function<void()> open;
        std::function<void(std::optional<std::string> revision)> history;
        std::function<QCoro::Task<std::vector<EarlierPicture>>(EntityID<NoteKind> noteId)> loadEarlier;
        // The screen's note being swiped, shared by its cards.
        std::function<std::optional<std::string>()> swiping;
        std::function<void(std::optional<std::string>)> setSwiping;
        // Lets the card draw beyond its place while it is aside; no margins put it back.
        std::function<void(QMarginsF overhang)> raise;
    };

    NoteCardView(Inputs inputs, Actions actions, QWidget* parent = nullptr);
    ~NoteCardView() override;
    void endWork() override;

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }

    // The swipe recogniser's reports.
    void swipeChanged(double translation);
    void swipeEnded(double velocity);
    const NoteCardSwipe& swipe() const { return swipe_; }
    // The scrub position shown: 0 the current picture.
    int64_t shownPosition() const;
    // The picture drawn now, if any: an earlier one while swiped, else the current one.
    std::optional<QImage> shownPicture() const;
    const std::optional<QImage>& currentImage() const { return currentImage_; }
    bool hasDecodedEarlier(int64_t position) const { return decoded_.contains(position); }

    void longPressed();
    void viewHistoryAction();

  Q_SIGNALS:
    // A paint of the face has just drawn a picture of the note, rather than the empty placeholder.
    void drawingPainted();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    class Face;

    QRectF restRect() const;
    void placeFace();
    void updateAccessibility();
    void loadCurrentPicture();
    // Starts the picture task anew for the current key; false when the card has no picture.
    bool restartPictureTask();
    QCoro::Task<> decodeCurrent(std::filesystem::path file, std::optional<std::string> version, QString key);
    // Keeps the current picture as the face lays it out, once the face has its size: a built card
    // holds no more than its face shows, while the whole decode stays the shared cache's to keep or
    // let go. A face that changes size asks the cache for the picture again.
    void fitCurrentPicture();
    QCoro::Task<> prepareEarlierPictures();
    QCoro::Task<> openHistory(double progress);
    void setOffset(double offset);
    // Grows the card over its neighbours while the face is off its place.
    void raiseWhileAside();

    Inputs inputs_;
    Actions actions_;
    Face* face_;
    Gestures* gestures_;
    NoteCardSwipe swipe_;
    AnimatedValue offset_;
    QMarginsF overhang_;
    std::optional<QImage> currentImage_;
    std::optional<QImage> fadingFrom_;
    double fade_ = 1;
    std::unique_ptr<PlayedAnimation> fading_;
    std::optional<QString> decodeKey_;
    std::map<int64_t, QImage> decoded_;
    std::optional<std::vector<EarlierPicture>> loadedEarlier_;
    // The decoding of the current picture, replaced by each newer one.
    TaskScope decoding_;
    TaskScope tasks_;
};

} // namespace orvi
