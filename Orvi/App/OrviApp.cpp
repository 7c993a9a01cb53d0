#include "Orvi/App/OrviApp.h"

#include "Orvi/App/RootView.h"
#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/DesignSystem/OrviAppearance.h"
#include "Orvi/Settings/AppLanguages.h"
#include "OrviPlatform/App/ScenePhase.h"
#include "OrviPlatform/Notifications/NotificationCenter.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QApplication>
#include <QUrl>

namespace orvi {

namespace {

// Runs before the delegate is built, once per process.
bool prepared = false;

} // namespace

void OrviApp::prepareProcess() {
    if (prepared) {
        return;
    }
    prepared = true;
    // The language choice is in force before any text is looked up.
    AppLanguages::shared();
    CanonicalFonts::registerFonts(ResourceBundle::main());
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        applyOrviAppearance(*application);
    }
    accessibility::install();
}

OrviApp::OrviApp(LaunchConfiguration launch)
    : delegate_((prepareProcess(), std::move(launch))),
      window_(std::make_unique<RootView>(delegate_.container())),
      phases_(new ScenePhaseWatch(window_.get())) {
    window_->setWindowTitle("Orvi");
    window_->resize(390, 844); // a phone's size in points; the window scales freely
    delegate_.didFinishLaunching(backgroundTasks(), NotificationCenter::current());
    // A tap on a notification brings the window to the front; a tap after the process ended could
    // reach nobody, so its notifications go with it.
    QObject::connect(&NotificationCenter::current(), &NotificationCenter::activated, window_.get(),
                     [this] { raise(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &NotificationCenter::current(),
                     &NotificationCenter::removeAllDeliveredNotifications);
    QObject::connect(phases_, &ScenePhaseWatch::phaseChanged, window_.get(), [this](ScenePhase phase) {
        delegate_.container().coordinator().scenePhaseChanged(phase);
        backgroundTasks().setInBackground(phase == ScenePhase::background);
    });
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &backgroundTasks(),
                     &DesktopBackgroundTasks::finishBeforeExit);
    QObject::connect(&backgroundTasks(), &DesktopBackgroundTasks::finished, qApp, &QCoreApplication::quit);
}

OrviApp::~OrviApp() = default;

void OrviApp::openURL(const QUrl& url) {
    static_cast<RootView&>(*window_).open(url);
}

void OrviApp::raise() {
    window_->show();
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->raise();
    window_->activateWindow();
}

} // namespace orvi
