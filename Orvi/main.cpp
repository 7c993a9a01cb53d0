#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviCore/Render/TextFaces.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/NavigationStack.h"

#include <QApplication>

using namespace orvi;

// The app's entry. The container and the root views are not here yet: the window shows the
// navigation stack over the home placeholder, bound to the coordinator, on the fixture session; links
// given on the command line ("orvi://invite/<code>") are opened as routes.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvi");
    CanonicalFonts::registerFonts(ResourceBundle::main());
    // Text stickers are laid out by the core, from the same font files.
    TextFaces::registerProvider([](RevisionWire::TextFont font) -> std::optional<std::filesystem::path> {
        if (auto face = CanonicalFonts::textFace(font)) {
            return face->path.toStdString();
        }
        return std::nullopt;
    });
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, colorFromARGB(OrviColour::accent));
    QApplication::setPalette(palette);

    LaunchConfiguration launch = LaunchConfiguration::current();
    SessionState session = launch.fixtureSession.value_or(
        SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())});
    AppCoordinator coordinator(std::make_shared<FixtureSessionSource>(session));

    NavigationStack window(new HomeUnavailableView);
    window.setWindowTitle("Orvi");
    window.resize(390, 844); // a phone's size in points; the window scales freely
    bindNavigationPath<Route>(
        &window, &coordinator, [&] { return coordinator.path(); },
        [&](std::vector<Route> path) { coordinator.setPath(std::move(path)); },
        [](const Route& route) -> QWidget* { return new RoutePlaceholderView(route); });

    for (const Route& route : launch.fixtureRoutes) {
        coordinator.open(route);
    }
    for (int index = 1; index < argc; ++index) {
        if (auto route = Route::fromLink(argv[index], "")) {
            coordinator.open(*route);
        }
    }
    coordinator.startSessionWatch();
    window.show();
    return QApplication::exec();
}
