#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/Domain/Route.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace orvi {
namespace {

EntityID<ConversationKind> conversationID(std::string raw) {
    return EntityID<ConversationKind>(std::move(raw));
}
EntityID<NoteKind> noteID(std::string raw) {
    return EntityID<NoteKind>(std::move(raw));
}

TEST(Route, EqualityCoversEveryPayloadFieldTheOptionalOnesIncluded) {
    Route titled = Route::Conversation{conversationID("c1"), "A"};
    Route untitled = Route::Conversation{conversationID("c1"), std::nullopt};
    EXPECT_NE(titled, untitled);
    EXPECT_EQ(titled, titled);
    Route plain = Route::Draft{conversationID("c1"), std::nullopt};
    Route paper = Route::Draft{conversationID("c1"), NewNoteStart::Paper{0, std::nullopt}};
    EXPECT_NE(plain, paper);
    EXPECT_NE(Route(Route::JoinPreview{"x"}), Route(Route::JoinPreview{"y"}));
    EXPECT_NE(Route(Route::WidgetEntry{conversationID("c"), std::nullopt, false}),
              Route(Route::WidgetEntry{conversationID("c"), std::nullopt, true}));
    EXPECT_EQ(Route(Route::Settings{}), Route(Route::Settings{}));
    EXPECT_NE(Route(Route::Note{noteID("n")}), Route(Route::NoteComments{noteID("n")}));
}

TEST(Route, LogDescriptionsShowIdentifiersButNeverCodesOrNames) {
    const std::vector<std::pair<Route, std::string>> cases = {
        {Route::Conversation{conversationID("c1"), "Secret title"}, "conversation(c1)"},
        {Route::Draft{conversationID("c1"), std::nullopt}, "draft(c1, start: nil)"},
        {Route::Draft{conversationID("c1"), NewNoteStart::Paper{0, std::nullopt}},
         "draft(c1, start: paper:0)"},
        {Route::Draft{conversationID("c1"), NewNoteStart::Paper{0xFF2A2A2A, std::nullopt}},
         "draft(c1, start: paper:ff2a2a2a)"},
        {Route::Draft{conversationID("c1"), NewNoteStart::Paper{0x00FFFFFF, "grid"}},
         "draft(c1, start: paper:ffffff:grid)"},
        {Route::Draft{conversationID("c1"), NewNoteStart::Camera{}}, "draft(c1, start: camera)"},
        {Route::Draft{conversationID("c1"), NewNoteStart::Gallery{}}, "draft(c1, start: gallery)"},
        {Route::PeerDraft{EntityID<UserKind>("u1")}, "peerDraft(u1)"},
        {Route::Note{noteID("n1")}, "note(n1)"},
        {Route::NoteComments{noteID("n1")}, "noteComments(n1)"},
        {Route::NoteHistory{noteID("n1"), std::nullopt}, "noteHistory(n1, revision: nil)"},
        {Route::NoteHistory{noteID("n1"), EntityID<RevisionKind>("r7")}, "noteHistory(n1, revision: r7)"},
        {Route::Settings{}, "settings"},
        {Route::Admin{}, "admin"},
        {Route::Invite{InvitePane::scan}, "invite(scan)"},
        {Route::Group{conversationID("g1")}, "group(g1)"},
        {Route::NewGroup{}, "newGroup"},
        {Route::JoinPreview{"x"}, "joinPreview(<redacted>)"},
        {Route::JoinPreview{"y"}, "joinPreview(<redacted>)"},
        {Route::InvitePreview{"token"}, "invitePreview(<redacted>)"},
        {Route::Partnered{EntityID<UserKind>("u2"), "Sam"}, "partnered(u2)"},
        {Route::WidgetEntry{conversationID("c1"), std::nullopt, false},
         "widgetEntry(c1, note: nil, startNew: false)"},
        {Route::WidgetEntry{conversationID("c1"), noteID("n2"), true},
         "widgetEntry(c1, note: n2, startNew: true)"},
        {Route::LiveInvite{EntityID<LiveInviteKind>("l1")}, "liveInvite(l1)"},
        {Route::LiveDiagnostic{}, "liveDiagnostic"},
    };
    for (const auto& [route, text] : cases) {
        EXPECT_EQ(route.logDescription(), text);
    }
}

TEST(InvitePane, BuildsOnlyFromTheExactRawValues) {
    EXPECT_EQ(invitePaneFromRaw("add"), InvitePane::add);
    EXPECT_EQ(invitePaneFromRaw("scan"), InvitePane::scan);
    EXPECT_EQ(invitePaneFromRaw("contacts"), InvitePane::contacts);
    EXPECT_FALSE(invitePaneFromRaw("Add"));
    EXPECT_FALSE(invitePaneFromRaw(""));
}

constexpr std::string_view host = "orvi.example";

std::optional<Route> invite(std::string code) {
    return Route(Route::InvitePreview{std::move(code)});
}
std::optional<Route> join(std::string code) {
    return Route(Route::JoinPreview{std::move(code)});
}

TEST(IncomingLinks, EveryLinkRule) {
    const std::string code4096(4096, 'a');
    const std::string code4097(4097, 'a');
    const std::string longPath = "https://orvi.example/invite/" + std::string(8192 - 28, 'a');
    ASSERT_EQ(longPath.size(), 8192u);
    const std::vector<std::pair<std::string, std::optional<Route>>> cases = {
        {"https://orvi.example/invite/AbC-12_x.y", invite("AbC-12_x.y")},
        {"https://orvi.example/join/AbC-12_x.y", join("AbC-12_x.y")},
        {"HTTPS://ORVI.Example/invite/abc", invite("abc")},
        {"https://orvi.example/Invite/abc", std::nullopt},
        {"orvi://INVITE/abc", invite("abc")},
        {"orvi://join/abc", join("abc")},
        {"ORVI://invite/abc", invite("abc")},
        {"https://orvi.example/invite/abc/", std::nullopt},
        {"https://orvi.example//invite/abc", std::nullopt},
        {"https://orvi.example/./abc", std::nullopt},
        {"https://orvi.example/invite/..", std::nullopt},
        {"https://orvi.example/invite/.", std::nullopt},
        {"https://orvi.example/invite/a%62c", std::nullopt},
        {"https://orvi.example/invite/abc?", std::nullopt},
        {"https://orvi.example/invite/abc?x=1", std::nullopt},
        {"https://orvi.example/invite/abc#", std::nullopt},
        {"https://orvi.example/invite/abc#top", std::nullopt},
        {"https://user@orvi.example/invite/abc", std::nullopt},
        {"https://user:pw@orvi.example/invite/abc", std::nullopt},
        {"https://@orvi.example/invite/abc", std::nullopt},
        {"https://orvi.example:443/invite/abc", std::nullopt},
        {"https://orvi.example:8443/invite/abc", std::nullopt},
        {"https://orvi.example/invite", std::nullopt},
        {"https://orvi.example/invite/abc/def", std::nullopt},
        {"https://orvi.example/other/abc", std::nullopt},
        {"https://orvi.example.evil/invite/abc", std::nullopt},
        {"https://evil-orvi.example/invite/abc", std::nullopt},
        {"https://xorvi.example/invite/abc", std::nullopt},
        {"https:///invite/abc", std::nullopt},
        {"http://orvi.example/invite/abc", std::nullopt},
        {"ftp://orvi.example/invite/abc", std::nullopt},
        {"orvi://invite", std::nullopt},
        {"orvi://invite/", std::nullopt},
        {"orvi://invite/a/b", std::nullopt},
        {"orvi:invite/abc", std::nullopt},
        {"orvi://invite/abc?x", std::nullopt},
        {"orvi://other/abc", std::nullopt},
        {"orvi://invite/a+b", std::nullopt},
        {"https://orvi.example/invite/a b", std::nullopt},
        {"https://orvi.example/invite/\xc3\xa9", std::nullopt},
        {"https://orvi.example/invite/" + code4096, invite(code4096)},
        {"https://orvi.example/invite/" + code4097, std::nullopt},
        {longPath, std::nullopt}, // a code above 4096 bytes, though the link is within 8192
        {longPath + "a", std::nullopt},
        {"", std::nullopt},
        {"invite/abc", std::nullopt},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(Route::fromLink(url, host), expected) << url.substr(0, 80);
    }
}

TEST(IncomingLinks, TheLengthLimitComesBeforeParsing) {
    std::string within = "orvi://invite/" + std::string(4096, 'b');
    EXPECT_EQ(Route::fromLink(within, host), invite(std::string(4096, 'b')));
    std::string tooLong = "orvi://invite/abc?" + std::string(8192, 'x');
    EXPECT_FALSE(Route::fromLink(tooLong, host));
}

TEST(IncomingLinks, TheStagingInviteHostAlsoTrustsTheStagingAPIsOtherName) {
    EXPECT_EQ(Route::fromLink("https://api.staging.orvi.test/invite/abc", "Staging.Orvi.Test"),
              invite("abc"));
    EXPECT_EQ(Route::fromLink("https://STAGING.orvi.test/join/abc", "staging.orvi.test"), join("abc"));
    EXPECT_FALSE(Route::fromLink("https://api.staging.orvi.test/invite/abc", host));
}

TEST(IncomingLinks, WithoutAnInviteHostNoUniversalLinkIsTrusted) {
    EXPECT_FALSE(Route::fromLink("https://orvi.example/invite/abc", ""));
    EXPECT_EQ(Route::fromLink("orvi://invite/abc", ""), invite("abc"));
}

TEST(IncomingLinks, ScannedTextTakesOnlyHttpsLinks) {
    EXPECT_EQ(Route::fromScannedText("https://orvi.example/join/abc", host), join("abc"));
    EXPECT_EQ(Route::fromScannedText("HTTPS://orvi.example/invite/abc", host), invite("abc"));
    EXPECT_FALSE(Route::fromScannedText("orvi://join/abc", host));
    EXPECT_FALSE(Route::fromScannedText(" https://orvi.example/join/abc", host));
    EXPECT_FALSE(Route::fromScannedText("https://orvi.example/join/abc def", host));
    EXPECT_FALSE(Route::fromScannedText("https://", host));
    EXPECT_FALSE(Route::fromScannedText("https://orvi.example/join/" + std::string(8200, 'a'), host));
}

TEST(LinkPathComponents, SplitsOnlyCleanPaths) {
    using Segments = std::optional<std::vector<std::string>>;
    EXPECT_EQ(Route::linkPathComponents(""), Segments(std::vector<std::string>{}));
    EXPECT_EQ(Route::linkPathComponents("/"), Segments(std::vector<std::string>{}));
    EXPECT_EQ(Route::linkPathComponents("/a/b"), Segments(std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(Route::linkPathComponents("a/b"));
    EXPECT_FALSE(Route::linkPathComponents("/a//b"));
    EXPECT_FALSE(Route::linkPathComponents("/a/"));
    EXPECT_FALSE(Route::linkPathComponents("/a/%2F"));
}

} // namespace
} // namespace orvi

namespace orvi {
namespace {

TEST(RouteHash, EqualRoutesHashAlikeAndEveryPayloadCounts) {
    const EntityID<ConversationKind> c("c");
    const std::vector<Route> routes{
        Route::Conversation{c, std::nullopt},
        Route::Conversation{c, "A"},
        Route::Draft{c, std::nullopt},
        Route::Draft{c, NewNoteStart(NewNoteStart::Camera{})},
        Route::Draft{c, NewNoteStart(NewNoteStart::Paper{0xFF000000, std::nullopt})},
        Route::Draft{c, NewNoteStart(NewNoteStart::Paper{0xFF000000, "grid"})},
        Route::Group{c},
        Route::NoteHistory{EntityID<NoteKind>("n"), std::nullopt},
        Route::NoteHistory{EntityID<NoteKind>("n"), EntityID<RevisionKind>("r")},
        Route::Invite{InvitePane::add},
        Route::Invite{InvitePane::scan},
        Route::JoinPreview{"x"},
        Route::InvitePreview{"x"},
        Route::Partnered{EntityID<UserKind>("u"), "Ann"},
        Route::Partnered{EntityID<UserKind>("u"), "Bo"},
        Route::WidgetEntry{c, std::nullopt, false},
        Route::WidgetEntry{c, std::nullopt, true},
        Route::Settings{},
        Route::Admin{},
    };
    std::set<std::size_t> hashes;
    for (const Route& route : routes) {
        hashes.insert(std::hash<Route>{}(route));
    }
    EXPECT_EQ(hashes.size(), routes.size());
    std::unordered_set<Route> set(routes.begin(), routes.end());
    for (const Route& route : routes) {
        Route copy = route;
        EXPECT_EQ(std::hash<Route>{}(copy), std::hash<Route>{}(route)) << route.logDescription();
        EXPECT_TRUE(set.contains(copy));
    }
    EXPECT_EQ(std::hash<LaunchConfiguration::Mode>{}(LaunchConfiguration::Mode::uiTest),
              std::hash<std::string_view>{}("ui-test"));
}

} // namespace
} // namespace orvi
