#pragma once

#include "Orvi/Home/HomeGrid.h"
#include "Orvi/Home/HomePageActions.h"
#include "Orvi/Home/HomeTileMotion.h"
#include "Orvi/Home/HomeTileView.h"
#include "OrviCore/Home/HomeLayout.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class HomeEditMenu;
class HomeResizeHandle;

// One home page: its tiles placed absolutely on the 2 × 3 grid, each moving to a new place with a
// spring; the empty cells outlined while a tile is carried; and, on the tile in edit mode, the
// edit menu with the four resize handles. A hold on a tile becomes a lift, carry and drop, or edit
// mode when the finger never moved. Tile views are kept by conversation id while they stay on the
// page, so a held tile keeps its mouse grab. The widget reaches `overhang` points past its grid on
// every side, so that the handles on the grid's corners are whole. Main thread.
class HomePageGrid : public QWidget {
    Q_OBJECT
  public:
    static constexpr int overhang = 32;

    struct Placed {
        TilePlacement placement;
        HomeTile tile;
        bool pinned = false;
    };
    struct State {
        std::vector<Placed> placed;
        int64_t now = 0;
        std::optional<std::string> removing;
        std::optional<std::string> editing;
        std::optional<std::string> carrying;
    };

    HomePageGrid(int page, HomePageActions actions, std::shared_ptr<HomeTileMotion> motion,
                 QWidget* parent = nullptr);
    ~HomePageGrid() override;

    int page() const { return page_; }
    HomeGrid grid() const;
    // A rectangle of the grid in the widget's coordinates.
    static QRectF onPage(const QRectF& rect) { return rect.translated(overhang, overhang); }
    void setState(State state);
    HomeTileView* tileView(const std::string& id) const;
    const std::map<std::string, HomeTileView*>& tileViews() const { return tiles_; }

  Q_SIGNALS:
    // What the page shows changed within `area` (its own coordinates): its state, a tile's look,
    // or a child widget that moved, was resized, shown, hidden or removed.
    void shownChanged(const QRect& area);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HomeTileView* makeTileView(const std::string& id);
    std::vector<accessibility::NamedAction> menuActions(const Placed& placed) const;
    void hold(const std::string& id, const HoldPhase& phase);
    const Placed* placedTile(const std::string& id) const;
    void place(bool animated);
    void moveTile(const std::string& id, HomeTileView& view, QRect target, bool animated);
    void showEditing();
    void resizeDragged(int corner, QPointF translation);
    void resizeEnded();
    void resizeStepped(bool up);

    int page_;
    HomePageActions actions_;
    std::shared_ptr<HomeTileMotion> motion_;
    State state_;
    std::map<std::string, HomeTileView*> tiles_;
    std::map<std::string, QPointer<QVariantAnimation>> moves_;
    QPointer<HomeEditMenu> editMenu_;
    std::array<HomeResizeHandle*, 4> handles_{};
    // The placement as the running resize drag found it, and the span it last previewed.
    std::optional<TilePlacement> grabbed_;
    std::optional<GridSpan> chosen_;
};

} // namespace orvi
