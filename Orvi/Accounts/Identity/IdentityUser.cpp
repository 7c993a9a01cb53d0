#include "Orvi/Accounts/Identity/IdentityUser.h"

#include "OrviCore/Json/Json.h"

namespace orvi {

std::string IdentityUser::encode() const {
    json::Value object = {{"uid", uid}, {"emailVerified", emailVerified}, {"providers", providers}};
    json::putOptional(object, "email", email);
    json::putOptional(object, "displayName", displayName);
    return json::dump(object).value_or("{}");
}

std::optional<IdentityUser> IdentityUser::decode(std::string_view text) {
    auto document = json::parse(text);
    if (!document) {
        return std::nullopt;
    }
    json::Reader reader(*document);
    reader.requireObject();
    IdentityUser user{
        .uid = reader["uid"].get<std::string>(),
        .email = reader["email"].optional<std::string>(),
        .emailVerified = reader["emailVerified"].get<bool>(),
        .displayName = reader["displayName"].optional<std::string>(),
    };
    for (const json::Reader& provider : reader["providers"].elements()) {
        user.providers.push_back(provider.get<std::string>());
    }
    if (reader.failed() || user.uid.empty()) {
        return std::nullopt;
    }
    return user;
}

} // namespace orvi
