#include "Orvi/App/AppContainer.h"
#include "OrviCore/Widget/WidgetLink.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "tests/Orvi/App/FixtureRuns.h"
#include "tests/Orvi/App/LogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>

namespace orvi {
namespace {

const std::string widgetConversation = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
const std::string widgetNote = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

using testing::fixtureEnrolled;
using testing::fixtureRun;
using testing::LogCapture;

TEST(AppContainer, AFixtureRunFollowsItsOwnSessionSourceAndOpensItsRoutesOnceEnrolled) {
    Route settings = Route::Settings{};
    Route invite = Route::Invite{InvitePane::scan};
    AppContainer container(fixtureRun(fixtureEnrolled(), {settings, invite}), ResourceBundle::main());
    ASSERT_NE(container.fixtureSession(), nullptr);
    EXPECT_EQ(container.coordinator().pendingRoutes(), (std::vector<Route>{settings, invite}));
    container.coordinator().startSessionWatch();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(container.coordinator().path(), (std::vector<Route>{settings, invite}));

    container.fixtureSession()->publish(SessionState::SignedOut{});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(container.coordinator().session(), SessionState(SessionState::SignedOut{}));
    EXPECT_TRUE(container.coordinator().path().empty());
}

TEST(AppContainer, TheStandardRunHasNoFixtureSession) {
    AppContainer container(LaunchConfiguration::current(), ResourceBundle::main());
    EXPECT_EQ(container.fixtureSession(), nullptr);
    EXPECT_EQ(container.launch(), LaunchConfiguration::current());
}

TEST(AppContainer, AnInvitationLinkIsQueuedBeforeEnrolmentAndAnyOtherLinkIsIgnoredWithOneLogLine) {
    AppContainer container(fixtureRun(SessionState::SignedOut{}), ResourceBundle::main());
    LogCapture log;
    EXPECT_TRUE(container.handle(QUrl("orvi://invite/abc")));
    EXPECT_EQ(container.coordinator().pendingRoutes(), std::vector<Route>{Route::InvitePreview{"abc"}});
    // The build's local environment trusts the staging invitation host.
    ASSERT_TRUE(container.inviteHost());
    EXPECT_TRUE(container.handle(QUrl("https://staging.orvi.test/join/xyz")));
    EXPECT_EQ(container.coordinator().pendingRoutes().back(), Route(Route::JoinPreview{"xyz"}));
    log.messages.clear();

    EXPECT_FALSE(container.handle(QUrl("https://example.com/invite/abc")));
    EXPECT_FALSE(
        container.handle(QUrl(QString::fromStdString("orvi://widget/" + widgetConversation + "?key=k"))));
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Ignored a link that is not Orvi's",
                                                      "Ignored a link that is not Orvi's"}));
    EXPECT_EQ(container.coordinator().pendingRoutes().size(), 2u);
}

// The widget step over real projection files: the stored key, the account, the closed mark and
// the canonical identifiers decide.
TEST(AppContainer, AWidgetLinkOpensItsEntryOnlyWithTheStoredKeyAndCanonicalIdentifiers) {
    QTemporaryDir folder;
    const std::filesystem::path widget = folder.filePath("Widget").toStdString();
    const std::string account = FixtureIdentity::userID();
    WidgetProjection projection;
    projection.accountId = account;
    projection.linkKey = WidgetLink::newKey();
    ASSERT_TRUE(projection.write(widget));
    const std::string key = *projection.linkKey;
    auto link = [&](std::string conversationId, std::optional<std::string> noteId, std::string withKey) {
        return WidgetLink::url({std::move(conversationId), std::move(noteId), false}, withKey);
    };
    auto entry = [&](std::optional<std::string> noteId) -> std::optional<Route> {
        return Route::WidgetEntry{EntityID<ConversationKind>(widgetConversation),
                                  noteId ? std::optional(EntityID<NoteKind>(*noteId)) : std::nullopt, false};
    };
    std::string upper = widgetConversation;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);

    struct Case {
        const char* what;
        std::string url;
        std::optional<std::string> account;
        std::optional<std::string> closedFor;
        std::optional<Route> expected;
    };
    const std::vector<Case> cases{
        {"the stored key and canonical identifiers",
         link(widgetConversation, widgetNote, key),
         account,
         {},
         entry(widgetNote)},
        {"no note", link(widgetConversation, std::nullopt, key), account, {}, entry({})},
        // The link format itself refuses a note that is not a lower-case UUID.
        {"a note that is not canonical", link(widgetConversation, "NOTE", key), account, {}, std::nullopt},
        {"an upper-case conversation", link(upper, widgetNote, key), account, {}, std::nullopt},
        {"a stale key",
         link(widgetConversation, widgetNote, WidgetLink::newKey()),
         account,
         {},
         std::nullopt},
        {"no account known", link(widgetConversation, widgetNote, key), std::nullopt, {}, std::nullopt},
        {"another account's projection",
         link(widgetConversation, widgetNote, key),
         std::string(36, '0'),
         {},
         std::nullopt},
        {"a closed projection", link(widgetConversation, widgetNote, key), account, account, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppContainer::widgetEntryRoute(c.url, widget, c.account, c.closedFor), c.expected)
            << c.what;
    }
    EXPECT_EQ(AppContainer::widgetEntryRoute(link(widgetConversation, widgetNote, key), widget / "missing",
                                             account, {}),
              std::nullopt);
}

} // namespace
} // namespace orvi
