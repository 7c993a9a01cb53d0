#include "Orvi/Store/Storage.h"

#include "Orvi/Store/StoreValues.h"

namespace orvi {

using namespace StoreValues;

namespace {

// "OWNER" and "ADMIN" read as themselves; any other text, or none, is a plain member.
GroupRole role(const std::optional<std::string>& text) {
    return text ? fromRawValue<GroupRole>(*text).value_or(GroupRole::member) : GroupRole::member;
}

// "PARTNER" reads as a partner; anything else as a friend.
RelationshipType relationshipType(const std::optional<std::string>& text) {
    return text == rawValue(RelationshipType::partner) ? RelationshipType::partner
                                                       : RelationshipType::friend_;
}

} // namespace

StoreTask<void> Storage::storeCachedGroup(GroupDetail group, int64_t refreshedAt) {
    return write([group = std::move(group), refreshedAt](SQLiteConnection& db) {
        return done(
            db.run("INSERT INTO CachedGroup (conversationId, name, ownerUserId, membershipVersion, "
                   "memberCount, myRole, "
                   "accessible, refreshedAt) VALUES (?, ?, ?, ?, ?, ?, 1, ?) ON CONFLICT (conversationId) DO "
                   "UPDATE SET "
                   "name = excluded.name, ownerUserId = excluded.ownerUserId, "
                   "membershipVersion = excluded.membershipVersion, memberCount = excluded.memberCount, "
                   "myRole = excluded.myRole, accessible = 1, refreshedAt = excluded.refreshedAt",
                   group.conversationId.rawValue, group.name, group.ownerUserId, group.membershipVersion,
                   group.memberCount, rawValue(group.myRole), refreshedAt));
    });
}

StoreTask<std::optional<Storage::CachedGroup>>
Storage::cachedGroup(EntityID<ConversationKind> conversationId) {
    return perform([conversationId = std::move(conversationId)](SQLiteConnection& db) {
        return firstOf(
            db,
            "SELECT name, ownerUserId, membershipVersion, memberCount, myRole, accessible FROM CachedGroup "
            "WHERE conversationId = ?",
            [&conversationId](const SQLiteStatement& row) -> std::optional<CachedGroup> {
                auto name = row.text(0);
                auto ownerUserId = row.text(1);
                if (!name || !ownerUserId) {
                    return std::nullopt;
                }
                return CachedGroup{GroupDetail{conversationId, std::move(*name), std::move(*ownerUserId),
                                               row.integer(2).value_or(1), row.integer(3).value_or(0),
                                               role(row.text(4))},
                                   row.boolean(5).value_or(true)};
            },
            conversationId.rawValue);
    });
}

StoreTask<void> Storage::markGroupInaccessible(EntityID<ConversationKind> conversationId) {
    return write([conversationId = std::move(conversationId)](SQLiteConnection& db) {
        return done(db.run("UPDATE CachedGroup SET accessible = 0 WHERE conversationId = ?",
                           conversationId.rawValue));
    });
}

StoreTask<void> Storage::replaceCachedGroupMembers(EntityID<ConversationKind> conversationId,
                                                   std::vector<GroupMember> members) {
    return write([conversationId = std::move(conversationId),
                  members = std::move(members)](SQLiteConnection& db) {
        return then(
            done(db.run("DELETE FROM CachedGroupMember WHERE conversationId = ?", conversationId.rawValue)),
            [&] {
                // A later entry for the same person wins.
                return eachOf(members, [&](const GroupMember& member) {
                    return db.run(
                        "INSERT INTO CachedGroupMember (conversationId, userId, displayName, role, joinedAt) "
                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (conversationId, userId) DO UPDATE SET "
                        "displayName = excluded.displayName, role = excluded.role, "
                        "joinedAt = excluded.joinedAt",
                        conversationId.rawValue, member.userId.rawValue, member.displayName,
                        rawValue(member.role), member.joinedAt);
                });
            });
    });
}

StoreTask<std::vector<GroupMember>> Storage::cachedGroupMembers(EntityID<ConversationKind> conversationId) {
    return perform([conversationId = std::move(conversationId)](SQLiteConnection& db) {
        return rowsOf(
            db,
            "SELECT userId, displayName, role, joinedAt FROM CachedGroupMember WHERE conversationId = ? "
            "ORDER BY joinedAt, userId",
            [](const SQLiteStatement& row) -> std::optional<GroupMember> {
                auto userId = row.text(0);
                auto displayName = row.text(1);
                if (!userId || !displayName) {
                    return std::nullopt;
                }
                return GroupMember{EntityID<UserKind>(std::move(*userId)), std::move(*displayName),
                                   role(row.text(2)), row.integer(3).value_or(0)};
            },
            conversationId.rawValue);
    });
}

StoreTask<void> Storage::replaceCachedRelationships(std::vector<Relationship> relationships) {
    return write([relationships = std::move(relationships)](SQLiteConnection& db) {
        return then(done(db.run("DELETE FROM CachedRelationship")), [&] {
            return eachOf(relationships, [&](const Relationship& each) {
                return db.run(
                    "INSERT INTO CachedRelationship (relationshipId, type, createdAt, peerUserId, "
                    "peerDisplayName, peerHasPartner) VALUES (?, ?, ?, ?, ?, ?) "
                    "ON CONFLICT (relationshipId) DO UPDATE SET type = excluded.type, "
                    "createdAt = excluded.createdAt, peerUserId = excluded.peerUserId, "
                    "peerDisplayName = excluded.peerDisplayName, peerHasPartner = excluded.peerHasPartner",
                    each.relationshipId, rawValue(each.type), each.createdAt, each.peerUserId,
                    each.peerDisplayName, each.peerHasPartner);
            });
        });
    });
}

StoreTask<std::vector<Relationship>> Storage::cachedRelationships() {
    return perform([](SQLiteConnection& db) {
        return rowsOf(db,
                      "SELECT relationshipId, type, createdAt, peerUserId, peerDisplayName, peerHasPartner "
                      "FROM CachedRelationship ORDER BY createdAt, relationshipId",
                      [](const SQLiteStatement& row) -> std::optional<Relationship> {
                          auto relationshipId = row.text(0);
                          auto peerUserId = row.text(3);
                          if (!relationshipId || !peerUserId) {
                              return std::nullopt;
                          }
                          return Relationship{std::move(*relationshipId), relationshipType(row.text(1)),
                                              row.integer(2).value_or(0), std::move(*peerUserId),
                                              row.text(4).value_or(""),   row.boolean(5).value_or(false)};
                      });
    });
}

StoreTask<void> Storage::replaceCachedInvitations(std::vector<InvitationSummary> invitations) {
    return write([invitations = std::move(invitations)](SQLiteConnection& db) {
        return then(done(db.run("DELETE FROM CachedInvitation")), [&] {
            return eachOf(invitations, [&](const InvitationSummary& each) {
                return db.run(
                    "INSERT INTO CachedInvitation (invitationId, relationshipType, expiresAt, revokedAt, "
                    "acceptanceCount, url) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (invitationId) DO UPDATE "
                    "SET relationshipType = excluded.relationshipType, expiresAt = excluded.expiresAt, "
                    "revokedAt = excluded.revokedAt, acceptanceCount = excluded.acceptanceCount, "
                    "url = excluded.url",
                    each.invitationId, rawValue(each.relationshipType), each.expiresAt, each.revokedAt,
                    each.acceptanceCount, each.url);
            });
        });
    });
}

StoreTask<std::vector<InvitationSummary>> Storage::cachedInvitations(int64_t now) {
    return perform([now](SQLiteConnection& db) {
        return rowsOf(db,
                      "SELECT invitationId, relationshipType, expiresAt, revokedAt, acceptanceCount, url "
                      "FROM CachedInvitation ORDER BY expiresAt, invitationId",
                      [now](const SQLiteStatement& row) -> std::optional<InvitationSummary> {
                          auto invitationId = row.text(0);
                          if (!invitationId) {
                              return std::nullopt;
                          }
                          const int64_t expiresAt = row.integer(2).value_or(0);
                          const auto revokedAt = row.integer(3);
                          const bool active = !revokedAt && now < expiresAt;
                          return InvitationSummary{std::move(*invitationId),
                                                   relationshipType(row.text(1)),
                                                   expiresAt,
                                                   revokedAt,
                                                   row.integer(4).value_or(0),
                                                   active,
                                                   active ? row.text(5) : std::nullopt};
                      });
    });
}

} // namespace orvi
