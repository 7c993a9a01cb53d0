#pragma once

#include "Orvi/History/NoteHistoryModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/Photos/PhotoLibrary.h"
#include "OrviPlatform/UI/FrameClock.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QVariantAnimation;

namespace orvi {

class Alert;
class HistoryEditHint;
class HistoryPageDots;
class HistoryRevisionCard;
class HistoryTitleBar;
class OrviText;
class PagedCarousel;
struct HistoryCardLook;
class ShareSheet;
class UsageStatistics;

// One note's history: its revisions as cards, newest first, under a title bar with the focused
// revision's date and authors, page dots and, under the newest card, the hint to pull it down to
// draw. Pulling the newest card down 96 points opens the note, handing its picture on; the dialogs
// remove the newest revision and make a GIF, which is saved to the Pictures folder or shared. The
// screen shares its model with the work it starts, which may outlive it. Main thread.
class NoteHistoryScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr double editAt = 96;
    static constexpr double chromeHeight = 300;

    struct Actions {
        std::function<void()> back;
        std::function<void()> edit;
        // The picture (none cancels), whether the editor opens, the source frame, the progress.
        std::function<void(std::optional<QImage>, bool, QRectF, double)> handoff;
    };

    NoteHistoryScreen(std::shared_ptr<NoteHistoryModel> model, std::optional<std::string> initialRevision,
                      Actions actions, std::shared_ptr<UsageStatistics> usage,
                      std::shared_ptr<PhotoLibrary> library, FrameClock& clock = FrameClock::system(),
                      QWidget* parent = nullptr);
    ~NoteHistoryScreen() override;

    const std::shared_ptr<NoteHistoryModel>& model() const { return model_; }
    const std::optional<std::string>& focused() const { return focused_; }
    void setFocused(std::optional<std::string> id);
    int focusedIndex() const;
    double pull() const { return pull_; }
    double entrance() const { return entrance_; }
    bool acceptedEdit() const { return acceptedEdit_; }
    bool returning() const { return returning_; }
    bool hasOpeningImage() const { return openingImage_.has_value(); }
    // The carousel's drag, as it changes and when it ends.
    void pullChanged(QPointF translation);
    void pullEnded(QPointF translation);
    // The subtitle of an entry: who drew it when several did, and whether it was drawn together.
    std::optional<QString> subtitle(const RevisionEntry& entry) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QCoro::Task<> open();
    void refresh();
    void refreshCards();
    // The card of an entry, made as the carousel scrolls near it, and how it is drawn now.
    QWidget* makeCard(const std::string& id);
    HistoryCardLook cardLook(int at) const;
    void refreshDialogs();
    void loadOpeningImage();
    QCoro::Task<> decodeOpeningImage(std::filesystem::path file);
    void openingImageArrived();
    void editNewest();
    void askToRemove();
    void animatePull(double to, int milliseconds, std::function<void()> finished);
    void handOff(std::optional<QImage> picture, bool committed, QRectF source, double progress);
    QWidget* alertHost();

    std::shared_ptr<NoteHistoryModel> model_;
    std::optional<std::string> initialRevision_;
    Actions actions_;
    std::shared_ptr<UsageStatistics> usage_;
    std::shared_ptr<PhotoLibrary> library_;
    FrameClock& clock_;

    std::optional<std::string> focused_;
    double pull_ = 0;
    double entrance_ = 0.9;
    bool confirmingRemove_ = false;
    std::optional<QImage> openingImage_;
    std::optional<std::filesystem::path> openingFor_;
    QRectF focusedFrame_;
    QRectF dragSourceFrame_;
    bool acceptedEdit_ = false;
    bool returning_ = false;
    double screenHeight_ = 0;
    std::string prefetchKey_;
    bool opened_ = false;
    bool leaving_ = false;

    HistoryTitleBar* titleBar_;
    OrviText* error_;
    PagedCarousel* carousel_;
    HistoryPageDots* dots_;
    HistoryEditHint* hint_;
    QWidget* placeholder_;
    QWidget* spinner_;
    OrviText* empty_;
    QPointer<QVariantAnimation> pullAnimation_;
    QPointer<QVariantAnimation> entranceAnimation_;
    QPointer<Alert> removeAlert_;
    QPointer<Alert> kindAlert_;
    QPointer<Alert> destinationAlert_;
    QPointer<Alert> savedAlert_;
    QPointer<Alert> failedAlert_;
    QPointer<ShareSheet> shareSheet_;
    TaskScope tasks_;
};

} // namespace orvi
