#include "Orvi/Domain/EntityID.h"
#include "StoreTesting.h"

#include <algorithm>

using namespace orvi;
using namespace orvi::testing;

namespace {

Note note(std::string id, std::string conversation, int64_t updatedAt) {
    return {.noteId = EntityID<NoteKind>(std::move(id)),
            .conversationId = EntityID<ConversationKind>(std::move(conversation)),
            .creatorUserId = "alice",
            .backgroundMediaId = "media",
            .backgroundColor = 0xFF112233,
            .currentRevisionId = "r-" + std::to_string(updatedAt),
            .currentSequence = 2,
            .createdAt = 1,
            .updatedAt = updatedAt,
            .backgroundIsPaper = true};
}

Revision revision(std::string id, EntityID<NoteKind> noteId, int64_t sequence, std::string author = "alice") {
    return {.revisionId = EntityID<RevisionKind>(std::move(id)),
            .noteId = std::move(noteId),
            .sequence = sequence,
            .baseSequence = sequence - 1,
            .authorUserId = std::move(author),
            .authorDeviceId = "device",
            .liveSessionId = "session",
            .contentHash = "hash",
            .createdAt = sequence * 10};
}

std::vector<std::string> noteIds(const std::vector<Note>& notes) {
    std::vector<std::string> ids;
    for (const auto& each : notes) {
        ids.push_back(each.noteId);
    }
    return ids;
}

std::vector<std::string> revisionIds(const std::vector<Revision>& revisions) {
    std::vector<std::string> ids;
    for (const auto& each : revisions) {
        ids.push_back(each.revisionId);
    }
    return ids;
}

Conversation conversation(std::string id, int64_t updatedAt) {
    return {.conversationId = EntityID<ConversationKind>(std::move(id)),
            .type = ConversationType::group,
            .createdAt = 1,
            .updatedAt = updatedAt,
            .members = {{"alice", "Alice", GroupRole::owner}, {"bob", "Bob", GroupRole::member}},
            .name = "Friends",
            .ownerUserId = "alice",
            .membershipVersion = 3,
            .latestNote = LatestNote{"n", "r", 7},
            .streak = Streak(Streak::Active{4, 1000, true})};
}

} // namespace

TEST_F(StoreTest, NotesReadBackAsStoredWithoutWhatTheCacheDoesNotKeep) {
    Note live = note("n", "c", 5);
    live.live = LiveNoteState{"bob", 3, false};
    ASSERT_TRUE(await(store().storeNote(live, 100)));
    EXPECT_EQ(value(store().cachedNote("n")), std::optional(note("n", "c", 5)));
    EXPECT_EQ(value(store().cachedNote("absent")), std::optional<Note>());

    Revision accepted = revision("r", "n", 1);
    accepted.acceptedCommentIds = std::vector<std::string>{"c"};
    ASSERT_TRUE(await(store().storeRevision(accepted, 100)));
    EXPECT_EQ(value(store().cachedRevisions("n")), std::vector<Revision>{revision("r", "n", 1)});

    // A row written before the model knew paper backgrounds reads as not paper.
    execute("UPDATE CachedNote SET backgroundIsPaper = NULL");
    EXPECT_FALSE((value(store().cachedNote("n")))->backgroundIsPaper);
    execute("UPDATE CachedNote SET currentRevisionId = NULL, backgroundColor = 'not a number'");
    const auto read = *value(store().cachedNote("n"));
    EXPECT_EQ(read.backgroundColor, std::nullopt);
    EXPECT_TRUE(await(store().currentRevisionIds())->empty());
}

TEST_F(StoreTest, StoringAConversationsNotesDropsTheOthersWithTheirRevisions) {
    ASSERT_TRUE(
        await(store().storeNotes({note("a", "c", 1), note("b", "c", 3), note("x", "other", 2)}, "c", 100)));
    ASSERT_TRUE(await(store().storeRevisions({revision("a1", "a", 1), revision("a2", "a", 2)}, "a", 100)));
    ASSERT_TRUE(await(store().storeRevisions({revision("b1", "b", 1)}, "b", 100)));
    EXPECT_EQ(noteIds(value(store().cachedNotes("c"))), (std::vector<std::string>{"b", "a"}));

    ASSERT_TRUE(await(store().storeNotes({note("b", "c", 4)}, "c", 200)));
    EXPECT_EQ(noteIds(value(store().cachedNotes("c"))), std::vector<std::string>{"b"});
    EXPECT_TRUE(await(store().cachedRevisions("a"))->empty());
    EXPECT_EQ(revisionIds(value(store().cachedRevisions("b"))), std::vector<std::string>{"b1"});

    ASSERT_TRUE(await(store().storeNotes({}, "c", 300)));
    EXPECT_TRUE(await(store().cachedNotes("c"))->empty());
    EXPECT_EQ(count("CachedRevision"), 0);
    EXPECT_EQ(noteIds(value(store().cachedNotes("other"))), std::vector<std::string>{"x"});
}

