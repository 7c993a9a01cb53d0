#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/ForegroundRefresh.h"
#include "tests/Orvi/Services/ServicesTesting.h"

#include <QCoreApplication>
#include <QTest>

namespace orvi::testing {
namespace {

SessionState enrolled(const std::string& account) {
    return SessionState::Enrolled{EntityID<AccountKind>(account)};
}

class ForegroundRefreshTest : public ServicesTest {
  protected:
    ForegroundRefreshTest() {
        // The reads' session is the coordinator's: an answer that comes after a change stays out.
        generation = [this] { return static_cast<uint64_t>(coordinator.generation()); };
        coordinator.startSessionWatch();
        QCoreApplication::sendPostedEvents();
    }

    void publish(const SessionState& state) {
        source->publish(state);
        QCoreApplication::sendPostedEvents();
    }
    // Counts the own-profile reads, holding them when asked, until the rule is released.
    std::string watchProfileReads(bool holding) {
        return server.addFault(std::string(R"({"method":"GET","path":"/api/v1/me","count":100,"action":")") +
                               (holding ? "HOLD" : "DELAY") + R"(","delayMilliseconds":1})");
    }
    size_t hits(const std::string& rule) {
        return server.control("GET", "faults/" + rule).as<devserver::FaultRuleDTO>().hits.size();
    }
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !refresh->isRefreshing(); }, 10000));
    }

    std::shared_ptr<FixtureSessionSource> source =
        std::make_shared<FixtureSessionSource>(SessionState::Unknown{});
    AppCoordinator coordinator{source};
    std::shared_ptr<ConversationRepository> conversations =
        std::make_shared<ConversationRepository>(context());
    std::shared_ptr<ForegroundRefresh> refresh = std::make_shared<ForegroundRefresh>(
        coordinator, ProfileRepository(context()), conversations, SocialRepository(context()));
};

TEST_F(ForegroundRefreshTest, OnlyAnEnrolledSessionRefreshesAndOnlyOnceAtATime) {
    const auto reads = watchProfileReads(false);
    refresh->appDidBecomeActive();
    publish(SessionState::SignedOut{});
    refresh->appDidBecomeActive();
    EXPECT_FALSE(refresh->isRefreshing());

    publish(enrolled("alice"));
    refresh->appDidBecomeActive();
    refresh->appDidBecomeActive();
    EXPECT_TRUE(refresh->isRefreshing());
    settle();
    EXPECT_EQ(hits(reads), 1u);
    EXPECT_TRUE(await(storage->cachedProfile()).value_or(std::nullopt));
    EXPECT_EQ(await(conversations->cachedConversations()).size(), 1u);
    EXPECT_EQ(await(storage->cachedRelationships())->size(), 1u);

    refresh->appDidBecomeActive();
    settle();
    EXPECT_EQ(hits(reads), 2u) << "a finished refresh makes way for the next";
}

TEST_F(ForegroundRefreshTest, AFailingDeviceRecordLeavesTheOtherThreeWritten) {
    server.addFault(R"({"method":"PATCH","path":"/api/v1/devices/me","action":"STATUS","status":500})");
    publish(enrolled("alice"));
    refresh->appDidBecomeActive();
    settle();
    EXPECT_TRUE(await(storage->cachedProfile()).value_or(std::nullopt));
    EXPECT_EQ(await(conversations->cachedConversations()).size(), 1u);
    EXPECT_EQ(await(storage->cachedRelationships())->size(), 1u);
}

TEST_F(ForegroundRefreshTest, ANewSessionStartsItsOwnRefreshWhileTheOldOneIsStillOut) {
    const auto reads = watchProfileReads(true);
    publish(enrolled("alice"));
    refresh->appDidBecomeActive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hits(reads) == 1; }, 10000));

    publish(enrolled("another"));
    refresh->appDidBecomeActive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hits(reads) == 2; }, 10000));
    EXPECT_EQ(server.control("POST", "faults/" + reads + "/release").status / 100, 2);
    settle();
}

TEST_F(ForegroundRefreshTest, ARefreshOutlivesItsSessionUntilItsReadsEndAndWritesNoneOfTheirLateAnswers) {
    const auto reads = watchProfileReads(true);
    publish(enrolled("alice"));
    refresh->appDidBecomeActive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hits(reads) == 1; }, 10000));
    publish(SessionState::SignedOut{});
    EXPECT_TRUE(refresh->isRefreshing()) << "its profile read is still out";
    EXPECT_EQ(server.control("POST", "faults/" + reads + "/release").status / 100, 2);
    settle();
    EXPECT_FALSE(await(storage->cachedProfile()).value_or(std::nullopt).has_value());
}

// What the refresh started ends before the refresh has gone, its writes into the store included, so
// the store may go right after it.
TEST_F(ForegroundRefreshTest, ARefreshThatGoesEndsItsReadsAndTheirWritesFirst) {
    const auto reads = watchProfileReads(false);
    publish(enrolled("alice"));
    refresh->appDidBecomeActive();
    ASSERT_TRUE(refresh->isRefreshing());
    refresh.reset();
    EXPECT_EQ(hits(reads), 1u);
    EXPECT_TRUE(await(storage->cachedProfile()).value_or(std::nullopt).has_value());
    EXPECT_EQ(await(conversations->cachedConversations()).size(), 1u);
    conversations.reset();
    storage.reset();
    // Nothing of the refresh is left to resume into the freed store.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
}

} // namespace
} // namespace orvi::testing
