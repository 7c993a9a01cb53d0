#include "Orvi/Store/Storage.h"

#include "Orvi/Store/StoreValues.h"

namespace orvi {

using namespace StoreValues;

namespace {

// The own profile's one row.
constexpr std::string_view ownProfileKey = "me";

} // namespace

StoreTask<void> Storage::storeCachedProfile(Profile profile, int64_t cachedAt) {
    return write([profile = std::move(profile), cachedAt](SQLiteConnection& db) {
        return done(db.run(
            "INSERT INTO CachedProfile (profileKey, userId, displayName, deviceId, hasPushToken, "
            "avatarMediaId, "
            "avatarVersion, cachedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (profileKey) DO UPDATE SET "
            "userId = excluded.userId, displayName = excluded.displayName, deviceId = excluded.deviceId, "
            "hasPushToken = excluded.hasPushToken, avatarMediaId = excluded.avatarMediaId, "
            "avatarVersion = excluded.avatarVersion, cachedAt = excluded.cachedAt",
            ownProfileKey, profile.userId.rawValue, profile.displayName, profile.deviceId,
            profile.hasPushToken, profile.avatarMediaId, profile.avatarVersion, cachedAt));
    });
}

StoreTask<std::optional<Profile>> Storage::cachedProfile() {
    return perform([](SQLiteConnection& db) {
        return firstOf(
            db,
            "SELECT userId, displayName, deviceId, hasPushToken, avatarMediaId, avatarVersion FROM "
            "CachedProfile "
            "WHERE profileKey = ?",
            [](const SQLiteStatement& row) -> std::optional<Profile> {
                auto userId = row.text(0);
                auto displayName = row.text(1);
                auto deviceId = row.text(2);
                if (!userId || !displayName || !deviceId) {
                    return std::nullopt;
                }
                return Profile{EntityID<UserKind>(std::move(*userId)),
                               std::move(*displayName),
                               std::move(*deviceId),
                               row.boolean(3).value_or(false),
                               row.text(4),
                               row.integer(5).value_or(0)};
            },
            ownProfileKey);
    });
}

StoreTask<void> Storage::storeCachedPeerProfile(PeerProfile profile, int64_t cachedAt) {
    return write([profile = std::move(profile), cachedAt](SQLiteConnection& db) {
        return done(
            db.run("INSERT INTO CachedPeerProfile (userId, displayName, avatarMediaId, avatarVersion, "
                   "cachedAt) VALUES (?, ?, ?, ?, ?) ON CONFLICT (userId) DO UPDATE SET "
                   "displayName = excluded.displayName, avatarMediaId = excluded.avatarMediaId, "
                   "avatarVersion = excluded.avatarVersion, cachedAt = excluded.cachedAt",
                   profile.userId.rawValue, profile.displayName, profile.avatarMediaId, profile.avatarVersion,
                   cachedAt));
    });
}

StoreTask<std::optional<PeerProfile>> Storage::cachedPeerProfile(EntityID<UserKind> userId) {
    return perform([userId = std::move(userId)](SQLiteConnection& db) {
        return firstOf(
            db,
            "SELECT userId, displayName, avatarMediaId, avatarVersion FROM CachedPeerProfile WHERE userId = "
            "?",
            [](const SQLiteStatement& row) -> std::optional<PeerProfile> {
                auto userId = row.text(0);
                auto displayName = row.text(1);
                if (!userId || !displayName) {
                    return std::nullopt;
                }
                return PeerProfile{EntityID<UserKind>(std::move(*userId)), std::move(*displayName),
                                   row.text(2), row.integer(3).value_or(0)};
            },
            userId.rawValue);
    });
}

} // namespace orvi
