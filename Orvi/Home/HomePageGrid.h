#pragma once

#include "Orvi/Home/HomeGrid.h"
#include "Orvi/Home/HomeTileView.h"
#include "OrviCore/Models/HomeLayout.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvi {

// One home page: its tiles placed absolutely on the 2 × 3 grid, each moving to a new place with a
// spring. Tile views are kept by conversation id while they stay on the page.
class HomePageGrid : public QWidget {
    Q_OBJECT
  public:
    struct Placed {
        TilePlacement placement;
        HomeTile tile;
        bool pinned = false;
        bool dimmed = false;
    };
    using Configure = std::function<void(HomeTileView&)>;

    explicit HomePageGrid(int page, QWidget* parent = nullptr);

    int page() const { return page_; }
    HomeGrid grid() const { return HomeGrid{QSizeF(size())}; }
    // `configure` gives a new tile view its actions.
    void setTiles(const std::vector<Placed>& placed, int64_t nowMillis, const Configure& configure);
    HomeTileView* tileView(const std::string& id) const;
    const std::map<std::string, HomeTileView*>& tileViews() const { return tiles_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place(bool animated);

    int page_;
    std::vector<Placed> placed_;
    std::map<std::string, HomeTileView*> tiles_;
};

} // namespace orvi
