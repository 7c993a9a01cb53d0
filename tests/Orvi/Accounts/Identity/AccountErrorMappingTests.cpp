#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <vector>

namespace orvi {
namespace {

struct LogEntry {
    QtMsgType type;
    QString category;
};
std::vector<LogEntry> entries;

void capture(QtMsgType type, const QMessageLogContext& context, const QString&) {
    entries.push_back({type, QString::fromUtf8(context.category)});
}

// The entries "app.orvi.auth" got while `body` ran, as the number of info and of error entries.
template <class Body> std::pair<int, int> logged(Body body) {
    entries.clear();
    QtMessageHandler previous = qInstallMessageHandler(capture);
    body();
    qInstallMessageHandler(previous);
    int info = 0, errors = 0;
    for (const LogEntry& entry : entries) {
        if (entry.category == "app.orvi.auth") {
            info += entry.type == QtInfoMsg;
            errors += entry.type == QtCriticalMsg;
        }
    }
    return {info, errors};
}

TEST(AccountErrorMapping, ServiceCodesBecomeTheAppsFailuresAndAreLoggedByKind) {
    using namespace IdentityErrorCode;
    const IdentityServiceError foreign{.domain = "QNetworkReply", .code = 3};
    const struct {
        IdentityServiceError error;
        DomainError account;
        APIError token;
        std::pair<int, int> entries;
    } cases[] = {
        {{.code = emailAlreadyInUse}, DomainError::service(409, "EMAIL_IN_USE"), APIError::unknown(), {1, 0}},
        {{.code = accountExistsWithDifferentCredential},
         DomainError::service(409, "EMAIL_IN_USE"),
         APIError::unknown(),
         {1, 0}},
        {{.code = credentialAlreadyInUse},
         DomainError::service(409, "EMAIL_IN_USE"),
         APIError::unknown(),
         {1, 0}},
        {{.code = tooManyRequests}, DomainError::service(429), APIError::unknown(), {1, 0}},
        {{.code = networkError}, DomainError::offline(), APIError::offline(), {1, 0}},
        {{.code = weakPassword}, DomainError::service(400, "VALIDATION_ERROR"), APIError::unknown(), {1, 0}},
        {{.code = invalidCredential},
         DomainError::service(401, "INVALID_LOGIN"),
         reauthenticationRequired(),
         {1, 0}},
        {{.code = userDisabled},
         DomainError::service(401, "INVALID_LOGIN"),
         reauthenticationRequired(),
         {1, 0}},
        {{.code = invalidEmail},
         DomainError::service(401, "INVALID_LOGIN"),
         reauthenticationRequired(),
         {1, 0}},
        {{.code = wrongPassword},
         DomainError::service(401, "INVALID_LOGIN"),
         reauthenticationRequired(),
         {1, 0}},
        {{.code = userNotFound},
         DomainError::service(401, "INVALID_LOGIN"),
         reauthenticationRequired(),
         {1, 0}},
        {{.code = invalidUserToken},
         DomainError::service(401, "INVALID_LOGIN"),
         reauthenticationRequired(),
         {1, 0}},
        {{.code = userTokenExpired},
         DomainError::service(401, "INVALID_LOGIN"),
         reauthenticationRequired(),
         {1, 0}},
        // A defined code outside the table is classified and also logged as unclassified.
        {{.code = requiresRecentLogin}, DomainError::unknown(), APIError::unknown(), {1, 1}},
        // A code the client does not define, and another domain, are only unclassified.
        {{.code = unreadableAnswer}, DomainError::unknown(), APIError::unknown(), {0, 1}},
        {foreign, DomainError::unknown(), APIError::unknown(), {0, 1}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.error.code);
        std::optional<DomainError> account;
        EXPECT_EQ(logged([&] { account = FirebaseAccountProvider::accountError(example.error); }),
                  example.entries);
        EXPECT_EQ(account, example.account);
        EXPECT_EQ(
            logged([&] { EXPECT_EQ(FirebaseAccountProvider::tokenError(example.error), example.token); }),
            std::make_pair(0, 0));
    }
}

TEST(AccountErrorMapping, RestMessagesNameTheirCodes) {
    using namespace IdentityErrorCode;
    const struct {
        const char* message;
        int64_t code;
    } cases[] = {
        {"EMAIL_EXISTS", emailAlreadyInUse},
        {"INVALID_PASSWORD", wrongPassword},
        {"USER_NOT_FOUND", userNotFound},
        {"INVALID_LOGIN_CREDENTIALS", invalidCredential},
        {"WEAK_PASSWORD : Password should be at least 6 characters", weakPassword},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", tooManyRequests},
        {"EMAIL_EXISTSX", unreadableAnswer},
        {"SOMETHING_NEW", unreadableAnswer},
        {"", unreadableAnswer},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(identityErrorCode(example.message), example.code) << example.message;
    }
}

} // namespace
} // namespace orvi
