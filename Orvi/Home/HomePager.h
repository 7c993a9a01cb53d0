#pragma once

#include "Orvi/Home/HomePageGrid.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <map>

namespace orvi {

// The home pages side by side, one shown at a time, with the page dots below when there are
// several. Only the shown page and its neighbours exist as widgets, so thirty pages cost what three
// do. Paging animates over 0.3 s; a horizontal drag pages when it is let go past a quarter of the
// width. The page is clamped whenever the count changes.
class HomePager : public QWidget {
    Q_OBJECT
  public:
    static constexpr int dotsHeight = 24;
    // Fills a page widget with the tiles of its page.
    using Fill = std::function<void(HomePageGrid& grid)>;

    explicit HomePager(Fill fill, QWidget* parent = nullptr);

    int page() const { return page_; }
    int count() const { return count_; }
    void setCount(int count);
    void setPage(int page, bool animated = true);
    void setSwipePaging(bool on) { swipePaging_ = on; }
    // Fills every page widget there is again.
    void refill();
    // A horizontal drag of `dx` points so far; paging follows it and settles when it ends.
    void drag(double dx, bool ended);
    HomePageGrid* pageGrid(int page) const;
    QRect pageFrame() const;

  Q_SIGNALS:
    void pageChanged(int page);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void arrange();
    void buildPages();

    Fill fill_;
    int count_ = 0;
    int page_ = 0;
    double position_ = 0; // the page at the left edge, fractional while moving
    double dragOffset_ = 0;
    bool swipePaging_ = true;
    double pressX_ = 0;
    QPointer<QVariantAnimation> paging_;
    std::map<int, HomePageGrid*> pages_;
};

} // namespace orvi
