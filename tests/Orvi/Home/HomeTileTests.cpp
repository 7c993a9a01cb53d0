#include "Orvi/Home/HomeTile.h"
#include "OrviPlatform/Resources/Localization.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

const std::string me = "u-me";
const std::string partnerUser = "u-partner";
const std::string friendUser = "u-friend";

Conversation direct(std::string id, std::string peer, int64_t updatedAt = 0) {
    return Conversation{
        .conversationId = EntityID<ConversationKind>(std::move(id)),
        .type = ConversationType::direct,
        .updatedAt = updatedAt,
        .members = {{EntityID<UserKind>(me), "Me"}, {EntityID<UserKind>(std::move(peer)), "Peer"}}};
}

Conversation group(std::string id, int64_t updatedAt = 0) {
    return Conversation{.conversationId = EntityID<ConversationKind>(std::move(id)),
                        .type = ConversationType::group,
                        .updatedAt = updatedAt,
                        .members = {{EntityID<UserKind>(me), "Me"},
                                    {EntityID<UserKind>(partnerUser), "Pat"},
                                    {EntityID<UserKind>(friendUser), "Fred"}}};
}

std::vector<std::string> order(const std::vector<HomeTile>& tiles) {
    std::vector<std::string> ids;
    for (const auto& tile : tiles) {
        ids.push_back(tile.id());
    }
    return ids;
}

TEST(HomeTiles, ThePartnerComesFirstThenTheLatestActivityThenTheId) {
    auto old = direct("c-partner", partnerUser, 1);
    auto groupWithPartner = group("c-group", 50);
    auto inaccessible = direct("c-gone", partnerUser, 60);
    inaccessible.inaccessible = true;
    auto drawnLater = direct("c-drawn", friendUser, 10);
    drawnLater.latestNote = LatestNote{"n1", "r1", 70};
    auto negative = direct("c-negative", friendUser, -5);
    auto zero = direct("c-zero", friendUser, 0);
    auto tieB = direct("c-tie-b", friendUser, 40);
    auto tieA = direct("c-tie-a", friendUser, 40);
    auto waiting = direct("c-waiting", friendUser, 20);

    HomeTileSources sources{.partner = partnerUser};
    sources.pending["c-waiting"] = PendingPicture{"n2", "/p/waiting.webp", 80};

    const auto tiles = homeTiles(
        {negative, groupWithPartner, tieB, old, inaccessible, drawnLater, zero, tieA, waiting}, sources);
    EXPECT_EQ(order(tiles),
              (std::vector<std::string>{"c-partner", "c-waiting", "c-drawn", "c-gone", "c-group", "c-tie-a",
                                        "c-tie-b", "c-negative", "c-zero"}));
    EXPECT_TRUE(tiles[0].isPartner);
    for (size_t i = 1; i < tiles.size(); ++i) {
        EXPECT_FALSE(tiles[i].isPartner) << tiles[i].id();
    }
    EXPECT_EQ(tiles[1].picture, std::filesystem::path("/p/waiting.webp"));
}

TEST(HomeTiles, TheLatestNoteAndTheWaitingPictureFollowTheirTimes) {
    struct Case {
        const char* name;
        std::optional<LatestNote> server;
        std::optional<LatestNote> local;
        std::optional<int64_t> waitingAt;
        std::optional<std::string> latestRevision;
        bool waitingShown;
        std::optional<std::string> picture;
    };
    const std::vector<Case> cases = {
        {"equal times: the server's record", LatestNote{"n", "server", 10}, LatestNote{"n", "local", 10},
         std::nullopt, "server", false, "/p/n-server"},
        {"a newer local note", LatestNote{"n", "server", 10}, LatestNote{"n", "local", 11}, std::nullopt,
         "local", false, "/p/n-local"},
        {"only the local note", std::nullopt, LatestNote{"n", "local", 3}, std::nullopt, "local", false,
         "/p/n-local"},
        {"waiting as old as the latest stays", LatestNote{"n", "server", 10}, std::nullopt, 10, "server",
         true, "/p/waiting"},
        {"waiting a millisecond older goes", LatestNote{"n", "server", 10}, std::nullopt, 9, "server", false,
         "/p/n-server"},
        {"waiting without any latest note", std::nullopt, std::nullopt, 5, std::nullopt, true, "/p/waiting"},
        {"no preview yet", LatestNote{"n", "unfetched", 10}, std::nullopt, std::nullopt, "unfetched", false,
         std::nullopt},
    };
    for (const auto& each : cases) {
        auto conversation = direct("c", friendUser, 1);
        conversation.latestNote = each.server;
        HomeTileSources sources;
        if (each.local) {
            sources.localLatest["c"] = *each.local;
        }
        if (each.waitingAt) {
            sources.pending["c"] = PendingPicture{"w", "/p/waiting", *each.waitingAt};
        }
        sources.previews["n:server"] = "/p/n-server";
        sources.previews["n:local"] = "/p/n-local";
        const auto tile = homeTiles({conversation}, sources).front();
        EXPECT_EQ(tile.latest ? std::optional(tile.latest->revisionId) : std::nullopt, each.latestRevision)
            << each.name;
        EXPECT_EQ(tile.pending.has_value(), each.waitingShown) << each.name;
        EXPECT_EQ(tile.picture ? std::optional(tile.picture->string()) : std::nullopt, each.picture)
            << each.name;
    }
}

