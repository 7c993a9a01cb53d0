#pragma once

#include "Orvi/Domain/Route.h"
#include "Orvi/Home/HoldPhase.h"
#include "Orvi/Home/HomeTile.h"
#include "Orvi/Home/StreakBadge.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QCoroTask>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Continues a tile's latest note from the tile: the note id, the picture shown, where the paper
// starts, the step of the hand-off and whether the note opens now.
using ContinueDrawing = std::function<void(const std::string& noteId, std::optional<QImage> picture,
                                           QRectF source, int step, bool opens)>;
// Starts a new note in the conversation from the tile.
using CreateNewNote =
    std::function<void(const std::string& conversationId, std::optional<QImage> picture, QRectF source)>;

// What the tile hands the screen while a finger swipes it: its look and where it stands, moved by
// the swipe. The screen draws it above everything.
struct HomeSwipePreview {
    std::string id;
    QPixmap look;
    QRectF frame; // in the window
    double offset = 0;
};

// One conversation's tile: its picture (decoded in the background and faded in), the shade, the
// comment snippet or dot, the title with the drawing's age, the partner's heart, who draws now, the
// streak badge or the pin mark, and the swipe hint. A tap opens the conversation; a vertical swipe
// past 64 points starts a new note (up) or continues the latest one (down); a horizontal drag goes
// to `horizontalDrag`; a press held 0.4 s without moving 10 points picks the tile up, and the hold
// beats both drags from then on. Positions are taken in the window, so a hold goes on while the
// page under the tile moves. The hold waits on the animation clock. Main thread.
class HomeTileView : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    static constexpr double activation = 64;
    static constexpr double travel = 96;
    static constexpr double narrowWidth = 200;
    static constexpr int targetWidth = 1200;
    static constexpr int targetHeight = 900;
    static constexpr int holdMillis = 400;
    static constexpr double slop = 10;

    struct Actions {
        std::function<void(const Route&)> open;
        std::function<void()> repairStreak;
        std::vector<accessibility::NamedAction> menu;
        ContinueDrawing continueDrawing;
        CreateNewNote createNewNote;
        std::function<void(std::optional<HomeSwipePreview>)> swipePreview;
        // The drag's horizontal travel so far and whether it ended.
        std::function<void(double dx, bool ended)> horizontalDrag;
        // None: the tile cannot be held.
        std::function<void(const HoldPhase&)> hold;
    };

    explicit HomeTileView(QWidget* parent = nullptr);
    ~HomeTileView() override;

    void endWork() override { loading_.end(); }

    void setTile(HomeTile tile, int64_t nowMillis, bool pinned, bool showPin, double opacity = 1);
    void setActions(Actions actions);
    // The entries offered to assistive technologies after the tile's own.
    void setMenu(std::vector<accessibility::NamedAction> menu);
    const HomeTile& tile() const { return tile_; }
    const std::optional<QImage>& picture() const { return picture_; }
    double offset() const { return offset_; }
    bool pinned() const { return pinned_; }
    bool showsPin() const { return showPin_; }
    double opacity() const { return opacity_; }
    // The tile as it would look at `size`, for a copy drawn elsewhere.
    QPixmap look(QSize size) const;

    // The damped offset of a swipe of `translation` points.
    static double dampedOffset(double translation);
    // The key the picture is decoded under: the file and what it shows.
    static std::optional<QString> pictureKey(const HomeTile& tile);
    // The note a continue opens: the waiting or latest note, when its id is canonical.
    static std::optional<std::string> latestNoteId(const HomeTile& tile);
    QString accessibleLabel() const;
    // The live mark on a tile `width` wide: its words and its capsule's frame, at the top right
    // between the streak badge (or the pin) and the partner's heart where the words fit there whole,
    // else on a row of its own under them, cut with an ellipsis only where even that is too narrow.
    struct LiveMark {
        QString text;
        QRectF frame;
    };
    LiveMark liveMark(double width) const;

    // What a swipe does once the finger is lifted at `translation`.
    void endSwipe(double translation);
    void swipe(double translation);
    void tap();
    void continueLatest(int step, bool opens);
    void startNewNote();

  Q_SIGNALS:
    // What the tile draws changed, beyond its place and size.
    void lookChanged();
    // A paint of the tile has just drawn its picture, the note's drawing rather than a placeholder.
    void drawingPainted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Return and Space open the tile as a tap does.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    enum class Drag { none, pending, vertical, horizontal, held };

    void lift(int press);
    QPointF windowPosition(const QMouseEvent& event) const;
    void loadPicture();
    QCoro::Task<> showPicture(std::filesystem::path file, std::string version, CancellationToken token);
    void paintTile(QPainter& painter, QSizeF size, double swipeOffset, double opacity) const;
    std::optional<StreakBadge> streakBadge() const;
    std::optional<QString> subtitle() const;
    QRectF windowFrame() const;
    void publishPreview();
    void updateAccessibility();
    void redraw();

    HomeTile tile_;
    int64_t now_ = 0;
    bool pinned_ = false;
    bool showPin_ = false;
    double opacity_ = 1;
    Actions actions_;
    std::optional<QString> loadedKey_;
    std::optional<QImage> picture_;
    bool bordered_ = false;
    double offset_ = 0;
    QPixmap look_; // the tile at rest, drawn at its size
    bool lookContrast_ = false;
    QRectF newNoteSource_;
    Drag drag_ = Drag::none;
    QPointF pressAt_; // in the window
    int press_ = 0;   // counts presses, so a hold wait outlived by its press does nothing
    bool holdMoved_ = false;
    TaskScope loading_;
};

} // namespace orvi
