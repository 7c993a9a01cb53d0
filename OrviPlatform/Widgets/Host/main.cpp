#include "OrviPlatform/App/PrivateFiles.h"
#include "OrviPlatform/App/SingleInstance.h"
#include "OrviPlatform/Widgets/Host/HostClock.h"
#include "OrviPlatform/Widgets/Host/HostReloadService.h"
#include "OrviPlatform/Widgets/Host/WidgetHost.h"
#include "OrviPlatform/Widgets/Host/WidgetRender.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace orvi;

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "orvi-widget-host: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// The desktop's widget host: places the widgets of the Orvi widget module on the desktop, or with
// --render writes one widget's timeline as pictures and a JSON file, offscreen.
int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--render") == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
    }
    keepNewFilesPrivate();
    QApplication app(argc, argv);
    QApplication::setApplicationName("orvi-widget-host");
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser options;
    options.setApplicationDescription("Shows the Orvi widgets on the desktop.");
    options.addHelpOption();
    const QCommandLineOption module("module", "The widget module to load.", "file", ORVI_WIDGET_MODULE);
    const QCommandLineOption program("app", "The app a tap starts when it is not running.", "program",
                                     ORVI_APP_PROGRAM);
    const QCommandLineOption render("render", "Writes the timeline's pictures and JSON into a folder.",
                                    "folder");
    const QCommandLineOption family("family", "The family to render: small, medium or large.", "family",
                                    "small");
    const QCommandLineOption now("now", "The moment to render at, in milliseconds since 1970.", "ms");
    const QCommandLineOption conversation("conversation", "The conversation the widget is set to.", "id");
    options.addOptions({module, program, render, family, now, conversation});
    options.process(app);

    auto loaded = WidgetModule::load(options.value(module));
    if (!loaded) {
        return fail(loaded.error().message);
    }

    if (options.isSet(render)) {
        const std::optional<widgets::Family> chosen =
            widgets::familyNamed(options.value(family).toStdString());
        bool numeric = false;
        const qint64 moment = options.value(now).toLongLong(&numeric);
        if (!chosen || !numeric) {
            return fail("--render needs --family small|medium|large and --now in milliseconds");
        }
        WidgetRender::Request request{options.value(render).toStdString(), *chosen, moment, std::nullopt};
        if (options.isSet(conversation)) {
            request.entityId = options.value(conversation).toStdString();
        }
        const auto written = WidgetRender::run(**loaded, request);
        return written ? 0 : fail(written.error());
    }

    WidgetHost host(**loaded, PlacedWidgets(PlacedWidgets::standardFile()), HostClock::system(),
                    WidgetTap(SingleInstance::standardFolder(), options.value(program)));
    switch (HostReloadService::claim(&host)) {
    case HostReloadService::Claim::taken:
        std::fputs("orvi-widget-host: another widget host is running\n", stderr);
        return 0;
    case HostReloadService::Claim::noBus:
        std::fputs("orvi-widget-host: no session bus; the app cannot ask for reloads\n", stderr);
        break;
    case HostReloadService::Claim::owned:
        break;
    }
    host.start();
    return QApplication::exec();
}
