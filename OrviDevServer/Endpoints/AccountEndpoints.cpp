#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/API/Bodies/DailyAnalyticsDTO.h"
#include "OrviCore/Json/Base64.h"
#include "OrviCore/Support/LowerCaseUuid.h"
#include "OrviDevServer/Endpoints/Departures.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Names.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/ServerContext.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <charconv>
#include <chrono>
#include <ranges>
#include <regex>

// The signed-in account and its devices, and the usage statistics.
namespace orvi::devserver {

namespace {

constexpr size_t longestName = 80;
constexpr size_t longestPushToken = 4096;
// A day's usage is a few dozen counters and histograms.
constexpr size_t largestUsageDay = 64 * 1024;

// The standard Base64 of a DER SubjectPublicKeyInfo holding a P-256 key.
bool isIdentityKey(std::string_view text) {
    const auto der = base64::decode(text);
    if (!der || der->empty()) {
        return false;
    }
    const unsigned char* cursor = der->data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size()));
    const bool p256 = key && cursor == der->data() + der->size() && EVP_PKEY_is_a(key, "EC") && [&] {
        char group[32] = {};
        size_t length = 0;
        return EVP_PKEY_get_group_name(key, group, sizeof group, &length) == 1 &&
               std::string_view(group, length) == "prime256v1";
    }();
    EVP_PKEY_free(key);
    return p256;
}

// Whether a device in use other than `deviceId` holds the push token: it is theirs until they
// release it, sign out or are revoked.
SQLiteResult<bool> pushTokenHeldElsewhere(SQLiteConnection& database, const std::string& token,
                                          const std::string& deviceId) {
    auto count = database.integer(
        "SELECT count(*) FROM devices WHERE push_token = ? AND revoked_at IS NULL AND device_id <> ?", token,
        deviceId);
    if (!count) {
        return std::unexpected(count.error());
    }
    return count->value_or(0) > 0;
}

HTTPResponse pushTokenConflict() {
    return refusal(409, "PUSH_TOKEN_CONFLICT", "another device holds this push token");
}

std::string defaultDisplayName(const IdentityClaims& identity) {
    if (identity.name && isName(*identity.name)) {
        return *identity.name;
    }
    if (identity.email) {
        const auto local = identity.email->substr(0, identity.email->find('@'));
        if (isName(local)) {
            return local.substr(0, longestName);
        }
    }
    return "Orvi user";
}

