#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/API/StorageTransport.h"
#include "OrviDevServer/DevServer.h"
#include "tests/Support/TestRoomSocket.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvi::testing {

// What an identity token may get wrong, for the tests of the server's checks.
struct TokenShape {
    std::string algorithm = "none";
    std::string project = "demo-orvi";
    int64_t expiresIn = 3600; // seconds from now
    int64_t issuedAgo = 10;   // seconds before now
    bool emailVerified = true;
    std::string provider = "password";
    std::optional<std::string> name;
};

// A fresh development server in this process, on a free loopback port over an empty database
// folder, with what a test needs to talk to it: identity tokens shaped like the emulator's, plain
// requests, enrolled devices and the control.
class TestDevServer {
  public:
    static constexpr char projectId[] = "demo-orvi";

    struct Answer {
        int status = 0;
        std::string body;
        std::map<std::string, std::string> headers; // names in lower case
        // The connection closed before the whole answer arrived.
        bool cut = false;
        // The error code of a refusal's body.
        std::optional<std::string> code() const;
        // The body read as `T`, failing the test unless the answer has `status` and its body reads.
        template <class T> T as(int expectedStatus = 200) const {
            EXPECT_EQ(status, expectedStatus) << body;
            auto read = api::decode<T>(body);
            EXPECT_TRUE(read.has_value()) << body;
            return read.value_or(T{});
        }
    };
    // An enrolled device of an account, and what signs its requests.
    struct Device {
        std::string subject;
        std::string token;
        std::string userId;
        std::string deviceId;
    };

    // `adjust` changes the settings of the server before it starts.
    explicit TestDevServer(std::optional<std::string> identityEmulator = std::nullopt,
                           const std::function<void(devserver::ServerSettings&)>& adjust = {});

    devserver::DevServer& server() { return *server_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    static std::string identityToken(const std::string& subject, const TokenShape& shape = TokenShape());
    // The standard Base64 of a new P-256 public key, as an installation sends it.
    static std::string identityPublicKey();
    // A PNG of that pixel size, padded after its end to `size` bytes when that is longer.
    static QByteArray png(int width, int height, qsizetype size = 0);

    // One request with its header fields; `body` is sent as JSON when present.
    Answer send(const std::string& method, const std::string& path,
                const std::optional<std::string>& body = std::nullopt,
                const std::map<std::string, std::string>& headers = {});
    // A request of `device`, with its token and device header.
    Answer sendAs(const Device& device, const std::string& method, const std::string& path,
                  const std::optional<std::string>& body = std::nullopt);
    // Writes `bytes` on a new connection and returns all the server sends until it closes it.
    std::string exchangeRaw(const std::string& bytes);
    Answer control(const std::string& method, const std::string& path,
                   const std::optional<std::string>& body = std::nullopt);
    // Adds a fault rule, given as the control's JSON; the rule's id.
    std::string addFault(const std::string& rule);
    // The app's own client of this server, signed in as `device`.
    std::unique_ptr<APIClient> client(const Device& device) const;
    // `device`'s socket into the room of the live session, opened with the request the app's own client
    // prepares; the test fails when the server does not let it in.
    std::unique_ptr<TestRoomSocket> enterRoom(const Device& device, const std::string& sessionId) const;
    // The app's storage transport, trusting the server's development CA.
    std::unique_ptr<StorageTransport> storage() const;
    // The same for a server in another process, from its API address, invitation host and CA file.
    static std::unique_ptr<APIClient> clientOf(const std::string& apiBase, const std::string& inviteHost,
                                               const Device& device);
    static std::unique_ptr<StorageTransport> storageOf(const std::filesystem::path& authorityFile,
                                                       const QString& transfersFolder);
    // Connects two enrolled people through an invitation link; their direct conversation.
    std::string befriend(const Device& inviter, const Device& invitee);
    // Signs `subject` up (or in) and enrols a new installation for it, with a fresh identity key unless
    // one is given (the Base64 of its DER public key); fails the test otherwise.
    Device enroll(const std::string& subject, const std::optional<std::string>& displayName = std::nullopt,
                  const std::optional<std::string>& identityKey = std::nullopt);

  private:
    QTemporaryDir folder_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<devserver::DevServer> server_;
};

} // namespace orvi::testing
