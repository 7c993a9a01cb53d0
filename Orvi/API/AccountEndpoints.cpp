#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/API/Bodies/AdminBodies.h"
#include "Orvi/API/Bodies/DailyAnalyticsDTO.h"
#include "Orvi/API/Bodies/StickerBodies.h"
#include "Orvi/API/Endpoint.h"

// The signed-in account and its devices, usage statistics, drawing packs, saved stickers and the
// admin console.
namespace orvi {

using enum Endpoint::Method;

namespace {

// The highest revision format this app reads, announced with every device change.
constexpr int64_t maxRevisionFormatVersion = 8;

} // namespace

std::expected<Endpoint, APIError> Endpoint::enrollDevice(const api::EnrollmentRequestDTO& request,
                                                         std::string_view idToken) {
    auto endpoint = jsonRequest(request, post, {"accounts", "firebase", "devices"});
    if (endpoint) {
        endpoint->access = Enrollment{std::string(idToken)};
    }
    return endpoint;
}

const Endpoint& Endpoint::profile() {
    static const Endpoint fixed{.method = get, .path = {"me"}};
    return fixed;
}

std::expected<Endpoint, APIError> Endpoint::updateProfile(const api::UpdateProfileRequestDTO& change) {
    return jsonRequest(change, patch, {"me"});
}

const Endpoint& Endpoint::deleteAccount() {
    static const Endpoint fixed{.method = del, .path = {"me"}};
    return fixed;
}

Endpoint Endpoint::userProfile(const EntityID<UserKind>& userId) {
    return item(get, "users", userId.rawValue, {"profile"});
}

const Endpoint& Endpoint::devices() {
    static const Endpoint fixed{.method = get, .path = {"devices"}};
    return fixed;
}

std::expected<Endpoint, APIError> Endpoint::updateDevice(const api::UpdateDeviceNameRequestDTO& change) {
    return jsonRequest(change, patch, {"devices", "me"});
}

std::expected<Endpoint, APIError> Endpoint::renameDevice(std::string_view name) {
    return updateDevice(api::UpdateDeviceNameRequestDTO{
        .deviceName = std::string(name), .maxRevisionFormatVersion = maxRevisionFormatVersion});
}

Endpoint Endpoint::announceRevisionFormat() {
    // A body of plain integers always writes.
    return *updateDevice(
        api::UpdateDeviceNameRequestDTO{.maxRevisionFormatVersion = maxRevisionFormatVersion});
}

std::expected<Endpoint, APIError> Endpoint::registerPushToken(std::string_view token) {
    return jsonRequest(api::UpdateFcmTokenRequestDTO{.fcmToken = std::string(token)}, put,
                       {"devices", "me", "fcm-token"});
}

Endpoint Endpoint::clearPushToken() {
    return *jsonRequest(JSONValue::object({{"fcmToken", nullptr}}), put, {"devices", "me", "fcm-token"});
}

Endpoint Endpoint::pushChannel() {
    return {.method = get, .path = {"push", "channel"}};
}

std::expected<Endpoint, APIError>
Endpoint::mutedConversations(const api::MutedConversationsRequestDTO& muted) {
    return jsonRequest(muted, put, {"devices", "me", "muted-conversations"});
}

std::expected<Endpoint, APIError> Endpoint::uploadUsageDay(const api::DailyAnalyticsDTO& day) {
    return jsonRequest(day, post, {"analytics", "daily"});
}

const Endpoint& Endpoint::deleteUsageStatistics() {
    static const Endpoint fixed{.method = del, .path = {"analytics"}};
    return fixed;
}

Endpoint Endpoint::drawingPack(std::vector<std::string> path, std::string_view language) {
    return Endpoint{.method = get,
                    .path = std::move(path),
                    .query = {{"language", std::string(language)}},
                    .access = Public{}};
}

Endpoint Endpoint::drawingIdeas(std::string_view language) {
    return drawingPack({"drawing", "ideas"}, language);
}

Endpoint Endpoint::drawingVersions(std::string_view language) {
    return drawingPack({"drawing", "versions"}, language);
}

const Endpoint& Endpoint::adminSummary() {
    static const Endpoint fixed{.method = get, .path = {"admin", "summary"}};
    return fixed;
}

Endpoint Endpoint::adminPeople(std::string_view query, const std::optional<std::string>& cursor) {
    Endpoint endpoint{.method = get, .path = {"admin", "users"}, .query = {{"query", std::string(query)}}};
    if (cursor) {
        endpoint.query.push_back({"cursor", *cursor});
    }
    return endpoint;
}

std::expected<Endpoint, APIError> Endpoint::setAdmin(const EntityID<UserKind>& userId, bool admin) {
    return jsonRequest(api::SetAdminRequestDTO{admin}, put, {"admin", "users", userId.rawValue, "role"});
}

Endpoint Endpoint::stickerLibrary(const std::optional<std::string>& cursor) {
    Endpoint endpoint{.method = get, .path = {"me", "stickers"}};
    if (cursor) {
        endpoint.query.push_back({"cursor", *cursor});
    }
    return endpoint;
}

std::expected<Endpoint, APIError> Endpoint::saveSticker(std::string_view id, std::string_view mediaId) {
    return jsonRequest(api::SaveStickerRequestDTO{std::string(mediaId)}, put,
                       {"me", "stickers", std::string(id)});
}

Endpoint Endpoint::deleteSticker(std::string_view id) {
    return Endpoint{.method = del, .path = {"me", "stickers", std::string(id)}};
}

} // namespace orvi
