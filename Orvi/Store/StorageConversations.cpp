#include "Orvi/Store/Storage.h"

#include "Orvi/API/Bodies/Body.h"
#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/Store/StoreValues.h"
#include "OrviCore/Json/TextWriter.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace orvi {

using namespace StoreValues;

namespace {

// "OWNER" and "ADMIN" read as themselves; every other role is a plain member.
GroupRole storedRole(std::string_view role) {
    return fromRawValue<GroupRole>(role).value_or(GroupRole::member);
}

// The member list in the API's member body, written as text at once rather than built as a document
// first: a list is written for every conversation of every refresh. A member without a role reads as a
// plain member. Fails for a text that is not UTF-8, which JSON cannot hold.
std::expected<std::string, StorageError> membersJSON(const std::vector<ConversationMember>& members) {
    json::TextWriter out;
    out.beginArray();
    for (const auto& member : members) {
        out.beginObject();
        out.member("displayName", member.displayName);
        out.member("role", rawValue(member.role));
        out.member("userId", member.userId.rawValue);
        out.endObject();
    }
    out.endArray();
    auto encoded = std::move(out).finish();
    if (!encoded) {
        return std::unexpected(StorageError::failed("member encoding"));
    }
    return std::move(*encoded);
}

// Bytes that do not read give no members.
std::vector<ConversationMember> members(const std::optional<std::string>& bytes) {
    if (!bytes) {
        return {};
    }
    const auto document = json::parse(*bytes);
    if (!document) {
        return {};
    }
    const json::Reader reader(*document);
    const auto bodies = reader.finish(api::decodeValue<std::vector<api::ConversationMemberDTO>>(reader));
    if (!bodies) {
        return {};
    }
    std::vector<ConversationMember> read;
    for (const auto& body : *bodies) {
        read.push_back({EntityID<UserKind>(body.userId), body.displayName, storedRole(body.role)});
    }
    return read;
}

ConversationType storedConversationType(std::string_view type) {
    return type == rawValue(ConversationType::direct) ? ConversationType::direct : ConversationType::group;
}

// Bytes that do not read give no streak.
std::optional<Streak> streak(const std::optional<std::string>& bytes) {
    if (!bytes) {
        return std::nullopt;
    }
    const auto document = json::parse(*bytes);
    if (!document) {
        return std::nullopt;
    }
    const json::Reader reader(*document);
    auto read = reader.finish(Streak::read(reader));
    return read ? std::optional(std::move(*read)) : std::nullopt;
}

std::optional<std::string> streakJSON(const std::optional<Streak>& streak) {
    if (!streak) {
        return std::nullopt;
    }
    auto encoded = json::dump(streak->toJson());
    return encoded ? std::optional(std::move(*encoded)) : std::nullopt;
}

constexpr std::string_view selectConversation =
    "SELECT conversationId, type, createdAt, updatedAt, members, name, ownerUserId, membershipVersion, "
    "inaccessible, latestNoteId, latestRevisionId, latestNoteAt, cachedAt, streak FROM CachedConversation ";

std::optional<Storage::CachedConversationRow> conversationRow(const SQLiteStatement& row) {
    auto conversationId = row.text(0);
    const auto type = row.text(1);
    const auto createdAt = row.integer(2);
    const auto updatedAt = row.integer(3);
    if (!conversationId || !type || !createdAt || !updatedAt) {
        return std::nullopt;
    }
    auto latestNoteId = row.text(9);
    auto latestRevisionId = row.text(10);
    std::optional<LatestNote> latestNote;
    if (latestNoteId && latestRevisionId) {
        latestNote = LatestNote{EntityID<NoteKind>(std::move(*latestNoteId)),
                                EntityID<RevisionKind>(std::move(*latestRevisionId)),
                                row.integer(11).value_or(*updatedAt)};
    }
    return Storage::CachedConversationRow{
        .conversation =
            Conversation{
                .conversationId = EntityID<ConversationKind>(std::move(*conversationId)),
                .type = storedConversationType(*type),
                .createdAt = *createdAt,
                .updatedAt = *updatedAt,
                .members = members(row.blob(4)),
                .name = row.text(5),
                .ownerUserId = row.text(6),
                .membershipVersion = row.integer(7).value_or(1),
                .inaccessible = row.boolean(8).value_or(false),
                .latestNote = std::move(latestNote),
                .streak = streak(row.blob(13)),
            },
        .cachedAt = row.integer(12).value_or(0),
    };
}

std::expected<void, StorageError> upsertConversation(SQLiteConnection& db,
                                                     const Storage::CachedConversationRow& row) {
    const Conversation& conversation = row.conversation;
    const auto& latest = conversation.latestNote;
    const auto members = membersJSON(conversation.members);
    if (!members) {
        return std::unexpected(members.error());
    }
    const auto streak = streakJSON(conversation.streak);
    return converted(done(db.run(
        "INSERT INTO CachedConversation (conversationId, type, createdAt, updatedAt, members, name, "
        "ownerUserId, "
        "membershipVersion, inaccessible, latestNoteId, latestRevisionId, latestNoteAt, cachedAt, streak) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (conversationId) DO UPDATE SET "
        "type = excluded.type, createdAt = excluded.createdAt, updatedAt = excluded.updatedAt, "
        "members = excluded.members, name = excluded.name, ownerUserId = excluded.ownerUserId, "
        "membershipVersion = excluded.membershipVersion, inaccessible = excluded.inaccessible, "
        "latestNoteId = excluded.latestNoteId, latestRevisionId = excluded.latestRevisionId, "
        "latestNoteAt = excluded.latestNoteAt, cachedAt = excluded.cachedAt, streak = excluded.streak",
        conversation.conversationId.rawValue, rawValue(conversation.type), conversation.createdAt,
        conversation.updatedAt, SQLiteBlob{*members}, conversation.name, conversation.ownerUserId,
        conversation.membershipVersion, conversation.inaccessible,
        latest ? std::optional(latest->noteId.rawValue) : std::nullopt,
        latest ? std::optional(latest->revisionId.rawValue) : std::nullopt,
        latest ? std::optional(latest->updatedAt) : std::nullopt, row.cachedAt,
        streak ? std::optional(SQLiteBlob{*streak}) : std::nullopt)));
}

// The conversation with all its cached notes and their revisions.
SQLiteResult<void> removeConversation(SQLiteConnection& db, const std::string& conversationId) {
    return then(
        then(done(db.run("DELETE FROM CachedRevision WHERE noteId IN "
                         "(SELECT noteId FROM CachedNote WHERE conversationId = ?)",
                         conversationId)),
             [&] { return done(db.run("DELETE FROM CachedNote WHERE conversationId = ?", conversationId)); }),
        [&] {
            return done(db.run("DELETE FROM CachedConversation WHERE conversationId = ?", conversationId));
        });
}

} // namespace

