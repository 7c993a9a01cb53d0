#include "tests/OrviLive/WebRTC/TestTurnServer.h"

#include "OrviCore/Json/Base64.h"
#include "OrviCore/Support/SecureRandom.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port of 127.0.0.1 that is free for both TCP and UDP right now.
int freePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int tcp = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        const int udp = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in same = loopback(port);
        const bool udpFree =
            port != 0 && bind(udp, reinterpret_cast<const sockaddr*>(&same), sizeof same) == 0;
        close(udp);
        close(tcp);
        if (udpFree) {
            return port;
        }
    }
    return 0;
}

bool accepts(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

std::string randomHex(size_t bytes) {
    std::vector<std::byte> random(bytes);
    orvi::SecureRandom::fill(random);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::byte byte : random) {
        hex += digits[std::to_integer<unsigned>(byte) >> 4];
        hex += digits[std::to_integer<unsigned>(byte) & 0xF];
    }
    return hex;
}

} // namespace

TestTurnServer::TestTurnServer() : secret_(randomHex(16)), port_(freePort()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvi-turn-XXXXXX").string();
    if (port_ == 0 || mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    folder_ = pattern;
    std::vector<std::string> arguments{"turnserver",
                                       "-n",
                                       "--listening-ip=127.0.0.1",
                                       "--relay-ip=127.0.0.1",
                                       "--listening-port=" + std::to_string(port_),
                                       "--use-auth-secret",
                                       "--static-auth-secret=" + secret_,
                                       "--realm=orvi.test",
                                       "--no-tls",
                                       "--no-dtls",
                                       "--no-cli",
                                       "--allow-loopback-peers",
                                       "--userdb=" + folder_ + "/turndb",
                                       "--pidfile=" + folder_ + "/turnserver.pid",
                                       "--log-file=" + folder_ + "/turnserver.log",
                                       "--relay-threads=1",
                                       "--no-stdout-log"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && !ready_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ready_ = accepts(port_);
    }
}

TestTurnServer::~TestTurnServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string TestTurnServer::url() const {
    return "turn:127.0.0.1:" + std::to_string(port_) + "?transport=udp";
}

orvi::LiveIceServer TestTurnServer::server(bool validCredential) const {
    // The usual time-limited form: "<expiry>:<name>", and the Base64 of its HMAC-SHA1 under the secret.
    const auto expiry = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch() + std::chrono::hours(1))
                            .count();
    const std::string username = std::to_string(expiry) + ":orvi-test";
    const std::string key = validCredential ? secret_ : randomHex(16);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(username.data()), username.size(), digest, &length);
    return {.urls = {url()},
            .username = username,
            .credential = orvi::base64::encode(std::vector<uint8_t>(digest, digest + length))};
}
