#pragma once

#include "Orvi/Domain/Route.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvi {

class AppContainer;
class AppLifecycleObserver;
class AppCoordinator;
class Sheet;

// Follows the coordinator's session state: the loading screen while it is unknown, onboarding when
// signed out, and the home screen inside a navigation stack over the coordinator's path when
// enrolled. Every change of the session or of its generation rebuilds the content with fresh state.
class SessionRootView : public QWidget {
    Q_OBJECT
  public:
    SessionRootView(AppContainer& container, QWidget* parent = nullptr);

    // The screen of a route on the home stack.
    QWidget* destination(const Route& route) const;

    // The identity of the content: the coordinator's generation, "-", the language generation.
    QString contentIdentity() const { return identity_; }

  private:
    void update();
    QWidget* makeContent();
    // The onboarding screens over the container's account entry; a placeholder while it has none.
    QWidget* makeOnboarding();
    QWidget* makeHome();
    QWidget* makeHomeRoot();
    void pathChanged();
    void showPresented();

    AppContainer& container_;
    AppCoordinator& coordinator_;
    QString identity_;
    std::size_t sessionCase_ = 0;
    QPointer<QWidget> content_;
    QPointer<QWidget> home_;
    // Tells the home screen that the app became active again.
    std::shared_ptr<AppLifecycleObserver> homeActivation_;
    QPointer<Sheet> sheet_;
    std::optional<Route> sheetRoute_;
    std::optional<std::vector<Route>> shownPath_;
};

} // namespace orvi
