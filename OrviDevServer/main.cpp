#include "OrviDevServer/DevServer.h"
#include "OrviDevServer/Seed/DemoSeed.h"

#include <QCoreApplication>

#include <cstdio>

// orvi-devserver [options]: the development backend. Prints one JSON line with its addresses and
// control token once it listens, then serves until it is stopped.
// orvi-devserver seed [--password P] [options]: the demo accounts, printed one a line.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    auto arguments = application.arguments().mid(1);
    const bool seeding = !arguments.isEmpty() && arguments.front() == "seed";
    std::optional<std::string> password;
    if (seeding) {
        arguments.removeFirst();
        const auto at = arguments.indexOf("--password");
        if (at >= 0 && at + 1 < arguments.size()) {
            password = arguments[at + 1].toStdString();
            arguments.remove(at, 2);
        }
    }
    auto settings = orvi::devserver::ServerSettings::parse(arguments);
    if (!settings) {
        std::fprintf(stderr, "orvi-devserver: %s\n", settings.error().c_str());
        return 2;
    }
    if (seeding) {
        const auto accounts = orvi::devserver::DemoSeed::run(*settings, password);
        if (!accounts) {
            std::fprintf(stderr, "orvi-devserver: %s\n", accounts.error().c_str());
            return 1;
        }
        for (const auto& account : *accounts) {
            std::printf("%s %s %s\n", account.email.c_str(), account.displayName.c_str(),
                        account.password ? ("password " + *account.password).c_str() : "(kept as it was)");
        }
        return 0;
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
