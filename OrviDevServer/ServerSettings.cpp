#include "OrviDevServer/ServerSettings.h"

#include "OrviCore/Support/SecureRandom.h"

#include <QByteArray>
#include <QStandardPaths>

#include <array>

namespace orvi::devserver {

namespace {

std::string randomToken() {
    std::array<std::byte, 24> bytes;
    SecureRandom::fill(bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size())
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

bool isLoopbackEmulator(const std::string& address) {
    const auto colon = address.rfind(':');
    const auto host = address.substr(0, colon);
    return colon != std::string::npos && (host == "127.0.0.1" || host == "localhost" || host == "[::1]");
}

} // namespace

std::filesystem::path ServerSettings::defaultResourcesFolder() {
    return ORVI_RESOURCES_DIR;
}

std::expected<ServerSettings, std::string> ServerSettings::parse(const QStringList& arguments) {
    ServerSettings settings;
    if (const QByteArray emulator = qgetenv("FIREBASE_AUTH_EMULATOR_HOST"); !emulator.isEmpty()) {
        settings.identityEmulator = emulator.toStdString();
    }
    settings.dataFolder =
        std::filesystem::path(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) /
        "orvi-devserver";
    bool storagePortGiven = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& option = arguments[index];
        if (index + 1 >= arguments.size()) {
            return std::unexpected("the option " + option.toStdString() + " needs a value");
        }
        const QString value = arguments[++index];
        if (option == "--host") {
            settings.host = QHostAddress(value);
        } else if (option == "--port" || option == "--storage-port") {
            bool number = false;
            const uint port = value.toUInt(&number);
            if (!number || port > 65535) {
                return std::unexpected("the port " + value.toStdString() + " is not a port number");
            }
            (option == "--port" ? settings.port : settings.storagePort) = static_cast<quint16>(port);
            storagePortGiven = storagePortGiven || option == "--storage-port";
        } else if (option == "--data") {
            settings.dataFolder = value.toStdString();
        } else if (option == "--project") {
            settings.projectId = value.toStdString();
        } else if (option == "--identity-emulator") {
            settings.identityEmulator = value.toStdString();
        } else if (option == "--resources") {
            settings.resourcesFolder = value.toStdString();
        } else if (option == "--invite-host") {
            settings.inviteHost = value.toStdString();
        } else if (option == "--control-token") {
            settings.controlToken = value.toStdString();
        } else if (option == "--turn-url") {
            settings.turnURL = value.toStdString();
        } else {
            return std::unexpected("unknown option " + option.toStdString());
        }
    }
    // Free ports for one are free ports for both.
    if (settings.port == 0 && !storagePortGiven) {
        settings.storagePort = 0;
    }
    // The server trusts unsigned identity tokens: it must never be reachable from another machine,
    // nor stand in for a real project.
    if (!settings.host.isLoopback()) {
        return std::unexpected("the server listens only on a loopback address");
    }
    if (!settings.projectId.starts_with("demo-")) {
        return std::unexpected("the identity project must be a \"demo-\" project");
    }
    if (settings.identityEmulator && !isLoopbackEmulator(*settings.identityEmulator)) {
        return std::unexpected("the identity emulator must be on a loopback address");
    }
    if (settings.turnURL) {
        if (!settings.turnURL->starts_with("turn:") && !settings.turnURL->starts_with("turns:")) {
            return std::unexpected("the TURN address must start with \"turn:\" or \"turns:\"");
        }
        settings.turnSecret = qgetenv("ORVI_TURN_SECRET").toStdString();
        if (settings.turnSecret.empty()) {
            return std::unexpected("a TURN address needs the server's shared secret in ORVI_TURN_SECRET");
        }
    }
    if (settings.controlToken.empty()) {
        settings.controlToken = randomToken();
    }
    return settings;
}

} // namespace orvi::devserver
