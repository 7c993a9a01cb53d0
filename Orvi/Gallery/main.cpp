#include "Orvi/App/AppContainer.h"
#include "Orvi/App/OrviApp.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/App/RootView.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <memory>

// orvi-gallery [--screenshots <folder>]: the app's root views on fixture configurations built here,
// for people to look at. Without options it opens the home screen of the design gallery, with its
// bench; with --screenshots it writes one PNG per root-view state into the folder and ends. Built in
// the tree and never installed: the shipped app only ever runs LaunchConfiguration::current().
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

// A note's picture as a tile would carry it: a paper with a few strokes.
QImage notePicture() {
    QImage picture(300, 400, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xF4, 0xEF, 0xE3));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1B, 0x1B, 0x1F), 14, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRect(60, 90, 180, 180), 200 * 16, 140 * 16);
    painter.setPen(QPen(QColor(0xA6, 0xD9, 0x6A), 22, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(70, 320, 230, 300);
    return picture;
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
        coordinator.updatePaperHandoff(notePicture(), QString::fromStdString(galleryNote.rawValue),
                                       QRectF(24, 160, 165, 220), progress, false);
        written = save(*shown.root, folder, name) && written;
    }
    return written;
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
