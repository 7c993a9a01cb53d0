#pragma once

#include <QWidget>

#include <cstdint>

namespace orvi {

class AppContainer;

// The content of the app's one window: the storage-failure screen when the local database did not
// open, otherwise the session root. It starts the coordinator's session watch when first shown, and
// on every new session generation empties the decoded pictures and, when enrolled, refreshes the
// cached reads, tells the conversation list's watchers once the own profile is in, and asks for a
// send.
class RootView : public QWidget {
    Q_OBJECT
  public:
    explicit RootView(AppContainer& container, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void generationChanged();

    AppContainer& container_;
    int64_t generation_;
};

} // namespace orvi
