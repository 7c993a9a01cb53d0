#include "Orvi/CanvasScreen/ParticipantBubbles.h"

#include "tests/Orvi/Live/ManualSleeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gmock/gmock.h>

using namespace orvi;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

TEST(ParticipantBubbles, InitialsAreTheFirstTwoLettersUpperCased) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"ana maria", "AN"},      {"Ö", "Ö"},    {"4 2 😀", "?"}, {"", "?"}, {"j.-p.", "JP"},
        {"é\u0301x", "É\u0301X"}, {"𝒜bc", "𝒜B"},
    };
    for (const auto& [name, initials] : cases) {
        EXPECT_EQ(ParticipantBubbles::initials(name), initials) << name.toStdString();
    }
}

struct Bubbles : ::testing::Test {
    orvi::testing::ManualSleeper sleeper;
    ParticipantBubbles view{sleeper.sleep()};
    const std::vector<PeerIdentity> peers{
        {"user-a", "device-a1"}, {"user-b", "device-b"}, {"user-a", "device-a2"}};
    const std::map<std::string, std::string> names{{"user-a", "Ana"}, {"user-b", ""}};

    std::vector<QAbstractButton*> bubbles() const {
        std::vector<QAbstractButton*> shown;
        for (auto* bubble : view.findChildren<QAbstractButton*>()) {
            if (bubble->isVisibleTo(&view)) {
                shown.push_back(bubble);
            }
        }
        return shown;
    }
    std::vector<QString> shown() const {
        std::vector<QString> texts;
        for (auto* bubble : bubbles()) {
            texts.push_back(bubble->objectName() + ":" + bubble->text());
        }
        return texts;
    }
    void advance(std::chrono::milliseconds by) {
        sleeper.advance(by);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(Bubbles, EveryoneShowsTheFullNameForThreeSecondsOnceOnScreenThenInitials) {
    view.setPeople(peers, names, {});
    EXPECT_EQ(view.people(), (std::vector<std::string>{"user-a", "user-b"}));
    view.show();
    EXPECT_THAT(shown(), ElementsAre("canvas.participant.name:Ana", "canvas.participant.name:Someone"));
    advance(2999ms);
    EXPECT_TRUE(view.expanded("user-a"));
    advance(1ms);
    EXPECT_THAT(shown(), ElementsAre("canvas.participant.initials:AN", "canvas.participant.initials:SO"));
    EXPECT_EQ(view.objectName(), "canvas.participants");
}

TEST_F(Bubbles, ANewcomerAndATappedPersonShowTheirNames) {
    view.setPeople(peers, names, {});
    view.show();
    advance(3000ms);
    std::vector<PeerIdentity> more = peers;
    more.push_back({"user-c", "device-c"});
    view.setPeople(more, {{"user-a", "Ana"}, {"user-c", "Cy"}}, {});
    EXPECT_FALSE(view.expanded("user-a"));
    EXPECT_TRUE(view.expanded("user-c"));

    // Two taps 2 s apart: the name shows 5 s in all.
    advance(3000ms);
    QTest::mouseClick(bubbles().front(), Qt::LeftButton);
    advance(2000ms);
    QTest::mouseClick(bubbles().front(), Qt::LeftButton);
    advance(2999ms);
    EXPECT_TRUE(view.expanded("user-a"));
    advance(1ms);
    EXPECT_FALSE(view.expanded("user-a"));
}

TEST_F(Bubbles, ACommentShowsUnderItsAuthorOnly) {
    view.setPeople(peers, names,
                   {{"user-b", CommentBubble{"c1", "hi there"}}, {"user-z", CommentBubble{"c2", "gone"}}});
    const auto bubbles = view.findChildren<QWidget*>("canvas.comment-bubble");
    ASSERT_EQ(bubbles.size(), 1);
    EXPECT_EQ(bubbles.front()->accessibleName(), "Someone: hi there");
}

} // namespace
