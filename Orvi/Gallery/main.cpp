#include "Orvi/App/AppContainer.h"
#include "Orvi/App/OrviApp.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/App/RootView.h"
#include "Orvi/Gallery/GalleryScreens.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolTip>

#include <cstdio>
#include <functional>
#include <memory>

// orvi-gallery [--screenshots <folder>]: the app's root views on fixture configurations built here,
// and its main screens over fixture data, for people to look at. Without options it opens the home screen of
// the design gallery, with its bench; with --screenshots it writes one PNG per root-view state into the
// folder and ends. Built in the tree and never installed: the shipped app only ever runs
// LaunchConfiguration::current().
using namespace orvi;

namespace {

constexpr QSize phone(390, 844);
const EntityID<NoteKind> galleryNote("7c9e6679-7425-40de-944b-e07fc1f90ae7");

LaunchConfiguration fixture(SessionState state, std::vector<Route> routes = {}) {
    LaunchConfiguration launch;
    launch.mode = LaunchConfiguration::Mode::designGallery;
    launch.fixtureSession = std::move(state);
    launch.fixtureRoutes = std::move(routes);
    return launch;
}

SessionState enrolled() {
    return SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())};
}

void settle() {
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// One window of the gallery: a container and its root view, shown at phone size.
struct Shown {
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<RootView> root;
    explicit Shown(LaunchConfiguration launch)
        : container(std::make_unique<AppContainer>(std::move(launch), ResourceBundle::main())),
          root(std::make_unique<RootView>(*container)) {
        root->resize(phone);
        root->show();
        settle();
    }
};

// Runs the event loop and lets background decodes end until `ready` holds; false after a generous
// deadline that only catches a fixture that never loads.
bool settleUntil(const std::function<bool()>& ready) {
    QElapsedTimer waited;
    waited.start();
    while (true) {
        settle();
        QThreadPool::globalInstance()->waitForDone(100);
        if (ready()) {
            settle();
            QThreadPool::globalInstance()->waitForDone();
            settle();
            return true;
        }
        if (waited.elapsed() > 20000) {
            return false;
        }
    }
}

bool save(QWidget& widget, const QDir& folder, const QString& name) {
    settle();
    const QString file = folder.filePath(name + ".png");
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "orvi-gallery: could not write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Presses Tab in `window`, as a person at the keyboard does, until the focus is on a widget whose
// identifier starts with `identifier`; false when it never gets there.
bool tabTo(QWidget& window, const QString& identifier) {
    for (int press = 0; press < 60; ++press) {
        // The virtual display has no window manager: the window is made the active one each time.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        settle();
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(at, &tab);
        if (QApplication::focusWidget() && QApplication::focusWidget()->objectName().startsWith(identifier)) {
            return true;
        }
    }
    std::fprintf(stderr, "orvi-gallery: Tab never reached %s\n", qPrintable(identifier));
    return false;
}

// The window with the tooltip the pointer resting on `widget` shows, drawn where it stands.
bool saveWithTooltip(QWidget& window, QWidget& widget, const QDir& folder, const QString& name) {
    const QPoint over = widget.rect().center();
    QHelpEvent help(QEvent::ToolTip, over, widget.mapToGlobal(over));
    QCoreApplication::sendEvent(&widget, &help);
    settle();
    QImage picture = window.grab().toImage();
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown->inherits("QTipLabel") && shown->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(window.mapFromGlobal(shown->pos()), shown->grab());
        }
    }
    const bool tipped = !QToolTip::text().isEmpty();
    QToolTip::hideText();
    const QString file = folder.filePath(name + ".png");
    if (tipped && picture.save(file)) {
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    std::fprintf(stderr, "orvi-gallery: no tooltip for %s\n", qPrintable(name));
    return false;
}

// The main screens, each over its fixture data at phone size.
bool screens(const QDir& folder) {
    QTemporaryDir scratch;
    const QDir pictures(scratch.path());
    bool written = true;
    const std::vector<std::pair<QString, std::function<gallery::Fixture()>>> fixtures{
        {"screen-home", [&] { return gallery::homeWithTiles(pictures); }},
        {"screen-conversation", [&] { return gallery::conversationWithCards(pictures); }},
        {"screen-history", [&] { return gallery::history(pictures); }},
        {"screen-settings", [] { return gallery::settingsWithProfile(); }},
        {"screen-contacts", [] { return gallery::contacts(); }},
        {"screen-group", [] { return gallery::group(); }},
    };
    for (const auto& [name, make] : fixtures) {
        gallery::Fixture made = make();
        made.screen->resize(phone);
        made.screen->show();
        if (!settleUntil(made.ready)) {
            std::fprintf(stderr, "orvi-gallery: %s did not finish loading\n", qPrintable(name));
            written = false;
        }
        written = save(*made.screen, folder, name) && written;
        // Home and the conversation once more, reached by the keyboard: the first tile or card
        // wears the focus ring.
        // The GIF's choice, whose longest answer takes two lines.
        if (name == "screen-history") {
            if (auto* gif = made.screen->findChild<QAbstractButton*>("history.gif")) {
                gif->click();
                written = save(*made.screen, folder, name + "-gif") && written;
            }
        }
        if (name == "screen-home" || name == "screen-conversation") {
            const QString first = name == "screen-home" ? "home.tile." : "conversation.back";
            written = tabTo(*made.screen, first) && save(*made.screen, folder, name + "-keyboard") && written;
        }
    }
    // A new note: the chooser it opens with, then the drawing screen on paper with its tool fan opened
    // from the centre button.
    const EntityID<ConversationKind> drawnIn("7c9e6679-7425-40de-944b-e07fc1f90d01");
    {
        Shown shown(fixture(enrolled(), {Route::Draft{drawnIn, std::nullopt}}));
        const bool chooser = settleUntil([&] {
            auto* panel = shown.root->findChild<QWidget*>("new-note");
            return panel && panel->isVisible();
        });
        if (!chooser) {
            std::fprintf(stderr, "orvi-gallery: the new note's chooser did not show\n");
        }
        written = save(*shown.root, folder, "screen-new-note") && chooser && written;
    }
    {
        Shown shown(
            fixture(enrolled(),
                    {Route::Draft{drawnIn, NewNoteStart(NewNoteStart::Paper{0xFFF4EFE3, std::nullopt})}}));
        const bool opened = settleUntil([&] {
            const auto* idea = shown.root->findChild<QWidget*>("canvas.idea");
            return idea && idea->isVisible();
        });
        if (!opened) {
            std::fprintf(stderr, "orvi-gallery: the canvas did not open\n");
        }
        written = save(*shown.root, folder, "screen-canvas") && opened && written;
        // By the keyboard: Tab to the idea button, which wears the ring; the back button's name
        // as its tooltip.
        written = tabTo(*shown.root, "canvas.idea") && save(*shown.root, folder, "screen-canvas-keyboard") &&
                  written;
        if (auto* back = shown.root->findChild<QWidget*>("canvas.back")) {
            written = saveWithTooltip(*shown.root, *back, folder, "screen-canvas-tooltip") && written;
        }
        if (auto* centre = shown.root->findChild<QAbstractButton*>("canvas.tools")) {
            centre->click();
            written = save(*shown.root, folder, "screen-canvas-fan") && written;
        } else {
            std::fprintf(stderr, "orvi-gallery: the drawing screen has no tool button\n");
            written = false;
        }
    }
    return written;
}

bool screenshots(const QDir& folder) {
    UIEnvironment::shared().setReduceMotion(true); // every state at rest
    bool written = true;
    const std::vector<std::pair<QString, StorageError>> failures{
        {"storage-disk-full", StorageError::diskFull()},
        {"storage-newer-data", StorageError{StorageError::UnknownModelVersion{}}},
        {"storage-failed", StorageError::failed("SQLite 26")},
    };
    for (const auto& [name, error] : failures) {
        StorageUnavailableView view(error);
        view.resize(phone);
        view.show();
        written = save(view, folder, name) && written;
    }
    const std::vector<std::pair<QString, SessionState>> sessions{
        {"loading", SessionState::Unknown{}},
        {"onboarding", SessionState::SignedOut{}},
        {"home", enrolled()},
    };
    for (const auto& [name, state] : sessions) {
        Shown shown(fixture(state));
        written = save(*shown.root, folder, name) && written;
    }
    {
        Shown shown(fixture(enrolled(), {Route::Settings{}}));
        written = save(*shown.root, folder, "route") && written;
    }
    {
        Shown shown(fixture(enrolled()));
        shown.container->coordinator().setPresented(Route::Admin{});
        written = save(*shown.root, folder, "sheet") && written;
    }
    for (const auto& [name, progress] :
         {std::pair{"handoff-0", 0.0}, {"handoff-0.5", 0.5}, {"handoff-1", 1.0}}) {
        Shown shown(fixture(enrolled()));
        AppCoordinator& coordinator = shown.container->coordinator();
        coordinator.updatePaperHandoff(gallery::notePicture(0xFFF4EFE3, 0xFF1B1B1F, 0),
                                       QString::fromStdString(galleryNote.rawValue),
                                       QRectF(24, 160, 165, 220), progress, false);
        written = save(*shown.root, folder, name) && written;
    }
    return screens(folder) && written;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("orvi-gallery");
    OrviApp::prepareProcess();
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.front() == "--screenshots") {
        const QString path = arguments.size() > 1 ? arguments[1] : QStringLiteral("gallery");
        QDir folder;
        if (!folder.mkpath(path)) {
            std::fprintf(stderr, "orvi-gallery: could not make %s\n", qPrintable(path));
            return 1;
        }
        return screenshots(QDir(path)) ? 0 : 1;
    }
    if (!arguments.isEmpty()) {
        std::fputs("usage: orvi-gallery [--screenshots <folder>]\n", stderr);
        return 2;
    }
    Shown shown(fixture(enrolled()));
    shown.root->setWindowTitle("Orvi gallery");
    return QApplication::exec();
}
