#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/FrameClock.h"
#include "OrviPlatform/UI/HeldWork.h"
#include "OrviPlatform/UI/PlayAnimation.h"

#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvi {

// A vertically scrolling grid of equal cells, in columns, under an optional header of full-width
// widgets. Only the rows near the view have widgets: cells are made as they come within half a view
// of it and let go once they are a view and a half away, so a long list costs what a short one does.
// Each item keeps its widget for as long as it is listed and built, across reorders; an identifier
// listed twice is two items (its first and second occurrence). While the grid is shown a change of
// the list moves kept cells to their new places in 0.2 s and lets new cells grow from 0.9 and fade
// in and gone ones shrink and fade out; under Reduce Motion everything jumps. Dragging the grid
// scrolls it, and a drag down past its top by `pullDistance`, let go there, runs `refresh` with the
// owner's indicator showing above the cells until it returns. Main thread.
class LazyGrid : public QScrollArea, public HeldWork {
    Q_OBJECT
  public:
    struct Metrics {
        int columns = 2;
        double columnSpacing = 12;
        double rowSpacing = 12;
        double cellAspect = 0.75; // width to height
        double minimumCellWidth = 10;
        QMarginsF insets;          // around the header and the cells
        double headerSpacing = 12; // between the header and the first row
    };
    struct Callbacks {
        // Makes the cell of the item at `index`; the grid owns it.
        std::function<QWidget*(size_t index)> make;
        // Brings a kept cell up to date with the item now at `index`.
        std::function<void(QWidget* cell, size_t index)> update;
        // What a pull runs; without it pulling only rubber-bands.
        std::function<QCoro::Task<void>()> refresh;
    };
    static constexpr double pullDistance = 64;
    static constexpr double moveSeconds = 0.2;
    static constexpr double enteringScale = 0.9;

    LazyGrid(Metrics metrics, Callbacks callbacks, QWidget* indicator, QWidget* parent = nullptr,
             FrameClock& frames = FrameClock::system());
    ~LazyGrid() override;

    // The widget above the cells, as wide as they are and as tall as its height for that width;
    // replaces (and deletes) the one before.
    void setHeader(QWidget* header);
    void setItems(const std::vector<std::string>& ids);
    // Asks `update` of every built cell, for a change that is not one of the list.
    void updateCells();

    size_t count() const { return keys_.size(); }
    // The cell of the item at `index` while it is built.
    QWidget* cell(size_t index) const;
    // How many listed items have a cell now.
    int builtCount() const;
    // Where the item at `index` stands, in the coordinates of the scrolled content.
    QRectF cellFrame(size_t index) const;
    // Lets a cell draw beyond its frame by `overhang`, over its neighbours; no overhang puts it back.
    void setOverhang(QWidget* cell, QMarginsF overhang);

    bool refreshing() const { return refreshing_; }
    void endWork() override { tasks_.end(); }
    // How far the grid is pulled down past its top.
    double pulled() const { return pulled_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Content;
    friend class Content;
    struct Cell;

    double cellWidth(double width) const;
    double gridTop(double width) const;
    double contentHeight(double width) const;
    QRectF frameAt(size_t index, double width) const;
    bool animating() const;
    // Sizes the content and the header and sets where each cell goes.
    void measure();
    // Measures and puts the cells there, unless they are on their way.
    void sizeContent();
    // Makes the cells near the view and lets go of the far ones.
    void fill();
    void applyFrame(Cell& cell, double fraction);
    void settle();
    void release(Cell& cell);
    void placeIndicator();
    void dragBy(double dy);
    void dragEnded();
    QCoro::Task<void> runRefresh();

    Metrics metrics_;
    Callbacks callbacks_;
    FrameClock& frames_;
    QWidget* content_;
    QPointer<QWidget> header_;
    QPointer<QWidget> indicator_;
    std::vector<std::string> keys_; // per index: the identifier and its occurrence
    std::unordered_map<std::string, size_t> indexOf_;
    std::map<std::string, std::unique_ptr<Cell>> cells_; // built: listed, or leaving
    std::unique_ptr<PlayedAnimation> moving_;
    std::unordered_set<std::string> entering_; // new items of the running change
    double pulled_ = 0;
    bool refreshing_ = false;
    TaskScope tasks_;
};

} // namespace orvi
