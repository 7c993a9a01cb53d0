#pragma once

#include <QWidget>

namespace orvi {

class AppContainer;

// The content of the app's one window: the storage-failure screen when the local database did not
// open, otherwise the session root. It starts the coordinator's session watch when first shown.
class RootView : public QWidget {
    Q_OBJECT
  public:
    explicit RootView(AppContainer& container, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    AppContainer& container_;
};

} // namespace orvi