TEST_F(StoreTest, StoringANotesRevisionsReplacesThemUnlessTheListIsEmpty) {
    ASSERT_TRUE(await(store().storeRevisions({revision("r2", "n", 2), revision("r1", "n", 1)}, "n", 100)));
    EXPECT_EQ(revisionIds(value(store().cachedRevisions("n"))), (std::vector<std::string>{"r1", "r2"}));
    ASSERT_TRUE(await(store().storeRevisions({}, "n", 200)));
    EXPECT_EQ(value(store().cachedRevisions("n")).size(), 2u);
    ASSERT_TRUE(await(store().storeRevisions({revision("r2", "n", 2)}, "n", 300)));
    EXPECT_EQ(revisionIds(value(store().cachedRevisions("n"))), std::vector<std::string>{"r2"});

    ASSERT_TRUE(await(store().storeNote(note("n", "c", 1), 1)));
    ASSERT_TRUE(await(store().removeCachedNote("n")));
    EXPECT_EQ(count("CachedNote"), 0);
    EXPECT_EQ(count("CachedRevision"), 0);
}

TEST_F(StoreTest, TheActivityShapeCountsNotesAndTheMostRevisionsOnOneNote) {
    EXPECT_EQ(value(store().activityShape("alice")), Storage::ActivityShape{});
    ASSERT_TRUE(await(store().storeNote(note("a", "c", 1), 1)));
    ASSERT_TRUE(await(store().storeNote(note("b", "c", 1), 1)));
    EXPECT_EQ(value(store().activityShape("alice")), (Storage::ActivityShape{2, std::nullopt}));
    ASSERT_TRUE(await(store().storeRevisions(
        {revision("a1", "a", 1), revision("a2", "a", 2), revision("a3", "a", 3, "bob")}, "a", 1)));
    ASSERT_TRUE(await(store().storeRevisions({revision("b1", "b", 1)}, "b", 1)));
    EXPECT_EQ(value(store().activityShape("alice")), (Storage::ActivityShape{2, 2}));
    EXPECT_EQ(value(store().activityShape("bob")), (Storage::ActivityShape{0, 1}));
}

TEST_F(StoreTest, ProfilesAreCachedOneOwnAndOnePerPeer) {
    EXPECT_EQ(value(store().cachedProfile()), std::optional<Profile>());
    ASSERT_TRUE(await(store().storeCachedProfile({"u1", "Una", "d1", true, "avatar", 3}, 10)));
    ASSERT_TRUE(await(store().storeCachedProfile({"u2", "Ulla", "d2", false, std::nullopt, 4}, 20)));
    EXPECT_EQ(value(store().cachedProfile()),
              std::optional(Profile{"u2", "Ulla", "d2", false, std::nullopt, 4}));
    EXPECT_EQ(count("CachedProfile"), 1);
    EXPECT_EQ(**raw().integer("SELECT cachedAt FROM CachedProfile"), 20);
    execute("UPDATE CachedProfile SET deviceId = X'00'");
    EXPECT_EQ(value(store().cachedProfile()), std::optional<Profile>());

    EXPECT_EQ(value(store().cachedPeerProfile("p")), std::optional<PeerProfile>());
    ASSERT_TRUE(await(store().storeCachedPeerProfile({"p", "Pia", "avatar", 2}, 10)));
    ASSERT_TRUE(await(store().storeCachedPeerProfile({"q", "Quinn", std::nullopt, 1}, 10)));
    execute("UPDATE CachedPeerProfile SET avatarVersion = 'x' WHERE userId = 'p'");
    EXPECT_EQ(value(store().cachedPeerProfile("p")), std::optional(PeerProfile{"p", "Pia", "avatar", 0}));
}

