#include "Orvi/Live/LiveInviteJoinModel.h"
#include "Orvi/Live/LiveInviteJoinScreen.h"
#include "tests/Orvi/Live/ScriptedJoining.h"

#include <QApplication>
#include <QCoroTask>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using namespace orvi;
using ::testing::ElementsAre;
using State = LiveInviteJoinModel::State;

namespace {

using orvi::testing::ScriptedJoining;
constexpr auto noteId = ScriptedJoining::noteId;

struct Join : ::testing::Test {
    std::shared_ptr<ScriptedJoining> work = std::make_shared<ScriptedJoining>();
    LiveInviteJoinModel model{"invite-1", work};

    void join() { QCoro::waitFor(model.start()); }
};

TEST_F(Join, APreparedAnswerOpensTheNoteWithoutARequest) {
    work->prepared = LiveInviteBootstrap{.conversationId = "c", .noteId = noteId};
    join();
    join(); // a second start fetches nothing
    EXPECT_THAT(work->steps, ElementsAre("prepared", "forget invite-1"));
    EXPECT_EQ(model.state(), (State{State::Ready{"c", noteId}}));
}

TEST_F(Join, TheBootstrapIsAnsweredWithTheIceServersOrWithoutThemWhenTheyFail) {
    join();
    EXPECT_THAT(work->steps, ElementsAre("prepared", "ice", "bootstrap", "answer", "forget invite-1"));
    EXPECT_EQ(work->answeredWith, std::optional(work->ice));
    EXPECT_EQ(model.state(), (State{State::Ready{"c", noteId}}));

    auto failingIce = std::make_shared<ScriptedJoining>();
    failingIce->ice.reset();
    LiveInviteJoinModel second("invite-2", failingIce);
    QCoro::waitFor(second.start());
    ASSERT_TRUE(failingIce->answeredWith);
    EXPECT_FALSE(*failingIce->answeredWith);
    EXPECT_TRUE(second.state().as<State::Ready>());
}

TEST_F(Join, AFailedBootstrapSaysWhetherTheSessionEndedAndForgetsTheInvitation) {
    const std::vector<std::pair<LiveSignalingError, std::string>> cases = {
        {{LiveSignalingError::NotFound{}}, "live_join_ended"},
        {{LiveSignalingError::Service{404, std::nullopt}}, "live_join_ended"},
        {{LiveSignalingError::Service{410, "GONE"}}, "live_join_ended"},
        {{LiveSignalingError::Service{500, std::nullopt}}, "live_join_failed"},
        {{LiveSignalingError::Offline{}}, "live_join_failed"},
        {{LiveSignalingError::SignedOut{}}, "live_join_failed"},
        {{LiveSignalingError::Other{}}, "live_join_failed"},
    };
    for (const auto& [failure, key] : cases) {
        auto failing = std::make_shared<ScriptedJoining>();
        failing->fetched = std::unexpected(failure);
        LiveInviteJoinModel joining("invite-3", failing);
        QCoro::waitFor(joining.start());
        EXPECT_EQ(joining.state(), (State{State::Unavailable{key}})) << key;
        EXPECT_THAT(failing->steps, ElementsAre("prepared", "ice", "bootstrap", "forget invite-3"));
    }
}

// A note that cannot be opened would leave a spinner with no way back.
TEST_F(Join, ANoteThatIsNotCanonicalFailsTheJoin) {
    work->fetched = LiveInviteBootstrap{.conversationId = "c", .noteId = "../x"};
    join();
    EXPECT_EQ(model.state(), (State{State::Unavailable{"live_join_failed"}}));
}

TEST(LiveInviteJoinScreen, OpensTheReadyNoteOrOffersTheWayBack) {
    auto work = std::make_shared<ScriptedJoining>();
    std::vector<std::string> opened;
    int backs = 0;
    LiveInviteJoinScreen screen(
        std::make_unique<LiveInviteJoinModel>("invite-1", work),
        [&](std::string note) { opened.push_back(note); }, [&] { ++backs; });
    EXPECT_EQ(screen.objectName(), "route.live-invite");
    EXPECT_TRUE(screen.findChild<QWidget*>("live-join.joining"));
    screen.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5000));
    EXPECT_THAT(opened, ElementsAre(noteId));

    auto failing = std::make_shared<ScriptedJoining>();
    failing->fetched = std::unexpected(LiveSignalingError{LiveSignalingError::NotFound{}});
    LiveInviteJoinScreen unavailable(
        std::make_unique<LiveInviteJoinModel>("invite-2", failing),
        [&](std::string note) { opened.push_back(note); }, [&] { ++backs; });
    unavailable.show();
    QWidget* back = nullptr;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (back = unavailable.findChild<QWidget*>("live-join.back")); }, 5000));
    ASSERT_TRUE(back);
    EXPECT_TRUE(unavailable.findChild<QWidget*>("live-join.unavailable"));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
