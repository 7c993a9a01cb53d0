#pragma once

#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/App/OrviAppDelegate.h"
#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QUrl;

namespace orvi {

class ScenePhaseWatch;

// The app object: prepares what must exist before any view (the fonts and the core's text faces),
// then the delegate with its container, then the one phone-sized window showing `RootView`. Scene
// phases go to the coordinator and the background tasks; opened links to the container. Closing the
// window quits once the background tasks let the process go.
class OrviApp {
  public:
    explicit OrviApp(LaunchConfiguration launch = LaunchConfiguration::current());
    ~OrviApp();

    OrviAppDelegate& delegate() { return delegate_; }
    DesktopBackgroundTasks& backgroundTasks() { return DesktopBackgroundTasks::shared(); }
    QWidget& window() { return *window_; }

    // An opened link (from the command line or a later start); one that leads nowhere is answered
    // with an alert.
    void openURL(const QUrl& url);
    // Brings the window to the front, for a later start.
    void raise();

    // What must exist before any view, once per process: the language choice, the fonts and the
    // core's text faces. The gallery prepares itself the same way.
    static void prepareProcess();

  private:
    OrviAppDelegate delegate_;
    std::unique_ptr<QWidget> window_;
    ScenePhaseWatch* phases_;
};

} // namespace orvi
