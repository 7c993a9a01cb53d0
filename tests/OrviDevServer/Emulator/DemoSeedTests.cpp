#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "tests/Support/IdentityEmulator.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::IdentityEmulator;

std::pair<int, std::string> seed(const QString& data, const std::string& emulator) {
    QProcess program;
    program.start(ORVI_DEVSERVER_PROGRAM,
                  {"seed", "--data", data, "--identity-emulator", QString::fromStdString(emulator)});
    program.waitForFinished(30'000);
    return {program.exitCode(), program.readAllStandardOutput().toStdString()};
}

int64_t count(SQLiteConnection& database, const std::string& sql) {
    return database.integer(sql).value_or(std::nullopt).value_or(-1);
}

TEST(DemoSeed, MakesTwoVerifiedFriendsOnceAndAgainChangesNothing) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    QTemporaryDir data;
    const auto [firstStatus, first] = seed(data.path(), *emulator->settings().emulatorHost);
    ASSERT_EQ(firstStatus, 0) << first;
    EXPECT_NE(first.find("alice@demo.orvi.test"), std::string::npos) << first;
    EXPECT_NE(first.find("bob@demo.orvi.test"), std::string::npos);
    const auto [secondStatus, second] = seed(data.path(), *emulator->settings().emulatorHost);
    ASSERT_EQ(secondStatus, 0);
    EXPECT_EQ(second.find("password"), std::string::npos) << second;

    auto database = SQLiteConnection::open(data.path().toStdString() + "/orvi-devserver.sqlite",
                                           SQLiteConnection::Access::readOnly);
    ASSERT_TRUE(database);
    EXPECT_EQ(count(*database, "SELECT count(*) FROM users"), 2);
    EXPECT_EQ(count(*database, "SELECT count(*) FROM relationships WHERE type = 'FRIEND'"), 1);
    EXPECT_EQ(count(*database, "SELECT count(*) FROM conversations WHERE type = 'DIRECT'"), 1);
    EXPECT_EQ(count(*database, "SELECT count(*) FROM conversation_members m JOIN conversations c USING "
                               "(conversation_id) WHERE c.type = 'GROUP' AND m.role = 'OWNER'"),
              1);
    EXPECT_EQ(count(*database, "SELECT count(*) FROM conversation_members"), 4);
}

TEST(DemoSeed, RefusesWithoutAnEmulator) {
    QTemporaryDir data;
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove("FIREBASE_AUTH_EMULATOR_HOST");
    program.setProcessEnvironment(environment);
    program.start(ORVI_DEVSERVER_PROGRAM, {"seed", "--data", data.path()});
    program.waitForFinished(10'000);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_NE(program.readAllStandardError().indexOf("identity emulator"), -1);
}

} // namespace
} // namespace orvi::devserver
