#pragma once

#include "Orvi/Admin/AdminModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QBoxLayout;
class QScrollArea;

namespace orvi {

class LazyColumn;
class OrviButton;
class OrviTextField;
class PullToRefresh;

// The staff console: the header, then one scrolling list of the summary cards, the search field, the
// failure or empty line, the people (a person's row gives way to the role question while it is
// asked) and the next-page action. It loads each time it is shown, and when the list is pulled down
// past its top. Only the people on screen or near it have widgets, each kept while the person and
// the question about them stay the same, so a next page below the screen costs almost nothing.
// Main thread.
class AdminScreen : public QWidget {
    Q_OBJECT
  public:
    AdminScreen(std::unique_ptr<AdminModel> model, std::function<void()> back, QWidget* parent = nullptr);
    ~AdminScreen() override;

    AdminModel& model() const { return *model_; }
    QScrollArea* list() const { return scroll_; }
    // A pull past the list's top runs a load; this holds while it runs.
    bool refreshing() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // One person of the list, and the question about them when it is asked.
    struct Entry {
        AdminPerson person;
        std::optional<AdminQuestion> question;

        // The same for as long as the entry's widget shows what it should.
        std::string key() const;
    };

    void build();
    void refresh();
    void refreshSummary();
    void refreshPeople();
    QWidget* makeEntry(const Entry& entry);

    std::unique_ptr<AdminModel> model_;
    std::function<void()> back_;
    bool shown_ = false;
    QScrollArea* scroll_ = nullptr;
    PullToRefresh* pull_ = nullptr;
    QBoxLayout* summaryBox_ = nullptr;
    std::optional<AdminSummary> shownSummary_;
    OrviTextField* search_ = nullptr;
    QWidget* failure_ = nullptr;
    QWidget* nobody_ = nullptr;
    LazyColumn* people_ = nullptr;
    std::vector<Entry> entries_;
    OrviButton* loadMore_ = nullptr;
    TaskScope tasks_;
};

} // namespace orvi
