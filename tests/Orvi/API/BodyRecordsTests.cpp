#include "Orvi/API/BodyRecords.h"

#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::api;

TEST(BodyRecords, EnumeratedTextsReadExactly) {
    EXPECT_EQ(conversationType("DIRECT"), ConversationType::direct);
    EXPECT_EQ(conversationType("direct"), ConversationType::group);
    EXPECT_EQ(conversationType("group"), ConversationType::group);
    EXPECT_EQ(groupRole("OWNER"), GroupRole::owner);
    EXPECT_EQ(groupRole("ADMIN"), GroupRole::admin);
    EXPECT_EQ(groupRole("admin"), GroupRole::member);
    EXPECT_EQ(groupRole("ROOT"), GroupRole::member);
    EXPECT_EQ(relationshipType("PARTNER"), RelationshipType::partner);
    EXPECT_EQ(relationshipType("partner"), RelationshipType::friend_);
    EXPECT_EQ(requestDirection("INCOMING"), PendingRequest::Direction::incoming);
    EXPECT_EQ(requestDirection("incoming"), PendingRequest::Direction::outgoing);
    EXPECT_EQ(requestStatus("DECLINED"), PendingRequest::Status::declined);
    EXPECT_EQ(requestStatus("EXPIRED"), PendingRequest::Status::pending);
}

TEST(BodyRecords, NotesAndRevisions) {
    NoteDTO body{.noteId = "n",
                 .conversationId = "c",
                 .creatorUserId = "u",
                 .backgroundColor = -1,
                 .currentSequence = 2,
                 .live = LiveNoteStateDTO{"v", 4, true},
                 .comments = CommentSummaryDTO{1, {"k", 3, "a", "hi", 5}}};
    const auto made = note(body);
    EXPECT_EQ(made, (Note{.noteId = "n",
                          .conversationId = "c",
                          .creatorUserId = "u",
                          .backgroundColor = -1,
                          .currentSequence = 2,
                          .live = LiveNoteState{"v", 4, true}}));
    EXPECT_FALSE(made.backgroundIsPaper);
    body.backgroundIsPaper = true;
    EXPECT_TRUE(note(body).backgroundIsPaper);
    const RevisionDTO stored{"r", "n", 1, 0, "u", "d", "s", "room", "h", 3, 9, std::vector<std::string>{"k"}};
    EXPECT_EQ(revision(stored),
              (Revision{"r", "n", 1, 0, "u", "d", "s", "room", "h", 9, std::vector<std::string>{"k"}}));
}

TEST(BodyRecords, ConversationsWithTheirStreaksAndLiveNotes) {
    const ConversationDTO body{.conversationId = "c",
                               .type = "GROUP",
                               .members = {{"u", "A", "OWNER"}, {"v", "B", "owner"}},
                               .membershipVersion = 3,
                               .latestNote = LatestNoteDTO{"n", "r", 7, std::nullopt},
                               .liveNotes = {{"n", "u", 5}},
                               .streak = StreakDTO{"ACTIVE", 3, 100, std::nullopt, std::nullopt}};
    const auto made = conversation(body);
    EXPECT_EQ(made.type, ConversationType::group);
    EXPECT_EQ(made.members,
              (std::vector<ConversationMember>{{"u", "A", GroupRole::owner}, {"v", "B", GroupRole::member}}));
    EXPECT_EQ(made.latestNote, (LatestNote{"n", "r", 7}));
    EXPECT_EQ(made.streak, Streak(Streak::Active{3, 100, false}));
    EXPECT_FALSE(made.inaccessible);
    EXPECT_EQ(liveNotes(body), (std::vector<LiveNote>{{"n", "c", "u", 5}}));
    auto withoutEnd = body;
    withoutEnd.streak = StreakDTO{"ACTIVE", 3, std::nullopt, true, std::nullopt};
    EXPECT_EQ(conversation(withoutEnd).streak, std::nullopt);
}

TEST(BodyRecords, ProfilesAndDevices) {
    const ProfileDTO own{"u", "A", "m", 2, {"d", true}, "OWNER"};
    EXPECT_EQ(profile(own), (Profile{"u", "A", "d", true, "m", 2}));
    EXPECT_EQ(peerProfile({"v", "B", std::nullopt, 0}), (PeerProfile{"v", "B", std::nullopt, 0}));
    EXPECT_TRUE(devicesInUse({{{"d", "P", 1, 2, true}}}).empty());
    EXPECT_EQ(devicesInUse({{{"a", std::nullopt, 1, 2, false}, {"b", "P", 3, std::nullopt, true}}}),
              (std::vector<DeviceSummary>{{"b", "P", 3, true}}));
}

TEST(BodyRecords, GroupsRelationshipsAndLinks) {
    EXPECT_EQ(groupDetail({"c", "GROUP", "G", "o", 2, 5, "ADMIN", 0, 0}),
              (GroupDetail{"c", "G", "o", 2, 5, GroupRole::admin}));
    EXPECT_EQ(groupMember({"u", "A", "member", 4}), (GroupMember{"u", "A", GroupRole::member, 4}));
    EXPECT_EQ(groupRemoval({"u", "A", 4, true}), (GroupRemoval{"u", "A", 4, true}));
    EXPECT_EQ(groupLinkSummary({"i", 5, 1, 2, 3, true, "https://x"}), (GroupLinkSummary{"i", 5, 3, true}));
    EXPECT_EQ(groupInvitationPreview({"i", "c", "G", "o", 1, 2, 5, false, true, false, "m"}),
              (GroupInvitationPreview{"c", "G", 2, 5, false, true, false, "m"}));
    EXPECT_EQ(relationship({"r", "PARTNER", 1, {"u", "A", true}}),
              (Relationship{"r", RelationshipType::partner, 1, "u", "A", true}));
    EXPECT_EQ(pendingRequest({"q", "INCOMING", "ACCEPTED", "u", "A"}),
              (PendingRequest{"q", PendingRequest::Direction::incoming, PendingRequest::Status::accepted, "u",
                              "A"}));
    const InvitationSummaryDTO link{"i", "FRIEND", 9, std::nullopt, 1, 0, true, "https://x/invite/t"};
    EXPECT_EQ(invitationSummary(link).url, "https://x/invite/t");
    auto revoked = link;
    revoked.active = false;
    revoked.revokedAt = 8;
    EXPECT_EQ(invitationSummary(revoked),
              (InvitationSummary{"i", RelationshipType::friend_, 9, 8, 0, false, std::nullopt}));
}
