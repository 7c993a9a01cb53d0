#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace orvi {

// A horizontal strip of pages that settles on one page at a time, with its neighbours showing at
// its sides. Pages are made only as they come within a page of the strip's view, and let go once
// they are more than two pages from it. Its position is a page's identifier: setting it scrolls
// there, settling on a page reports it. A drag that is more sideways than downward pages by one; every drag
// past 12 points is also reported as it changes and when it ends, for pulls the owner handles. The wheel, a
// trackpad, the Left and Right keys and Page Up and Down move one page, Home and End to either end. Main
// thread.
class PagedCarousel : public QWidget {
    Q_OBJECT
  public:
    static constexpr double minimumDrag = 12;

    struct Callbacks {
        // Makes the page of an identifier as it comes near the view, best as the carousel's child.
        std::function<QWidget*(const std::string& id)> make;
        std::function<void(const std::string& id)> settled;
        std::function<void(QPointF translation)> dragChanged;
        std::function<void(QPointF translation)> dragEnded;
        // How far from the centre each page is (0 centred, 1 a whole page off), after every move.
        std::function<void(QWidget* page, double phase)> phase;
    };

    PagedCarousel(double margin, double spacing, Callbacks callbacks, QWidget* parent = nullptr);

    // The pages' identifiers, in order; the carousel owns the pages it makes. Pages no longer listed
    // are deleted.
    void setPages(std::vector<std::string> ids);
    // The page made for the identifier; none while it is far from the view.
    QWidget* page(const std::string& id) const;
    const std::vector<std::string>& ids() const { return ids_; }
    double pageWidth() const;

    std::optional<std::string> current() const;
    // Scrolls to the page; animated unless told not to or motion is reduced.
    void scrollTo(const std::string& id, bool animated = true);
    // One page towards the older (positive) or newer (negative) end.
    void step(int pages);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Makes the pages near the view, lets go of those far from it and places the rest.
    void layoutPages();
    void settleOn(int index, bool animated);
    int currentIndex() const;

    double margin_;
    double spacing_;
    Callbacks callbacks_;
    std::vector<std::string> ids_;
    std::vector<QPointer<QWidget>> pages_; // in the order of the identifiers; null while not made
    // How far the strip is scrolled, in points; page i is centred at offset i × (page + spacing).
    double offset_ = 0;
    int settledIndex_ = 0;
    std::optional<QPointF> pressedAt_;
    QPointF translation_;
    bool dragging_ = false;
    bool paging_ = false;
    double wheel_ = 0;
    QPointer<QVariantAnimation> scroll_;
};

} // namespace orvi