HTTPResponse enrollDevice(Call& call) {
    auto body = requestBody<api::EnrollmentRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (call.identity.awaitsVerification()) {
        return refusal(403, "EMAIL_NOT_VERIFIED", "the e-mail address is not verified");
    }
    if (!isLowerCaseUuid(body->installationId) || !isIdentityKey(body->identityPublicKey) ||
        body->maxRevisionFormatVersion < 1 || (body->deviceName && !isName(*body->deviceName)) ||
        (body->displayName && !isName(*body->displayName)) ||
        (body->fcmToken && (body->fcmToken->empty() || body->fcmToken->size() > longestPushToken))) {
        return validationError("the enrollment is incomplete or malformed");
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    auto user = findUser(database, "identity_subject", call.identity.subject);
    if (!user) {
        return databaseFailure();
    }
    if (!*user) {
        UserRow made{.userId = newIdentifier(),
                     .displayName = body->displayName.value_or(defaultDisplayName(call.identity)),
                     .createdAt = now};
        if (!database.run("INSERT INTO users (user_id, identity_subject, email, display_name, created_at) "
                          "VALUES (?, ?, ?, ?, ?)",
                          made.userId, call.identity.subject, call.identity.email, made.displayName, now)) {
            return databaseFailure();
        }
        *user = std::move(made);
    }
    // A revoked installation stays revoked: enrolling it again would undo the revocation.
    auto holder =
        database.integer("SELECT user_id = ? AND revoked_at IS NULL FROM devices WHERE device_id = ?",
                         (*user)->userId, body->installationId);
    if (!holder) {
        return databaseFailure();
    }
    if (*holder && **holder != 1) {
        return refusal(409, "INSTALLATION_CONFLICT", "another account holds this installation");
    }
    if (body->fcmToken) {
        auto elsewhere = pushTokenHeldElsewhere(database, *body->fcmToken, body->installationId);
        if (!elsewhere) {
            return databaseFailure();
        }
        if (*elsewhere) {
            return pushTokenConflict();
        }
    }
    const auto stored = database.run(
        "INSERT INTO devices (device_id, user_id, identity_public_key, name, push_token, push_platform, "
        "max_revision_format_version, created_at) VALUES (?1, ?2, ?3, ?4, ?5, CASE WHEN ?5 IS NULL THEN NULL "
        "ELSE 'APPLE' END, ?6, ?7) "
        "ON CONFLICT (device_id) DO UPDATE SET identity_public_key = ?3, name = ?4, "
        "push_token = coalesce(?5, push_token), max_revision_format_version = ?6",
        body->installationId, (*user)->userId, body->identityPublicKey, body->deviceName, body->fcmToken,
        body->maxRevisionFormatVersion, now);
    if (!stored) {
        return databaseFailure();
    }
    // A token the enrollment replaced no longer reaches this device.
    call.afterCommit.push_back([pushes = &call.server->pushes] { pushes->releaseUnstored(); });
    return answer(api::EnrollmentResponseDTO{.userId = (*user)->userId,
                                             .displayName = (*user)->displayName,
                                             .deviceId = body->installationId,
                                             .createdAt = (*user)->createdAt});
}

// The identity emulator sends the mail; the server only asks it to, with the caller's own token.
void sendVerificationEmail(Call call, std::function<void(HTTPResponse)> done) {
    const auto& emulator = call.server->settings.identityEmulator;
    if (!emulator) {
        done(refusal(503, "EMAIL_NOT_CONFIGURED", "this server sends no verification e-mails"));
        return;
    }
    const auto token = call.request.header("authorization")->substr(std::string_view("Bearer ").size());
    QNetworkRequest request(QUrl(QString::fromStdString(
        "http://" + *emulator +
        "/identitytoolkit.googleapis.com/v1/accounts:sendOobCode?key=orvi-devserver")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const auto body =
        json::dump(json::Value{{"requestType", "VERIFY_EMAIL"}, {"idToken", std::string(token)}});
    QNetworkReply* reply = call.server->network.post(request, QByteArray::fromStdString(body.value_or("{}")));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            done(HTTPResponse::noContent());
        } else {
            done(refusal(503, "EMAIL_UNAVAILABLE", "the identity service did not send the e-mail"));
        }
    });
}

HTTPResponse profile(Call& call) {
    auto& database = call.server->database;
    auto user = findUser(database, "user_id", call.caller.userId);
    auto pushToken = database.integer("SELECT push_token IS NOT NULL FROM devices WHERE device_id = ?",
                                      call.caller.deviceId);
    if (!user || !*user || !pushToken) {
        return databaseFailure();
    }
    return answer(api::ProfileDTO{.userId = (*user)->userId,
                                  .displayName = (*user)->displayName,
                                  .avatarMediaId = (*user)->avatarMediaId,
                                  .avatarVersion = (*user)->avatarVersion,
                                  .device = {call.caller.deviceId, pushToken->value_or(0) == 1},
                                  .role = (*user)->staffRole});
}

HTTPResponse userProfileAnswer(SQLiteConnection& database, const std::string& userId) {
    auto user = findUser(database, "user_id", userId);
    if (!user) {
        return databaseFailure();
    }
    if (!*user) {
        return notFound();
    }
    return answer(api::UserProfileDTO{.userId = (*user)->userId,
                                      .displayName = (*user)->displayName,
                                      .avatarMediaId = (*user)->avatarMediaId,
                                      .avatarVersion = (*user)->avatarVersion});
}

HTTPResponse updateProfile(Call& call) {
    auto body = requestBody<api::UpdateProfileRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (body->displayName && !isName(*body->displayName)) {
        return validationError("a display name is 1 to 80 characters");
    }
    if (body->avatarMediaId &&
        (body->removeAvatar.value_or(false) || !isLowerCaseUuid(*body->avatarMediaId))) {
        return validationError("an avatar is either set or removed");
    }
    auto& database = call.server->database;
    if (body->avatarMediaId) {
        auto owned = database.integer(
            "SELECT count(*) FROM media WHERE media_id = ? AND owner_user_id = ? AND registered = 1",
            *body->avatarMediaId, call.caller.userId);
        if (!owned || owned->value_or(0) != 1) {
            return notFound();
        }
    }
    const bool avatarChanges = body->avatarMediaId || body->removeAvatar.value_or(false);
    if (!database.run("UPDATE users SET display_name = coalesce(?, display_name), "
                      "avatar_media_id = CASE WHEN ? THEN ? ELSE avatar_media_id END, "
                      "avatar_version = avatar_version + ? WHERE user_id = ?",
                      body->displayName, avatarChanges, body->avatarMediaId, int64_t{avatarChanges ? 1 : 0},
                      call.caller.userId)) {
        return databaseFailure();
    }
    return userProfileAnswer(database, call.caller.userId);
}

