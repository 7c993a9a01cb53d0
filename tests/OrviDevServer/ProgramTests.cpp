#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviCore/Json/Json.h"
#include "tests/Support/RawClient.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

// Only catches a program that hangs. Each wait ends as soon as the program prints or ends, so a
// healthy run never waits for it; under the sanitizers on a loaded machine the start alone takes
// many seconds of wall time (the leak checker's full unwinding of every allocation).
constexpr int hangMillis = 300000;

struct Run {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// The program's start line, once it listens; none when it ended first.
std::optional<json::Value> startLine(QProcess& program) {
    // Until the whole line is there; a program that ends first ends the wait.
    while (!program.canReadLine() && program.waitForReadyRead(hangMillis)) {
    }
    if (!program.canReadLine()) {
        return std::nullopt;
    }
    auto line = json::parse(program.readLine().trimmed().toStdString());
    return line && line->is_object() ? std::optional(std::move(*line)) : std::nullopt;
}

Run runProgram(const QStringList& arguments) {
    QProcess program;
    program.start(ORVI_DEVSERVER_PROGRAM, arguments);
    EXPECT_TRUE(program.waitForFinished(hangMillis)) << arguments.join(' ').toStdString();
    return {program.exitCode(), program.readAllStandardOutput().toStdString(),
            program.readAllStandardError().toStdString()};
}

TEST(Program, PrintsOneStartLineOnAFreePort) {
    QTemporaryDir data;
    QProcess program;
    program.start(ORVI_DEVSERVER_PROGRAM, {"--port", "0", "--data", data.path()});
    const auto start = startLine(program);
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(start) << program.readAllStandardError().toStdString();
    const std::string base = start->value("apiBase", "");
    EXPECT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
    EXPECT_FALSE(base.ends_with(":8787/"));
    EXPECT_GE(start->value("controlToken", "").size(), 32u);
    const std::string storage = start->value("storageBase", "");
    EXPECT_TRUE(storage.starts_with("https://127.0.0.1:")) << storage;
    EXPECT_FALSE(storage.ends_with(":8788/"));
    EXPECT_TRUE(std::filesystem::exists(data.path().toStdString() + "/orvi-devserver.sqlite"));
    // The CA's key is the owner's alone; the CA file is what the app is given to trust.
    EXPECT_EQ(start->value("caFile", ""), data.path().toStdString() + "/ca.pem");
    const auto key = std::filesystem::status(data.path().toStdString() + "/ca-key.pem").permissions();
    EXPECT_EQ(key & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Program, LeavesADatabaseOfANewerServerAlone) {
    QTemporaryDir data;
    {
        auto database = SQLiteConnection::open(data.path().toStdString() + "/orvi-devserver.sqlite",
                                               SQLiteConnection::Access::readWriteCreate);
        ASSERT_TRUE(database && database->execute("PRAGMA user_version = 999"));
    }
    const auto run = runProgram({"--port", "0", "--data", data.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("newer server"), std::string::npos) << run.errors;
}

TEST(Program, RefusesToStartWhereItWouldBeUnsafeOrCannotListen) {
    QTemporaryDir data;
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* reason;
    };
    for (const auto& [arguments, exitCode, reason] : std::vector<Case>{
             {{"--host", "0.0.0.0"}, 2, "loopback"},
             {{"--host", "192.168.1.2"}, 2, "loopback"},
             {{"--project", "orvi-production"}, 2, "demo-"},
             {{"--identity-emulator", "10.0.0.1:9099"}, 2, "loopback"},
             {{"--port", "eighty"}, 2, "port"},
             {{"--port"}, 2, "needs a value"},
             {{"--colour", "blue"}, 2, "unknown option"},
             {{"--turn-url", "stun:127.0.0.1:3478"}, 2, "turn:"},
             {{"--turn-url", "turn:127.0.0.1:3478"}, 2, "ORVI_TURN_SECRET"},
             {{"--port", QString::number(taken.serverPort())}, 1, "cannot listen"},
         }) {
        const auto run = runProgram(QStringList{"--data", data.path()} + arguments);
        EXPECT_EQ(run.exitCode, exitCode) << arguments.join(' ').toStdString();
        EXPECT_NE(run.errors.find(reason), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
}

// Silent connections take descriptors too: past the process's limit it could accept nobody.
TEST(Program, AnswersWhileSilentConnectionsPressOnItsDescriptorLimit) {
    QTemporaryDir data;
    QProcess program;
    program.start("prlimit",
                  {"--nofile=128:128", ORVI_DEVSERVER_PROGRAM, "--port", "0", "--data", data.path()});
    const auto start = startLine(program);
    ASSERT_TRUE(start) << program.readAllStandardError().toStdString();
    const auto port = static_cast<quint16>(QUrl(QString::fromStdString(start->value("apiBase", ""))).port());
    const std::string request =
        "GET /api/v1/drawing/versions HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    std::vector<std::unique_ptr<testing::RawClient>> silent;
    for (int round = 0; round < 13; ++round) {
        for (int index = 0; index < 16; ++index) {
            silent.push_back(std::make_unique<testing::RawClient>(port));
        }
        testing::RawClient client(port);
        client.write(request);
        ASSERT_TRUE(client.waitForAnswers(1)) << "round " << round;
        EXPECT_TRUE(client.received.starts_with("HTTP/1.1 200")) << client.received;
    }
    program.kill();
    program.waitForFinished();
}

} // namespace
} // namespace orvi::devserver
