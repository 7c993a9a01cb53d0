#include "Orvi/API/APIError.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

TEST(DevServer, AnswersTwoRequestsOnOneKeptConnection) {
    TestDevServer server;
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.server().port()) + "\r\n";
    const auto received =
        server.exchangeRaw("GET /api/v1/nothing HTTP/1.1\r\n" + host + "\r\n" +
                           "GET /api/v1/me HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    const auto second = received.find("HTTP/1.1 401");
    EXPECT_TRUE(received.starts_with("HTTP/1.1 404 Not Found\r\n")) << received;
    EXPECT_NE(second, std::string::npos) << received;
    EXPECT_NE(received.find("Connection: close", second), std::string::npos);
}

TEST(DevServer, ClosesAConnectionThatDoesNotSpeakHTTP) {
    TestDevServer server;
    using namespace std::string_literals;
    EXPECT_EQ(server.exchangeRaw("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03 not a request at all"s), "");
}

TEST(DevServer, RefusesWithBodiesTheClientReads) {
    TestDevServer server;
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.server().port()) + "\r\n";
    struct Case {
        std::string method;
        std::string path;
        int status;
        std::string code;
    };
    for (const auto& [method, path, status, code] : std::vector<Case>{
             {"GET", "api/v1/nothing", 404, "NOT_FOUND"},
             {"GET", "nothing", 404, "NOT_FOUND"},
             {"GET", "api/v1/users/NOT-A-UUID/profile", 404, "NOT_FOUND"},
             {"GET", "api/v1/users/0F8FAD5B-D9CB-469F-A165-70867728950E/profile", 404, "NOT_FOUND"},
             {"DELETE", "api/v1/devices", 405, "METHOD_NOT_ALLOWED"},
             {"GET", "api/v1/me", 401, "UNAUTHENTICATED"},
         }) {
        const auto answer = server.send(method, path);
        EXPECT_EQ(answer.status, status) << path;
        EXPECT_EQ(api::errorCode(answer.body), code) << path;
        EXPECT_LE(answer.body.size(), 4096u);
        EXPECT_EQ(answer.headers.count("access-control-allow-origin"), 0u);
    }
    const auto chunked = server.exchangeRaw("POST /api/v1/analytics/daily HTTP/1.1\r\n" + host +
                                            "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n");
    EXPECT_TRUE(chunked.starts_with("HTTP/1.1 411")) << chunked;
    const auto large = server.exchangeRaw("POST /api/v1/analytics/daily HTTP/1.1\r\n" + host +
                                          "Content-Length: 9000000\r\n\r\n");
    EXPECT_TRUE(large.starts_with("HTTP/1.1 413")) << large;
    EXPECT_NE(large.find("PAYLOAD_TOO_LARGE"), std::string::npos);
    // A body far larger than what is read at a time still arrives whole.
    const auto bigBody = server.exchangeRaw("PATCH /api/v1/me HTTP/1.1\r\n" + host +
                                            "Connection: close\r\nContent-Length: 2097152\r\n\r\n" +
                                            std::string(2'097'152, 'x'));
    EXPECT_TRUE(bigBody.starts_with("HTTP/1.1 401")) << bigBody.substr(0, 100);
    const auto longHead = server.exchangeRaw("GET /api/v1/me HTTP/1.1\r\n" + host +
                                             "X-Long: " + std::string(20'000, 'x') + "\r\n\r\n");
    EXPECT_TRUE(longHead.starts_with("HTTP/1.1 431")) << longHead.substr(0, 100);
}

TEST(DevServer, AnswersAForeignHostWithMisdirected) {
    TestDevServer server;
    for (const std::string host : {"rebound.example", "127.0.0.1:1", "localhost.evil:8787"}) {
        const auto answer = server.send("GET", "api/v1/me", std::nullopt, {{"Host", host}});
        EXPECT_EQ(answer.status, 421) << host;
        EXPECT_EQ(answer.code(), "MISDIRECTED_REQUEST");
    }
    EXPECT_EQ(server
                  .send("GET", "api/v1/me", std::nullopt,
                        {{"Host", "localhost:" + std::to_string(server.server().port())}})
                  .status,
              401);
}

TEST(DevServer, KeepsItsDataToItsOwner) {
    namespace fs = std::filesystem;
    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "a folder and database an earlier run left open" : "a new folder");
        fs::path folder;
        TestDevServer server(std::nullopt, [&](ServerSettings& settings) {
            folder = settings.dataFolder / "data";
            if (leftOpen) {
                fs::create_directories(folder);
                fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
                std::ofstream(folder / "orvi-devserver.sqlite").flush();
                fs::permissions(folder / "orvi-devserver.sqlite",
                                fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
            }
            settings.dataFolder = folder;
        });
        server.enroll("alice");
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        for (const char* file :
             {"orvi-devserver.sqlite", "orvi-devserver.sqlite-wal", "orvi-devserver.sqlite-shm"}) {
            ASSERT_TRUE(fs::exists(folder / file)) << file;
            EXPECT_EQ(fs::status(folder / file).permissions(), fs::perms::owner_read | fs::perms::owner_write)
                << file;
        }
    }
}

} // namespace
} // namespace orvi::devserver