TEST_F(StoreTest, ConversationsReplaceAsAWholeAndReadForgivingly) {
    ASSERT_TRUE(await(store().storeNote(note("n", "gone", 1), 1)));
    ASSERT_TRUE(await(store().replaceCachedConversations(
        {{conversation("b", 5), 10}, {conversation("a", 5), 10}, {conversation("gone", 9), 10}})));
    ASSERT_TRUE(
        await(store().replaceCachedConversations({{conversation("b", 5), 11}, {conversation("a", 5), 12}})));
    auto rows = value(store().cachedConversationRows());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Storage::CachedConversationRow{conversation("a", 5), 12}));
    EXPECT_EQ(rows[1].conversation.conversationId, "b");
    // The notes of a conversation that dropped out stay until it is removed.
    EXPECT_EQ(count("CachedNote"), 1);
    {
        // The members are kept as the API's member bodies.
        auto db = raw();
        auto members =
            *db.query("SELECT CAST(members AS TEXT) FROM CachedConversation WHERE conversationId = 'a'");
        ASSERT_TRUE(*members.next());
        EXPECT_EQ(members.row().text(0), R"([{"displayName":"Alice","role":"OWNER","userId":"alice"},)"
                                         R"({"displayName":"Bob","role":"MEMBER","userId":"bob"}])");
    }

    execute("UPDATE CachedConversation SET type = 'DIRECT', members = X'7B7B', streak = X'5B', "
            "latestNoteAt = NULL, membershipVersion = 'v' WHERE conversationId = 'a'");
    execute("UPDATE CachedConversation SET members = CAST('[{\"userId\":\"u\",\"displayName\":\"U\"},"
            "{\"userId\":\"v\",\"displayName\":\"V\",\"role\":\"BOSS\"}]' AS BLOB), latestRevisionId = NULL "
            "WHERE conversationId = 'b'");
    rows = value(store().cachedConversationRows());
    const Conversation& a = rows[0].conversation;
    EXPECT_EQ(a.type, ConversationType::direct);
    EXPECT_TRUE(a.members.empty());
    EXPECT_EQ(a.streak, std::nullopt);
    EXPECT_EQ(a.membershipVersion, 1);
    EXPECT_EQ(a.latestNote, (LatestNote{"n", "r", 5}));
    const Conversation& b = rows[1].conversation;
    EXPECT_EQ(b.members, (std::vector<ConversationMember>{{"u", "U", GroupRole::member},
                                                          {"v", "V", GroupRole::member}}));
    EXPECT_EQ(b.latestNote, std::nullopt);

    ASSERT_TRUE(await(store().replaceCachedConversations({})));
    EXPECT_EQ(count("CachedConversation"), 0);
}

TEST_F(StoreTest, AMergeKeepsTheLaterTimeAndLetsTheCallerJudgeTheUnlisted) {
    ASSERT_TRUE(await(store().replaceCachedConversations({{conversation("later", 50), 1},
                                                          {conversation("sooner", 5), 1},
                                                          {conversation("kept", 5), 1},
                                                          {conversation("gone", 5), 1},
                                                          {conversation("unreadable", 5), 1}})));
    ASSERT_TRUE(await(store().storeNote(note("n", "gone", 1), 1)));
    ASSERT_TRUE(await(store().storeRevision(revision("r", "n", 1), 1)));
    ASSERT_TRUE(await(store().storeNote(note("m", "unreadable", 1), 1)));
    execute("UPDATE CachedConversation SET type = X'00' WHERE conversationId = 'unreadable'");

    std::vector<std::string> judged;
    ASSERT_TRUE(await(store().mergeCachedConversations(
        {{conversation("later", 20), 30}, {conversation("sooner", 60), 30}, {conversation("new", 7), 30}},
        [&judged](Storage::CachedConversationRow row) -> std::optional<Storage::CachedConversationRow> {
            judged.push_back(row.conversation.conversationId);
            if (row.conversation.conversationId != "kept") {
                return std::nullopt;
            }
            row.conversation.inaccessible = true;
            return row;
        })));

    std::ranges::sort(judged);
    EXPECT_EQ(judged, (std::vector<std::string>{"gone", "kept"})) << "only rows that read whole are judged";
    auto kept = conversation("kept", 5);
    kept.inaccessible = true;
    EXPECT_EQ(value(store().cachedConversationRows()), (std::vector<Storage::CachedConversationRow>{
                                                           {conversation("sooner", 60), 30},
                                                           {conversation("later", 50), 30},
                                                           {conversation("new", 7), 30},
                                                           {kept, 1},
                                                       }));
    // A conversation judged gone goes with its notes; a row that did not read goes alone.
    EXPECT_EQ(count("CachedRevision"), 0);
    EXPECT_EQ(**raw().integer("SELECT count(*) FROM CachedNote WHERE conversationId = 'gone'"), 0);
    EXPECT_EQ(**raw().integer("SELECT count(*) FROM CachedNote WHERE conversationId = 'unreadable'"), 1);
}

TEST_F(StoreTest, AConversationsPatchesAndItsRemoval) {
    ASSERT_TRUE(await(store().replaceCachedConversations({{conversation("c", 5), 10}})));
    ASSERT_TRUE(await(store().updateCachedStreak("c", Streak(Streak::Lapsed{2, 99}))));
    ASSERT_TRUE(await(store().markConversationInaccessible("c")));
    ASSERT_TRUE(await(store().updateCachedStreak("absent", Streak(Streak::Lapsed{2, 99}))));
    ASSERT_TRUE(await(store().markConversationInaccessible("absent")));
    const auto patched = await(store().cachedConversationRows())->front().conversation;
    EXPECT_EQ(patched.streak, Streak(Streak::Lapsed{2, 99}));
    EXPECT_TRUE(patched.inaccessible);
    EXPECT_EQ(count("CachedConversation"), 1);

    ASSERT_TRUE(await(store().storeNote(note("n", "c", 1), 1)));
    ASSERT_TRUE(await(store().storeRevision(revision("r", "n", 1), 1)));
    ASSERT_TRUE(await(store().storeNote(note("m", "uncached", 1), 1)));
    ASSERT_TRUE(await(store().removeCachedConversation("c")));
    ASSERT_TRUE(await(store().removeCachedConversation("uncached")));
    EXPECT_EQ(count("CachedConversation"), 0);
    EXPECT_EQ(count("CachedNote"), 0);
    EXPECT_EQ(count("CachedRevision"), 0);
}

