#include "Orvi/App/AppContainer.h"
#include "Orvi/Widget/WidgetProjector.h"
#include "OrviCore/Widget/WidgetLink.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

// The container's side of the widget: its links open the widget entry only with the stored key
// of the signed-in account, and sign-out closes the projector and erases its data.
namespace orvi {
namespace {

const std::string projectedUser = "3c2b1a09-8f7e-4d6c-9b5a-4e3d2c1b0a98";
const std::string projectedConversation = "7d6c5b4a-3e2f-4a1b-8c9d-0e1f2a3b4c5d";
const std::string projectedNote = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";

QUrl linkOf(const WidgetLink::Target& target, const std::string& key) {
    return QUrl(QString::fromStdString(WidgetLink::url(target, key)));
}

TEST(AppContainerWidgets, AWidgetLinkOpensTheEntryOnlyWithTheKeyOfTheSignedInAccount) {
    const FileStore files = FileStore::standard();
    ASSERT_TRUE(files.prepareRoots());
    {
        SessionStore stored(files);
        ASSERT_TRUE(stored.mutate([](SessionStore::Change& change) {
            change.enroll(
                Enrollment{.providerUID = "provider-uid", .userID = projectedUser, .deviceID = "device"});
        }));
    }
    AppContainer container(LaunchConfiguration::current(), ResourceBundle::main());
    ASSERT_TRUE(container.widgets());
    ASSERT_TRUE(container.widgets()->folder());
    ASSERT_TRUE(container.widgetEntryWork());
    const std::filesystem::path folder = *container.widgets()->folder();
    const std::string key = WidgetLink::newKey();
    ASSERT_TRUE((WidgetProjection{projectedUser, {}, key}.write(folder)));

    EXPECT_TRUE(container.handle(linkOf({projectedConversation, projectedNote, false}, key)));
    const Route opened = Route::WidgetEntry{EntityID<ConversationKind>(projectedConversation),
                                            EntityID<NoteKind>(projectedNote), false};
    EXPECT_EQ(container.coordinator().pendingRoutes().back(), opened);
    EXPECT_TRUE(container.handle(linkOf({projectedConversation, std::nullopt, true}, key)));
    EXPECT_EQ(
        container.coordinator().pendingRoutes().back(),
        Route(Route::WidgetEntry{EntityID<ConversationKind>(projectedConversation), std::nullopt, true}));

    const std::size_t queued = container.coordinator().pendingRoutes().size();
    EXPECT_FALSE(
        container.handle(linkOf({projectedConversation, projectedNote, false}, WidgetLink::newKey())));
    EXPECT_FALSE(
        container.handle(linkOf({"7D6C5B4A-3E2F-4A1B-8C9D-0E1F2A3B4C5D", projectedNote, false}, key)));

    // Sign-out's erasure: the projector is closed and the folder emptied; the key opens nothing.
    container.widgets()->close();
    EXPECT_FALSE(std::filesystem::exists(folder / WidgetProjection::fileName));
    ASSERT_TRUE((WidgetProjection{projectedUser, {}, key}.write(folder)));
    EXPECT_FALSE(container.handle(linkOf({projectedConversation, projectedNote, false}, key)));
    EXPECT_EQ(container.coordinator().pendingRoutes().size(), queued);
}

} // namespace
} // namespace orvi
