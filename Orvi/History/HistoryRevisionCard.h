#pragma once

#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/History/HistoryReplayCard.h"
#include "Orvi/History/NoteHistoryModel.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>

namespace orvi {

class FrameClock;

// How the screen wants one card drawn.
struct HistoryCardLook {
    int index = 0;
    int focusedIndex = 0;
    int count = 1;
    // The card is the focused one (the newest while nothing is focused).
    bool focused = false;
    double entrance = 1;
    double pull = 0;
    bool returning = false;
    bool hasOpeningImage = false;
    // The widest the card may be, from the screen's height; unlimited before it is measured.
    double maxWidth = std::numeric_limits<double>::infinity();
    bool replayLoading = false;
    bool replayFailed = false;
    bool replayRevision = false;
    friend bool operator==(const HistoryCardLook&, const HistoryCardLook&) = default;
};

// One revision of the history carousel: its picture (a spinner until it is decoded, or a line when
// it cannot be had), its replay over it while one plays, the play button and the faces of who drew
// it. The newest card follows a pull down at half its speed. One accessibility element with the
// actions to move to the older or newer card and, on the newest, to draw on it. Main thread.
class HistoryRevisionCard : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> play;
        std::function<void()> older;
        std::function<void()> newer;
        std::function<void()> edit;
        std::function<void()> replayFinished;
        // Each new frame of the card in global coordinates.
        std::function<void(QRectF)> frame;
    };

    HistoryRevisionCard(RevisionEntry entry, Actions actions, FrameClock& clock, QWidget* parent = nullptr);

    void present(const RevisionEntry& entry, const HistoryCardLook& look,
                 const std::optional<HistoryReplay>& replay);
    // How far from the centre of the carousel the page is as it scrolls: 0 centred, 1 a whole page
    // or more away. The card shrinks and fades with it.
    void setPhase(double phase);
    const RevisionEntry& entry() const { return entry_; }
    // Where the card is drawn within the page.
    QRectF cardRect() const;
    bool showsPicture() const { return !image_.isNull(); }
    HistoryReplayCard* replayCard() const { return replay_; }
    // Ends the picture's loading, waiting for it: for the screen, while it is still whole.
    void endWork() override { loading_.end(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void loadPicture();
    QCoro::Task<> showPicture(std::filesystem::path file, CancellationToken token);
    void placeChildren();
    void describe();
    bool hidden() const;
    // The picture's spinner turns while the card shows it.
    void spinWhileWaiting();

    RevisionEntry entry_;
    HistoryCardLook look_;
    double phase_ = 0;
    Actions actions_;
    FrameClock& clock_;
    QImage image_;
    std::optional<std::filesystem::path> loadedFor_;
    QAbstractButton* play_;
    QWidget* participants_;
    QPointer<HistoryReplayCard> replay_;
    QRectF reportedFrame_;
    SpinnerTurn pictureSpinner_{this};
    // The picture's loading, replaced by the next.
    TaskScope loading_;
};

} // namespace orvi