TEST_F(StoreTest, GroupsTheirMembersRelationshipsAndInvitations) {
    const GroupDetail group{"g", "Group", "alice", 2, 5, GroupRole::admin};
    EXPECT_EQ(value(store().cachedGroup("g")), std::optional<Storage::CachedGroup>());
    ASSERT_TRUE(await(store().markGroupInaccessible("g")));
    ASSERT_TRUE(await(store().storeCachedGroup(group, 1)));
    ASSERT_TRUE(await(store().markGroupInaccessible("g")));
    EXPECT_EQ(value(store().cachedGroup("g")), std::optional(Storage::CachedGroup{group, false}));
    ASSERT_TRUE(await(store().storeCachedGroup(group, 2)));
    EXPECT_EQ(value(store().cachedGroup("g")), std::optional(Storage::CachedGroup{group, true}));
    // Values of the wrong kind read as the fallbacks.
    execute("UPDATE CachedGroup SET accessible = 'yes', membershipVersion = 'v', memberCount = X'00', "
            "myRole = 'BOSS'");
    EXPECT_EQ(value(store().cachedGroup("g")),
              std::optional(Storage::CachedGroup{{"g", "Group", "alice", 1, 0, GroupRole::member}, true}));

    ASSERT_TRUE(await(store().replaceCachedGroupMembers("other", {{"zed", "Zed", GroupRole::member, 1}})));
    ASSERT_TRUE(await(store().replaceCachedGroupMembers("g", {{"bob", "Bob", GroupRole::member, 5},
                                                              {"amy", "Amy", GroupRole::owner, 5},
                                                              {"cy", "Cy", GroupRole::admin, 1}})));
    EXPECT_EQ(value(store().cachedGroupMembers("g")),
              (std::vector<GroupMember>{{"cy", "Cy", GroupRole::admin, 1},
                                        {"amy", "Amy", GroupRole::owner, 5},
                                        {"bob", "Bob", GroupRole::member, 5}}));
    ASSERT_TRUE(await(store().replaceCachedGroupMembers("g", {})));
    EXPECT_TRUE(await(store().cachedGroupMembers("g"))->empty());
    EXPECT_EQ(value(store().cachedGroupMembers("other")).size(), 1u);

    ASSERT_TRUE(await(
        store().replaceCachedRelationships({{"r2", RelationshipType::partner, 20, "p", "Pat", true},
                                            {"r1", RelationshipType::friend_, 10, "f", "Fay", false}})));
    execute("UPDATE CachedRelationship SET type = 'ENEMY' WHERE relationshipId = 'r2'");
    EXPECT_EQ(value(store().cachedRelationships()),
              (std::vector<Relationship>{{"r1", RelationshipType::friend_, 10, "f", "Fay", false},
                                         {"r2", RelationshipType::friend_, 20, "p", "Pat", true}}));
    ASSERT_TRUE(await(store().replaceCachedRelationships({})));
    EXPECT_TRUE(await(store().cachedRelationships())->empty());
}

TEST_F(StoreTest, AnInvitationIsActiveBeforeItsExpiryUnlessRevokedAndOnlyThenHasItsLink) {
    ASSERT_TRUE(await(store().replaceCachedInvitations({
        {"later", RelationshipType::partner, 1001, std::nullopt, 2, true, "https://later"},
        {"now", RelationshipType::friend_, 1000, std::nullopt, 0, true, "https://now"},
        {"revoked", RelationshipType::friend_, 5000, 900, 1, true, "https://revoked"},
    })));
    EXPECT_EQ(value(store().cachedInvitations(1000)),
              (std::vector<InvitationSummary>{
                  {"now", RelationshipType::friend_, 1000, std::nullopt, 0, false, std::nullopt},
                  {"later", RelationshipType::partner, 1001, std::nullopt, 2, true, "https://later"},
                  {"revoked", RelationshipType::friend_, 5000, 900, 1, false, std::nullopt},
              }));
    ASSERT_TRUE(await(store().replaceCachedInvitations({})));
    EXPECT_TRUE(await(store().cachedInvitations(0))->empty());
}
