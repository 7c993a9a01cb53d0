#pragma once

#include "Orvi/Contacts/ContactsModel.h"
#include "Orvi/Domain/Route.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QScrollArea;
class QStackedLayout;

namespace orvi {

class ContactsColumn;
class OrviSpinner;
class PartnerCelebrationView;
class PullToRefresh;

// The user's people: the partner and friends, the friend requests received and sent and the
// partner proposals both ways, each answered or withdrawn from here. Everything follows the model;
// a row keeps its widget for as long as its request or person is listed, and people who change
// place glide there. Pulling the list down past its top loads it again. A new partner's
// celebration takes the whole screen until it is continued.
class ContactsScreen : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(const Route&)> open;
        std::function<void()> add;
        std::function<void()> back;
    };
    // How far the list is pulled down past its top before it reloads.
    static constexpr int pullDistance = 64;

    ContactsScreen(std::unique_ptr<ContactsModel> model, Actions actions, QWidget* parent = nullptr);
    ~ContactsScreen() override;

    ContactsModel& model() const { return *model_; }
    bool refreshing() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* makeHeader();
    void refresh();
    void showCelebration(const MadeConnection& partner);
    // The row of `key`, its content made anew by `make` when `signature` changed.
    QWidget* row(const std::string& key, const QString& signature, const std::function<QWidget*()>& make);
    QWidget* personRow(const Relationship& person);
    void openRouteTo(const std::string& userId);

    std::unique_ptr<ContactsModel> model_;
    Actions actions_;
    QStackedLayout* panes_ = nullptr;
    QWidget* list_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ContactsColumn* column_ = nullptr;
    OrviSpinner* spinner_ = nullptr;
    QPointer<PartnerCelebrationView> celebration_;
    std::optional<std::string> celebrated_;
    std::map<std::string, QPointer<QWidget>> rows_;
    PullToRefresh* pull_ = nullptr;
    bool refreshQueued_ = false;
    TaskScope tasks_;
};

} // namespace orvi