TEST(HomeTiles, WithAWaitingPictureTheActivityIsTheLaterOfItAndTheConversation) {
    auto waiting = direct("c-waiting", friendUser, 100);
    auto other = direct("c-other", friendUser, 60);
    HomeTileSources sources;
    sources.pending["c-waiting"] = PendingPicture{"w", "/p/w", 50};
    EXPECT_EQ(order(homeTiles({other, waiting}, sources)),
              (std::vector<std::string>{"c-waiting", "c-other"}));
}

TEST(HomeTiles, TheDrawerIsTheFirstLiveStarterWhoIsAMember) {
    HomeTileSources sources;
    sources.drawing["c-group"] = {LiveNote{"n1", "c-group", "u-left", 1},
                                  LiveNote{"n2", "c-group", friendUser, 2}};
    EXPECT_EQ(homeTiles({group("c-group")}, sources).front().drawingName, "Fred");
    sources.drawing["c-group"] = {LiveNote{"n1", "c-group", "u-left", 1}};
    EXPECT_EQ(homeTiles({group("c-group")}, sources).front().drawingName, std::nullopt);
}

TEST(HomeTiles, ACommentHintIsTheNewestUnreadCommentOfSomeoneElseAfterTheDrawing) {
    struct Case {
        const char* name;
        ConversationType type;
        std::optional<std::string> self;
        std::string author;
        int64_t createdAt;
        std::optional<int64_t> readAt;
        std::optional<CommentHint> hint;
    };
    const std::vector<Case> cases = {
        {"unread in a group, named", ConversationType::group, me, friendUser, 20, std::nullopt,
         CommentHint{"Fred", "hi"}},
        {"unread in a direct conversation, unnamed", ConversationType::direct, me, friendUser, 20, 5,
         CommentHint{std::nullopt, "hi"}},
        {"an author who left, unnamed", ConversationType::group, me, "u-left", 20, std::nullopt,
         CommentHint{std::nullopt, "hi"}},
        {"the user's own comment", ConversationType::group, me, me, 20, std::nullopt, std::nullopt},
        {"own id unknown", ConversationType::group, std::nullopt, friendUser, 20, std::nullopt, std::nullopt},
        {"read at its very time", ConversationType::group, me, friendUser, 20, 20, std::nullopt},
        {"not after the drawing", ConversationType::group, me, friendUser, 10, std::nullopt, std::nullopt},
    };
    for (const auto& each : cases) {
        auto conversation = each.type == ConversationType::group ? group("c") : direct("c", friendUser);
        conversation.latestNote = LatestNote{"n", "r", 10};
        HomeTileSources sources{.selfUserId = each.self};
        sources.commentSummaries["n"] = CommentSummary{"n", 1, "k", each.author, "hi", each.createdAt};
        if (each.readAt) {
            sources.commentReadAt["n"] = *each.readAt;
        }
        EXPECT_EQ(homeTiles({conversation}, sources).front().commentHint, each.hint) << each.name;
    }
}

TEST(HomeTiles, TheTitleIsTheNameThenTheOtherMembersThenUnnamed) {
    const auto unnamed = localized("conversation_unnamed").toStdString();
    EXPECT_NE(unnamed, "conversation_unnamed");
    auto named = group("c");
    named.name = " Team\t";
    auto blank = group("c");
    blank.name = " \t ";
    auto alone = direct("c", friendUser);
    alone.members = {{EntityID<UserKind>(me), "Me"}};
    const struct {
        const char* name;
        Conversation conversation;
        std::optional<std::string> self;
        std::string title;
    } cases[] = {
        {"a name is shown as stored", named, me, " Team\t"},
        {"a direct conversation shows the other person", direct("c", friendUser), me, "Peer"},
        {"a group with a blank name lists the others, each isolated", blank, me,
         (isolatedName("Pat") + ", " + isolatedName("Fred")).toStdString()},
        {"without knowing the user, every member", direct("c", friendUser), std::nullopt,
         (isolatedName("Me") + ", " + isolatedName("Peer")).toStdString()},
        {"the user alone is still named", alone, me, "Me"},
        {"a format in a name stays text", Conversation{.name = "%1 and %@"}, me, "%1 and %@"},
        {"no members", Conversation{.conversationId = "c"}, me, unnamed},
        {"one nameless other", Conversation{.members = {{EntityID<UserKind>(me), "Me"}, {"u", ""}}}, me,
         unnamed},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(displayTitle(each.conversation, each.self), each.title) << each.name;
    }
    const HomeTileSources sources{.selfUserId = me};
    EXPECT_EQ(homeTiles({direct("c", friendUser)}, sources).front().title, "Peer");
}

TEST(HomeTiles, TheNewestPostedNoteSkipsNotesWithoutARevisionAndKeepsTheFirstOfEqualTimes) {
    const std::vector<Note> notes = {
        Note{.noteId = "unposted", .updatedAt = 30},
        Note{.noteId = "first", .currentRevisionId = "r1", .updatedAt = 20},
        Note{.noteId = "second", .currentRevisionId = "r2", .updatedAt = 20},
    };
    EXPECT_EQ(newestPostedNote(notes), (LatestNote{"first", "r1", 20}));
    EXPECT_EQ(newestPostedNote({Note{.noteId = "unposted", .updatedAt = 30}}), std::nullopt);
}

} // namespace
} // namespace orvi
