#pragma once

#include "Orvi/Conversations/ConversationMenuRow.h"
#include "Orvi/Domain/Route.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace orvi {

class Alert;
class CardArrivals;
class ConversationHeader;
class ConversationMenu;
class ConversationModel;
class ConversationNoteList;
class SelectionBar;

// One conversation's screen: the header (or, while notes are chosen, the selection bar), the
// banners of failures and notices, and the notes, with the new-note button over them and the
// conversation's menu when open. While shown it loads the notes and the menu and follows the
// outbox, the comments and a 30-second clock; leaving ends those. The menu may be absent, and
// everything that needs it is then absent too.
class ConversationScreen : public QWidget {
    Q_OBJECT
  public:
    // How the menu's panel is wired: its rows, the mute switch, a choice and its dismissal. The
    // panel is made over the screen, its host.
    struct MenuPanelWiring {
        std::vector<ConversationMenuRow> rows;
        bool muted = false;
        std::function<void(bool)> setMuted;
        std::function<void(ConversationMenuRow)> choose;
        std::function<void()> dismiss;
    };
    using MenuPanel = std::function<QWidget*(QWidget* host, MenuPanelWiring)>;
    using Clock = std::function<int64_t()>; // milliseconds since 1970

    static constexpr int clockMs = 30000;
    static constexpr int proposalBannerMs = 2500;

    struct Actions {
        std::function<void(const Route&)> open;
        std::function<void()> back;
    };

    ConversationScreen(std::unique_ptr<ConversationModel> model, Actions actions,
                       std::unique_ptr<ConversationMenu> menu, MenuPanel menuPanel = {}, Clock clock = {},
                       QWidget* parent = nullptr);
    ~ConversationScreen() override;

    ConversationModel& model() const { return *model_; }
    int64_t nowMillis() const { return now_; }
    bool menuOpen() const { return menuOpen_; }
    ConversationNoteList* noteList() const { return list_; }
    // The clock's tick, for tests that do not wait half a minute.
    void tick();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void scheduleRefresh();
    void refresh();
    void refreshBanners();
    void refreshContent();
    void refreshMenu();
    void placeOverlays();
    bool inaccessible() const;
    QString title() const;
    void toggleMenu();
    void closeMenu();
    void chooseMenuRow(ConversationMenuRow row);
    void confirmRow(ConversationMenuRow row);
    void confirmDelete();
    void followMenu();

    std::unique_ptr<ConversationModel> model_;
    Actions actions_;
    std::unique_ptr<ConversationMenu> menu_;
    MenuPanel menuPanel_;
    Clock clock_;
    std::shared_ptr<CardArrivals> arrivals_;
    int64_t now_ = 0;
    bool menuOpen_ = false;
    bool closed_ = false;
    bool refreshQueued_ = false;
    QStackedWidget* topBar_;
    ConversationHeader* header_;
    SelectionBar* selectionBar_;
    QVBoxLayout* banners_;
    QStackedWidget* content_;
    QWidget* blank_;
    QPointer<QWidget> empty_;
    std::optional<bool> emptyInaccessible_;
    ConversationNoteList* list_;
    QWidget* newNote_;
    QPointer<QWidget> panel_;
    QPointer<Alert> alert_;
    QTimer* clockTimer_;
    uint64_t proposalTimer_ = 0;
    bool proposalTiming_ = false;
    // The watches of the current showing.
    TaskScope watching_;
    TaskScope tasks_;
};

} // namespace orvi