StoreTask<std::vector<Storage::CachedConversationRow>> Storage::cachedConversationRows() {
    return perform([](SQLiteConnection& db) {
        return rowsOf(db, std::string(selectConversation) + "ORDER BY updatedAt DESC, conversationId",
                      conversationRow);
    });
}

StoreTask<void> Storage::replaceCachedConversations(std::vector<CachedConversationRow> rows) {
    return write([rows = std::move(rows)](SQLiteConnection& db) -> std::expected<void, StorageError> {
        if (auto dropped = db.run("DELETE FROM CachedConversation "
                                  "WHERE conversationId NOT IN (SELECT value FROM json_each(?))",
                                  jsonList(rows | std::views::transform([](const CachedConversationRow& row) {
                                               return row.conversation.conversationId.rawValue;
                                           })));
            !dropped) {
            return std::unexpected(StorageError::make(dropped.error()));
        }
        return eachOf(rows, [&](const CachedConversationRow& row) { return upsertConversation(db, row); });
    });
}

StoreTask<void> Storage::mergeCachedConversations(std::vector<CachedConversationRow> listed,
                                                  UnlistedConversation unlisted) {
    return write([listed = std::move(listed), unlisted = std::move(unlisted)](
                     SQLiteConnection& db) mutable -> std::expected<void, StorageError> {
        // The update time of every cached conversation, the rows that read as none included.
        auto stamps =
            rowsOf(db, "SELECT conversationId, updatedAt FROM CachedConversation",
                   [](const SQLiteStatement& row) -> std::optional<std::pair<std::string, int64_t>> {
                       auto id = row.text(0);
                       if (!id) {
                           return std::nullopt;
                       }
                       return std::pair(std::move(*id), row.integer(1).value_or(0));
                   });
        if (!stamps) {
            return std::unexpected(StorageError::make(stamps.error()));
        }
        std::unordered_map<std::string, int64_t> cachedUpdates(std::make_move_iterator(stamps->begin()),
                                                               std::make_move_iterator(stamps->end()));
        for (auto& row : listed) {
            Conversation& conversation = row.conversation;
            if (const auto cached = cachedUpdates.find(conversation.conversationId.rawValue);
                cached != cachedUpdates.end()) {
                conversation.updatedAt = std::max(conversation.updatedAt, cached->second);
            }
        }
        for (const auto& row : listed) {
            cachedUpdates.erase(row.conversation.conversationId.rawValue);
        }
        // What is left was not listed: read whole only when there is any.
        if (!cachedUpdates.empty()) {
            auto cachedRows = rowsOf(db, selectConversation, conversationRow);
            if (!cachedRows) {
                return std::unexpected(StorageError::make(cachedRows.error()));
            }
            for (auto& row : *cachedRows) {
                const auto left = cachedUpdates.find(row.conversation.conversationId.rawValue);
                if (left == cachedUpdates.end()) {
                    continue;
                }
                cachedUpdates.erase(left);
                const std::string id = row.conversation.conversationId.rawValue;
                if (auto kept = unlisted(std::move(row))) {
                    listed.push_back(std::move(*kept));
                } else if (auto removed = removeConversation(db, id); !removed) {
                    return std::unexpected(StorageError::make(removed.error()));
                }
            }
        }
        // Rows that do not read whole go by themselves.
        for (const auto& [id, updatedAt] : cachedUpdates) {
            if (auto dropped = db.run("DELETE FROM CachedConversation WHERE conversationId = ?", id);
                !dropped) {
                return std::unexpected(StorageError::make(dropped.error()));
            }
        }
        return eachOf(listed, [&](const CachedConversationRow& row) { return upsertConversation(db, row); });
    });
}

StoreTask<void> Storage::updateCachedStreak(EntityID<ConversationKind> conversationId, Streak streak) {
    return write(
        [conversationId = std::move(conversationId), streak = std::move(streak)](SQLiteConnection& db) {
            const auto bytes = streakJSON(streak);
            return done(db.run("UPDATE CachedConversation SET streak = ? WHERE conversationId = ?",
                               bytes ? std::optional(SQLiteBlob{*bytes}) : std::nullopt,
                               conversationId.rawValue));
        });
}

StoreTask<void> Storage::markConversationInaccessible(EntityID<ConversationKind> conversationId) {
    return write([conversationId = std::move(conversationId)](SQLiteConnection& db) {
        return done(db.run("UPDATE CachedConversation SET inaccessible = 1 WHERE conversationId = ?",
                           conversationId.rawValue));
    });
}

StoreTask<void> Storage::removeCachedConversation(EntityID<ConversationKind> conversationId) {
    return write([conversationId = std::move(conversationId)](SQLiteConnection& db) {
        return removeConversation(db, conversationId.rawValue);
    });
}

} // namespace orvi