HTTPResponse devices(Call& call) {
    auto devices =
        allRows(call.server->database.query("SELECT device_id, name, created_at, revoked_at FROM "
                                            "devices WHERE user_id = ? ORDER BY created_at, device_id",
                                            call.caller.userId),
                [&caller = call.caller](const SQLiteStatement& row) {
                    auto deviceId = row.text(0).value_or("");
                    const bool current = deviceId == caller.deviceId;
                    return api::DeviceSummaryDTO{.deviceId = std::move(deviceId),
                                                 .name = row.text(1),
                                                 .createdAt = row.integer(2).value_or(0),
                                                 .revokedAt = row.integer(3),
                                                 .current = current};
                });
    if (!devices) {
        return databaseFailure();
    }
    return answer(api::DeviceListDTO{.devices = std::move(*devices)});
}

HTTPResponse updateDevice(Call& call) {
    auto body = requestBody<api::UpdateDeviceNameRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if ((body->deviceName && !isName(*body->deviceName)) ||
        (body->maxRevisionFormatVersion && *body->maxRevisionFormatVersion < 1)) {
        return validationError("a device name is 1 to 80 characters and a format version positive");
    }
    if (!call.server->database.run("UPDATE devices SET name = coalesce(?, name), "
                                   "max_revision_format_version = coalesce(?, max_revision_format_version) "
                                   "WHERE device_id = ?",
                                   body->deviceName, body->maxRevisionFormatVersion, call.caller.deviceId)) {
        return databaseFailure();
    }
    return HTTPResponse::noContent();
}

HTTPResponse setPushToken(Call& call) {
    // {"fcmToken":null} clears the token, as sign-out sends it.
    const auto document = json::parse(call.request.body);
    std::optional<std::string> token;
    std::optional<std::string> platform;
    if (document && document->is_object() && document->contains("fcmToken") &&
        (*document)["fcmToken"].is_null()) {
        // cleared
    } else {
        auto body = requestBody<api::UpdateFcmTokenRequestDTO>(call);
        if (!body) {
            return body.error();
        }
        if (body->fcmToken.empty() || body->fcmToken.size() > longestPushToken ||
            body->pushPlatform.empty()) {
            return validationError("a push token is 1 to 4096 bytes");
        }
        token = body->fcmToken;
        platform = body->pushPlatform;
        auto elsewhere = pushTokenHeldElsewhere(call.server->database, *token, call.caller.deviceId);
        if (!elsewhere) {
            return databaseFailure();
        }
        if (*elsewhere) {
            return pushTokenConflict();
        }
    }
    if (!call.server->database.run("UPDATE devices SET push_token = ?, push_platform = ? WHERE device_id = ?",
                                   token, platform, call.caller.deviceId)) {
        return databaseFailure();
    }
    // A replaced or cleared token no longer reaches this device.
    call.afterCommit.push_back([pushes = &call.server->pushes] { pushes->releaseUnstored(); });
    return HTTPResponse::noContent();
}

HTTPResponse setMutedConversations(Call& call) {
    auto body = requestBody<api::MutedConversationsRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    constexpr size_t mostMuted = 1000;
    if (body->conversationIds.size() > mostMuted ||
        !std::ranges::all_of(body->conversationIds, [](const auto& id) { return isLowerCaseUuid(id); })) {
        return validationError("conversation identifiers are canonical, at most 1000");
    }
    auto& database = call.server->database;
    if (!database.run("DELETE FROM muted_conversations WHERE device_id = ?", call.caller.deviceId)) {
        return databaseFailure();
    }
    for (const auto& id : body->conversationIds) {
        if (!database.run(
                "INSERT OR IGNORE INTO muted_conversations (device_id, conversation_id) VALUES (?, ?)",
                call.caller.deviceId, id)) {
            return databaseFailure();
        }
    }
    return HTTPResponse::noContent();
}

