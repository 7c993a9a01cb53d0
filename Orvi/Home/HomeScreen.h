#pragma once

#include "Orvi/Domain/Route.h"
#include "Orvi/Home/HomeModel.h"
#include "Orvi/Home/HomePageActions.h"
#include "Orvi/Home/HomePager.h"
#include "Orvi/Home/HomeTileMotion.h"
#include "Orvi/Home/HomeTileView.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orvi {

class Alert;
class HomeAddButton;
class HomeAddMenu;
class OrviText;

// The root screen of a signed-in user: the header with the wordmark and the settings, the error
// line, then the placeholders while nothing has loaded, the empty state once a load found nothing,
// or the pages of tiles; the add button with its menu over the blurred screen; the confirmation of
// a removal and the streak-repair alerts. While shown it runs the model's loading, its three follow
// loops and a 30-second clock; shown again, or with the app active again, it refreshes the model.
// A held tile is carried over the pages, which turn every half second while the finger stays at
// an edge (on the animation clock), and is pinned where it is dropped; a tile held without moving
// enters edit mode, where its menu pins or removes it and its corner handles resize it.
class HomeScreen : public QWidget {
    Q_OBJECT
  public:
    struct Navigation {
        std::function<void(const Route&)> open;
        ContinueDrawing continueWithHandoff; // none: the note opens as a route
        CreateNewNote beginNewNote;          // none: the new-note route opens
    };
    using Clock = std::function<int64_t()>;

    HomeScreen(std::unique_ptr<HomeModel> model, Navigation navigation, Clock now = {},
               QWidget* parent = nullptr);
    ~HomeScreen() override;

    HomeModel& model() const { return *model_; }
    HomePager* pager() const { return pager_; }
    const std::optional<std::string>& editing() const { return editing_; }
    const std::optional<Carried>& carried() const { return carried_; }
    int edge() const { return edge_; }
    bool menuOpen() const { return menuOpen_; }
    void setMenuOpen(bool open);
    // The app became active: refresh.
    void appBecameActive();
    // The tick of the clock; the tiles' ages and streaks follow it.
    void tick();
    // Asks to take the tile off home.
    void confirmRemoval(const HomeTile& tile);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class SwipeLayer;
    class Backdrop;

    void startTasks();
    void stopTasks();
    void refresh();
    void modelChanged();
    void arrange();
    void relayout();
    std::vector<TilePlacement> placements() const;
    HomePageActions pageActions(int page);
    void fillPage(HomePageGrid& grid);
    void setEditing(std::optional<std::string> editing);
    void lift(const TilePlacement& placement);
    void carry(QSizeF translation, double x);
    void drop(QSizeF translation);
    QRectF carriedFrame() const;
    void setEdge(int edge);
    void flipWhileAtEdge();
    void pinWhereItStands(const std::string& id);
    void showStreakAlerts();

    std::unique_ptr<HomeModel> model_;
    Navigation navigation_;
    Clock clock_;
    int64_t now_ = 0;
    bool menuOpen_ = false;
    bool shownBefore_ = false;
    std::optional<std::string> editing_;
    std::optional<Carried> carried_;
    int edge_ = 0;
    int edgeTurn_ = 0; // counts edge changes, so a flip wait outlived by its edge does nothing
    std::optional<std::vector<TilePlacement>> preview_;
    std::shared_ptr<HomeTileMotion> tileMotion_ = std::make_shared<HomeTileMotion>();
    QTimer ticks_;
    QWidget* header_;
    OrviText* error_;
    QWidget* loading_;
    QWidget* empty_;
    HomePager* pager_;
    HomeAddButton* add_;
    QPointer<Backdrop> backdrop_;
    QPointer<HomeAddMenu> menu_;
    SwipeLayer* swipes_;
    QPointer<Alert> removal_;
    QPointer<Alert> streakAlert_;
    std::optional<StreakRepairPrompt> alerted_;
    TaskScope tasks_;
};

} // namespace orvi
