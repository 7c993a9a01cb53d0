#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Services/DailyUsageStatistics.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

namespace orvi {
namespace {

using namespace std::chrono_literals;

// The statistics over a file and settings of the test's own, a clock the test moves and a transport
// that notes what reaches it and answers as told.
struct UsageTest : ::testing::Test {
    QTemporaryDir folder;
    std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "usage-pending.json";
    Preferences preferences{
        std::make_shared<SettingsFile>(folder.filePath("preferences.json").toStdString())};
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(12, 0));
    std::vector<std::string> sent;
    int erases = 0;
    std::map<std::string, APIError> refusals; // by day
    std::optional<APIError> eraseRefusal;
    std::function<void()> duringSend;
    bool sendsWait = false; // until the sender's token is cancelled
    std::unique_ptr<DailyUsageStatistics> usage;

    void start(bool withTransport = true) {
        std::optional<DailyUsageStatistics::Transport> transport;
        if (withTransport) {
            transport = DailyUsageStatistics::Transport{
                [this](api::DailyAnalyticsDTO day,
                       CancellationToken cancellation) -> QCoro::Task<std::expected<void, APIError>> {
                    sent.push_back(day.day);
                    if (duringSend) {
                        std::exchange(duringSend, {})();
                    }
                    if (sendsWait) {
                        // Only a send whose owner's token is not handed to it sees its end.
                        co_await cancellableSleep(10s, cancellation);
                        if (cancellation.isCancelled()) {
                            co_return std::unexpected(APIError::cancelled());
                        }
                    }
                    const auto refused = refusals.find(day.day);
                    if (refused != refusals.end()) {
                        co_return std::unexpected(APIError(refused->second));
                    }
                    co_return std::expected<void, APIError>{};
                },
                [this](CancellationToken) -> QCoro::Task<std::expected<void, APIError>> {
                    ++erases;
                    if (eraseRefusal) {
                        co_return std::unexpected(APIError(*eraseRefusal));
                    }
                    co_return std::expected<void, APIError>{};
                }};
        }
        usage = std::make_unique<DailyUsageStatistics>(
            preferences, file, std::move(transport), "1.0", "12", [this] { return now; }, 20ms);
    }
    void share() { ASSERT_TRUE(preferences.set("usage_sharing", true)); }
    std::string fileText() const {
        std::ifstream input(file);
        std::stringstream text;
        text << input.rdbuf();
        return text.str();
    }
    void writeDays(const std::vector<std::string>& keys) {
        json::Value list = json::Value::array();
        for (const std::string& key : keys) {
            UsageDay day(key);
            day.count("undo", 1);
            list.push_back(day.toJson());
        }
        std::ofstream(file) << json::dump(list).value();
    }
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !usage->sending(); }, 2000));
    }
};

TEST_F(UsageTest, WithSharingOffNothingIsRecordedOrWrittenAndAnUnsharedSessionIsNotCounted) {
    writeDays({"2026-12-10"});
    start();
    EXPECT_FALSE(std::filesystem::exists(file)) << "the file of an earlier sharing run is removed";
    usage->increment("undo", 1);
    usage->gauge("last_note_created_at", 5);
    usage->record(UsageHistogram::brushSize, 12);
    usage->appDidBecomeActive();
    now = now.addSecs(60);
    usage->appDidEnterBackground();
    QTest::qWait(40);
    EXPECT_TRUE(usage->days().empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(sent.empty());

    usage->shareUsage();
    usage->appDidEnterBackground(); // the session was already ended
    EXPECT_TRUE(usage->days().empty());
}

TEST_F(UsageTest, ABurstOfChangesIsOneDelayedWriteAndASessionCountsItsSeconds) {
    share();
    start();
    usage->increment("undo", 1);
    usage->increment("undo", 2);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(file); }, 2000));
    EXPECT_NE(fileText().find(R"("undo":3)"), std::string::npos) << fileText();

    usage->appDidBecomeActive();
    now = now.addSecs(95);
    usage->appDidEnterBackground();
    const UsageDay& today = usage->days().at("2026-12-16");
    EXPECT_EQ(today.counters.at("sessions"), 1);
    EXPECT_EQ(today.counters.at("app_seconds"), 95);
    const auto& bins = today.histograms.at("session_seconds");
    EXPECT_EQ(bins.at(usageHistogram::binOf(UsageHistogram::sessionSeconds, 95)), 1);
    usage->appDidEnterBackground();
    EXPECT_EQ(usage->days().at("2026-12-16").counters.at("sessions"), 1);

    // A clock set back counts the session with no seconds.
    usage->appDidBecomeActive();
    now = now.addSecs(-30);
    usage->appDidEnterBackground();
    EXPECT_EQ(usage->days().at("2026-12-16").counters.at("sessions"), 2);
    EXPECT_EQ(usage->days().at("2026-12-16").counters.at("app_seconds"), 95);
}

