#include "OrviDevServer/DevServer.h"

#include <QCoreApplication>

#include <cstdio>

// orvi-devserver [options]: the development backend. Prints one JSON line with its addresses and
// control token once it listens, then serves until it is stopped.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    auto settings = orvi::devserver::ServerSettings::parse(application.arguments().mid(1));
    if (!settings) {
        std::fprintf(stderr, "orvi-devserver: %s\n", settings.error().c_str());
        return 2;
    }
    auto server = orvi::devserver::DevServer::start(std::move(*settings));
    if (!server) {
        std::fprintf(stderr, "orvi-devserver: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("%s\n", (*server)->startLine().c_str());
    std::fflush(stdout);
    return application.exec();
}
