#include "Orvi/App/PlaceholderViews.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>

namespace orvi {
namespace {

TEST(StorageUnavailableView, TheMessageFollowsTheKindOfFailureOnly) {
    const std::string generic =
        "Orvi couldn't open its saved data. Your drawings haven't been deleted. Try opening Orvi again.";
    const std::vector<std::pair<StorageError, std::string>> cases = {
        {{StorageError::DiskFull{}},
         "Your computer is out of space. Free some up, then open Orvi again. Your drawings are safe."},
        {{StorageError::UnknownModelVersion{}},
         "This copy of Orvi is older than your saved data. Update Orvi to open it."},
        {{StorageError::MigrationFailed{3, "disk"}}, generic},
        {{StorageError::FileMissing{"account/session.json"}}, generic},
        {{StorageError::InvalidName{"../x"}}, generic},
        {{StorageError::Failed{"NSCocoaErrorDomain 4"}}, generic},
    };
    for (const auto& [error, message] : cases) {
        EXPECT_EQ(StorageUnavailableView::message(error).toStdString(), message);
    }
    StorageUnavailableView view({StorageError::DiskFull{}});
    EXPECT_EQ(view.objectName(), "root.storage-unavailable");
}

TEST(RoutePlaceholderView, CarriesTheRouteNameInItsIdentifierWhateverThePayload) {
    const std::vector<std::pair<Route, QString>> cases = {
        {Route::Conversation{EntityID<ConversationKind>("c"), "Title"}, "conversation"},
        {Route::Draft{EntityID<ConversationKind>("c"), std::nullopt}, "draft"},
        {Route::PeerDraft{}, "peer-draft"},
        {Route::Note{}, "note"},
        {Route::NoteComments{}, "note-comments"},
        {Route::NoteHistory{}, "note-history"},
        {Route::Settings{}, "settings"},
        {Route::Admin{}, "admin"},
        {Route::Invite{InvitePane::contacts}, "invite"},
        {Route::Group{}, "group"},
        {Route::NewGroup{}, "new-group"},
        {Route::JoinPreview{"x"}, "join-preview"},
        {Route::InvitePreview{"y"}, "invite-preview"},
        {Route::Partnered{}, "partnered"},
        {Route::WidgetEntry{}, "widget-entry"},
        {Route::LiveInvite{}, "live-invite"},
        {Route::LiveDiagnostic{}, "live-diagnostic"},
    };
    for (const auto& [route, name] : cases) {
        EXPECT_EQ(RoutePlaceholderView::routeName(route), name);
    }
    RoutePlaceholderView view(Route::NewGroup{});
    EXPECT_EQ(view.objectName(), "route.new-group");
    bool hasHeader = false;
    for (auto* child : view.findChildren<QWidget*>()) {
        hasHeader = hasHeader || accessibility::isHeader(child);
    }
    EXPECT_TRUE(hasHeader);
}

TEST(HomeUnavailableView, IsTheHomeScreensPlace) {
    HomeUnavailableView view;
    EXPECT_EQ(view.objectName(), "screen.home");
}

} // namespace
} // namespace orvi