TEST_F(UsageTest, AnActivationSendsTheFinishedDaysOfTheLastWeekOnceADayOldestFirst) {
    share();
    writeDays({"2026-12-07", "2026-12-09", "2026-12-12", "2026-12-15", "2026-12-16", "2026-12-18"});
    refusals.emplace("2026-12-12", APIError::service(413));
    start();
    usage->appDidBecomeActive();
    settle();
    EXPECT_EQ(sent, (std::vector<std::string>{"2026-12-09", "2026-12-12", "2026-12-15"}));
    EXPECT_EQ(preferences.string("usage_last_attempt", ""), "2026-12-16");
    std::vector<std::string> kept;
    for (const auto& [key, day] : usage->days()) {
        kept.push_back(key);
    }
    // Too old, refused as too large or sent: gone; today and a day ahead of the clock stay.
    EXPECT_EQ(kept, (std::vector<std::string>{"2026-12-16", "2026-12-18"}));

    usage->increment("redo", 1);
    now = now.addDays(1);
    refusals.emplace("2026-12-16", APIError::offline());
    usage->appDidBecomeActive();
    settle();
    EXPECT_EQ(sent.back(), "2026-12-16");
    EXPECT_TRUE(usage->days().contains("2026-12-16")) << "an offline send keeps its day";
    const size_t attempts = sent.size();
    usage->appDidBecomeActive();
    settle();
    EXPECT_EQ(sent.size(), attempts) << "one attempt a day, even a failed one";
}

TEST_F(UsageTest, SwitchingSharingOffForgetsEverythingAndOwesAnEraseUntilItSucceeds) {
    share();
    writeDays({"2026-12-15"});
    start();
    eraseRefusal = APIError::offline();
    usage->setShared(false);
    settle();
    EXPECT_EQ(erases, 1);
    EXPECT_TRUE(usage->days().empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(preferences.boolean("usage_erase_owed", false));

    usage->appDidBecomeActive();
    settle();
    EXPECT_EQ(erases, 2) << "the owed erase is asked for again at the next activation";
    eraseRefusal.reset();
    usage->appDidBecomeActive();
    settle();
    EXPECT_EQ(erases, 3);
    EXPECT_FALSE(preferences.boolean("usage_erase_owed", false));

    // Switching on again before an erase succeeded clears the debt.
    eraseRefusal = APIError::offline();
    usage->setShared(true);
    usage->setShared(false);
    settle();
    usage->setShared(true);
    const int before = erases;
    usage->appDidBecomeActive();
    settle();
    EXPECT_EQ(erases, before);
    EXPECT_TRUE(sent.empty());
}

TEST_F(UsageTest, SwitchingSharingOffDuringTheUploadSendsNoFurtherDayAndErasesWhenItEnds) {
    share();
    writeDays({"2026-12-13", "2026-12-14", "2026-12-15"});
    start();
    duringSend = [this] { usage->setShared(false); };
    usage->appDidBecomeActive();
    settle();
    EXPECT_EQ(sent, (std::vector<std::string>{"2026-12-13"}));
    EXPECT_EQ(erases, 1);
    EXPECT_FALSE(preferences.boolean("usage_erase_owed", false));
    EXPECT_TRUE(usage->days().empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A send still under way when the statistics go ends at once, cancelled: its day and the later ones
// are kept for the next run, and nothing more is sent.
TEST_F(UsageTest, ASendUnderWayWhenTheStatisticsGoEndsAtOnceAndKeepsItsDay) {
    share();
    writeDays({"2026-12-14", "2026-12-15"});
    sendsWait = true;
    start();
    usage->appDidBecomeActive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }, 2000));
    usage.reset();
    EXPECT_EQ(sent, (std::vector<std::string>{"2026-12-14"}));
    EXPECT_NE(fileText().find("2026-12-14"), std::string::npos) << fileText();
    EXPECT_NE(fileText().find("2026-12-15"), std::string::npos) << fileText();
}

TEST_F(UsageTest, ADayFileReadsWholeOrNotAtAll) {
    share();
    std::ofstream(file) << R"([{"day":"2026-12-15","counters":{"undo":1},"gauges":{},"histograms":{}},)"
                           R"({"day":"2026-12-15","counters":{"undo":7},"gauges":{},"histograms":{}}])";
    start();
    EXPECT_EQ(usage->days().at("2026-12-15").counters.at("undo"), 7);

    std::ofstream(file) << R"([{"day":"2026-12-15","counters":{"undo":1},"gauges":{}}])";
    start();
    EXPECT_TRUE(usage->days().empty());
    std::ofstream(file) << "not json";
    start();
    EXPECT_TRUE(usage->days().empty());
}

} // namespace
} // namespace orvi