// "YYYY-MM-DD" naming a day the calendar has.
bool isCalendarDay(std::string_view text) {
    static const std::regex pattern("[0-9]{4}-[0-9]{2}-[0-9]{2}");
    if (!std::regex_match(text.begin(), text.end(), pattern)) {
        return false;
    }
    auto number = [&](size_t at, size_t length) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + at + length, value);
        return value;
    };
    using namespace std::chrono;
    return year_month_day(year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                          day(static_cast<unsigned>(number(8, 2))))
        .ok();
}

// Counters, gauges and histogram bins count things: none is below zero.
bool countsOnly(const api::DailyAnalyticsDTO& day) {
    const auto natural = [](int64_t value) { return value >= 0; };
    return std::ranges::all_of(std::views::values(day.counters), natural) &&
           std::ranges::all_of(std::views::values(day.gauges), natural) &&
           std::ranges::all_of(std::views::values(day.histograms),
                               [&](const auto& bins) { return std::ranges::all_of(bins, natural); });
}

HTTPResponse uploadUsageDay(Call& call) {
    auto body = requestBody<api::DailyAnalyticsDTO>(call);
    if (!body) {
        return body.error();
    }
    if (!isCalendarDay(body->day) || body->platform.empty() || body->platform.size() > 16) {
        return validationError("a usage day is a calendar date written YYYY-MM-DD");
    }
    if (!countsOnly(*body)) {
        return validationError("usage counts are not negative");
    }
    // Stored as read, so that members the server does not know are not kept.
    const auto stored = api::encode(*body);
    if (!stored) {
        return validationError("the usage day does not encode");
    }
    if (!call.server->database.run(
            "INSERT INTO usage_days (device_id, user_id, day, platform, body) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT (device_id, day) DO UPDATE SET platform = ?4, body = ?5",
            call.caller.deviceId, call.caller.userId, body->day, body->platform, *stored)) {
        return databaseFailure();
    }
    return HTTPResponse::noContent();
}

// The account's devices, mutes, usage days and stored objects go with it; its groups pass to others,
// and its place in live sessions and its push channels end.
HTTPResponse deleteAccount(Call& call) {
    auto& database = call.server->database;
    if (!removeObjectsOf(call, call.caller.userId) ||
        !handOverGroupsOf(database, call.caller.userId, call.server->clock.now()) ||
        !endLivePresence(call, call.caller.userId, std::nullopt) ||
        !database.run("DELETE FROM users WHERE user_id = ?", call.caller.userId)) {
        return databaseFailure();
    }
    call.afterCommit.push_back([pushes = &call.server->pushes] { pushes->releaseUnstored(); });
    return HTTPResponse::noContent();
}

} // namespace

void addAccountEndpoints(Router& router) {
    router.add("POST", "accounts/firebase/devices", Access::enrollment, enrollDevice);
    router.addDeferred("POST", "accounts/firebase/verification-email", Access::enrollment,
                       sendVerificationEmail);
    router.add("GET", "me", Access::enrolled, profile);
    router.add("PATCH", "me", Access::enrolled, updateProfile);
    router.add("DELETE", "me", Access::enrolled, deleteAccount);
    router.add("GET", "users/{id}/profile", Access::enrolled,
               [](Call& call) { return userProfileAnswer(call.server->database, call.captures[0]); });
    router.add("GET", "devices", Access::enrolled, devices);
    router.add("PATCH", "devices/me", Access::enrolled, updateDevice);
    router.add("PUT", "devices/me/fcm-token", Access::enrolled, setPushToken);
    router.add("PUT", "devices/me/muted-conversations", Access::enrolled, setMutedConversations);
    router.add("POST", "analytics/daily", Access::enrolled, uploadUsageDay, largestUsageDay);
    router.add("DELETE", "analytics", Access::enrolled, [](Call& call) {
        if (!call.server->database.run("DELETE FROM usage_days WHERE user_id = ?", call.caller.userId)) {
            return databaseFailure();
        }
        return HTTPResponse::noContent();
    });
}

} // namespace orvi::devserver
