#include "Orvi/Store/OrviModel.h"

#include <string>

namespace orvi {

namespace {

using Type = StoreAttribute::Type;

StoreAttribute required(std::string name, Type type) {
    return {std::move(name), type, true};
}
StoreAttribute optional(std::string name, Type type) {
    return {std::move(name), type, false};
}
StoreAttribute integer(std::string name, std::optional<std::string> defaultValue = std::nullopt) {
    return {std::move(name), Type::integer64, true, std::move(defaultValue)};
}
StoreAttribute boolean(std::string name, bool defaultValue) {
    return {std::move(name), Type::boolean, true, defaultValue ? "1" : "0"};
}
StoreAttribute text(std::string name) {
    return required(std::move(name), Type::string);
}

StoreModel version1() {
    const Type string = Type::string, binary = Type::binary, integer64 = Type::integer64;
    return {
        1,
        {
            {"DrawingDraft",
             {"draftKey"},
             {},
             {text("draftKey"), required("payload", binary), integer("updatedAt")}},
            {"PendingRevision",
             {"pendingId"},
             {{"noteId"}, {"state"}},
             {text("pendingId"), text("noteId"), integer("baseSequence"), required("payload", binary),
              text("state"), integer("attempts"), optional("lastFailure", string),
              optional("liveSessionId", string), optional("roomId", string), integer("createdAt"),
              integer("updatedAt")}},
            {"HiddenNote", {"noteId"}, {}, {text("noteId")}},
            {"SyncState", {"resourceKey"}, {}, {text("resourceKey"), integer("lastSyncedAt")}},
            {"CachedNote",
             {"noteId"},
             {{"conversationId"}, {"updatedAt"}},
             {text("noteId"), text("conversationId"), text("creatorUserId"),
              optional("backgroundMediaId", string), optional("backgroundColor", integer64),
              optional("currentRevisionId", string), integer("currentSequence"), integer("createdAt"),
              integer("updatedAt"), integer("cachedAt")}},
            {"CachedRevision",
             {"revisionId"},
             {{"noteId"}, {"createdAt"}},
             {text("revisionId"), text("noteId"), integer("sequence"), integer("baseSequence"),
              text("authorUserId"), text("authorDeviceId"), optional("liveSessionId", string),
              optional("roomId", string), text("contentHash"), integer("createdAt"), integer("cachedAt")}},
            {"CachedConversation",
             {"conversationId"},
             {},
             {text("conversationId"), text("type"), integer("createdAt"), integer("updatedAt"),
              required("members", binary), optional("name", string), optional("ownerUserId", string),
              integer("membershipVersion", "1"), boolean("inaccessible", false),
              optional("latestNoteId", string), optional("latestRevisionId", string),
              optional("latestNoteAt", integer64), integer("cachedAt")}},
            {"CachedProfile",
             {"profileKey"},
             {},
             {text("profileKey"), text("userId"), text("displayName"), text("deviceId"),
              boolean("hasPushToken", false), optional("avatarMediaId", string),
              integer("avatarVersion", "0"), integer("cachedAt")}},
            {"CachedRelationship",
             {"relationshipId"},
             {},
             {text("relationshipId"), text("type"), integer("createdAt"), text("peerUserId"),
              text("peerDisplayName"), boolean("peerHasPartner", false)}},
            {"CachedInvitation",
             {"invitationId"},
             {},
             {text("invitationId"), text("relationshipType"), integer("expiresAt"),
              optional("revokedAt", integer64), integer("acceptanceCount"), optional("url", string)}},
            {"CachedGroup",
             {"conversationId"},
             {},
             {text("conversationId"), text("name"), text("ownerUserId"), integer("membershipVersion"),
              integer("memberCount"), text("myRole"), boolean("accessible", true), integer("refreshedAt")}},
            {"CachedGroupMember",
             {"conversationId", "userId"},
             {{"conversationId"}},
             {text("conversationId"), text("userId"), text("displayName"), text("role"),
              integer("joinedAt")}},
            {"CachedPeerProfile",
             {"userId"},
             {},
             {text("userId"), text("displayName"), optional("avatarMediaId", string),
              integer("avatarVersion", "0"), integer("cachedAt")}},
        },
    };
}

// Each later version is the one before, built afresh, with its change.
StoreModel appending(StoreModel model, int64_t version, std::string_view entity, StoreAttribute attribute) {
    model.version = version;
    for (auto& each : model.entities) {
        if (each.name == entity) {
            each.attributes.push_back(std::move(attribute));
        }
    }
    return model;
}

StoreModel version2() {
    return appending(version1(), 2, "CachedNote", optional("backgroundIsPaper", Type::integer64));
}

StoreModel version3() {
    return appending(version2(), 3, "CachedConversation", optional("streak", Type::binary));
}

StoreModel version4() {
    StoreModel model = version3();
    model.version = 4;
    model.entities.push_back(
        {"NoteComment",
         {"noteId", "commentId"},
         {{"noteId", "state"}, {"pendingId"}},
         {text("noteId"), text("commentId"), text("authorUserId"), text("authorDeviceId"), text("body"),
          integer("clientCreatedAt"), text("state"), optional("sequence", Type::integer64),
          optional("roomId", Type::string), optional("pendingId", Type::string), integer("receivedAt")}});
    model.entities.push_back({"CommentReadState", {"noteId"}, {}, {text("noteId"), integer("readAt")}});
    model.entities.push_back(
        {"NoteCommentSummary",
         {"noteId"},
         {},
         {text("noteId"), integer("count"), text("latestCommentId"), text("latestAuthorUserId"),
          text("latestPreview"), integer("latestCreatedAt")}});
    return model;
}

} // namespace

const std::vector<StoreModel>& OrviModel::versions() {
    static const std::vector<StoreModel> built{version1(), version2(), version3(), version4()};
    return built;
}

} // namespace orvi
