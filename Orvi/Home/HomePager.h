#pragma once

#include "Orvi/Home/HomePageGrid.h"
#include "OrviCore/Home/HomeLayout.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvi {

// The home pages side by side, one shown at a time, with the page dots below when there are
// several, and the carried tile above them. Only the shown page and its neighbours exist as
// widgets, so thirty pages cost what three do; while a tile is carried no page widget is taken
// down, so the held tile keeps its mouse grab however the pages turn. Paging animates over 0.3 s;
// a horizontal drag pages when it is let go past a quarter of the width, and so do a notch of the
// wheel, the arrow keys, Page Up and Page Down, and a click on a page's dot. Outside a carry the
// page is clamped whenever the count changes.
class HomePager : public QWidget {
    Q_OBJECT
  public:
    static constexpr int bottomInset = 18;
    static constexpr int pageInset = 16;
    using MakePage = std::function<HomePageGrid*(int page, QWidget* parent)>;
    // Hands a page widget the state of its page.
    using Fill = std::function<void(HomePageGrid& grid)>;

    HomePager(MakePage make, Fill fill, QWidget* parent = nullptr);
    ~HomePager() override;

    // The largest page of the placements plus one (one page without any), and one more while a
    // tile is carried, so that it can be taken to a new last page.
    static int pageCount(const std::vector<TilePlacement>& placements, bool carrying);

    int page() const { return page_; }
    int count() const { return count_; }
    void setCount(int count);
    void setPage(int page, bool animated = true);
    // Swipe paging is off while carrying.
    void setCarrying(bool carrying);
    // Fills every page widget there is again.
    void refill();
    // A horizontal drag of `dx` points so far; paging follows it and settles when it ends.
    void drag(double dx, bool ended);
    HomePageGrid* pageGrid(int page) const;
    // A page's place in the pager, before the page's own insets. The pager reaches the pages'
    // overhang above it, so that the handles of a tile in the top row are whole.
    QRect pageSlot() const;
    // Where a page's grid stands within its slot.
    QRect gridFrame() const;

    // The carried tile's look, drawn lifted over `frame` (pager coordinates) until it is hidden.
    // Meanwhile the pages under it are drawn once into one picture, which a move of the tile copies
    // from; what changes on the pages is taken into the picture again.
    void showCarried(const QPixmap& look, const QRectF& frame);
    void moveCarried(const QRectF& frame);
    void hideCarried();
    QWidget* carriedView() const;
    // The picture of the pages over them while a tile is carried.
    QWidget* carryCover() const;

  Q_SIGNALS:
    void pageChanged(int page);
    // A tap on the pages outside any tile.
    void tapped();

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class CarriedTile;
    class CarryCover;

    void arrange();
    void buildPages();
    // The dots' places, one a page, and the page whose dot is at `point`.
    std::vector<QRectF> dotFrames() const;
    std::optional<int> dotAt(QPointF point) const;

    MakePage make_;
    Fill fill_;
    int count_ = 0;
    int page_ = 0;
    double position_ = 0; // the page at the left edge, fractional while moving
    double dragOffset_ = 0;
    bool carrying_ = false;
    double pressX_ = 0;
    bool dragged_ = false;
    double wheel_ = 0;
    QPointer<QVariantAnimation> paging_;
    std::map<int, HomePageGrid*> pages_;
    CarriedTile* carried_;
    CarryCover* cover_;
};

} // namespace orvi
