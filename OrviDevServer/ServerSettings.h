#pragma once

#include "OrviDevServer/HTTP/ConnectionLimits.h"

#include <QHostAddress>
#include <QStringList>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace orvi::devserver {

// How one run of the server is set up, from its command line.
struct ServerSettings {
    static constexpr quint16 defaultPort = 8787;
    static constexpr quint16 defaultStoragePort = 8788;

    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = defaultPort; // 0 takes a free port
    quint16 storagePort = defaultStoragePort;
    std::filesystem::path dataFolder;
    std::string projectId = "demo-orvi";
    // The identity emulator's "host:port", which sends the verification mails; none sends none.
    std::optional<std::string> identityEmulator;
    // Where the drawing packs are read from: the ideas files "ideas-<language>.json".
    std::filesystem::path resourcesFolder = defaultResourcesFolder();
    // The host of the invitation links the server hands out.
    std::string inviteHost = "staging.orvi.test";
    // What the control endpoints require in X-Orvi-Control; a random one unless given.
    std::string controlToken;
    // A TURN server ("turn:" or "turns:" address) that checks time-limited credentials made with
    // its shared secret; none leaves the ICE lists empty.
    std::optional<std::string> turnURL;
    std::string turnSecret;
    // What each of the two ports keeps to: timeouts, open connections and buffered input.
    ConnectionLimits connections;

    // Options: --host, --port, --storage-port, --data, --project, --identity-emulator (else the environment's
    // FIREBASE_AUTH_EMULATOR_HOST), --invite-host, --resources, --control-token, --turn-url (its secret
    // from the environment's ORVI_TURN_SECRET, kept off the command line). The data folder defaults to
    // $XDG_DATA_HOME/orvi-devserver. A host off loopback, a project that is not a "demo-" one, a TURN
    // address without its secret, or an unreadable option is refused with its reason.
    static std::expected<ServerSettings, std::string> parse(const QStringList& arguments);

    // The checkout's Resources folder, which the build names.
    static std::filesystem::path defaultResourcesFolder();
};

} // namespace orvi::devserver
