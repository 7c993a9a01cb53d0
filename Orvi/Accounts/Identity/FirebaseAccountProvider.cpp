#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"

#include "Orvi/API/AppEnvironment.h"
#include "Orvi/Accounts/Identity/StoredIdentityUser.h"
#include "Orvi/Accounts/VerificationEmailSender.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QLoggingCategory>
#include <QString>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>

namespace orvi {

namespace {

Q_LOGGING_CATEGORY(authLog, "app.orvi.auth")

using namespace IdentityErrorCode;

// A token this close to its expiry is refreshed before it is handed out.
constexpr auto tokenMargin = std::chrono::minutes(5);

constexpr int64_t invalidLoginCodes[] = {invalidCredential, userDisabled,     invalidEmail,    wrongPassword,
                                         userNotFound,      invalidUserToken, userTokenExpired};

bool invalidLogin(int64_t code) {
    return std::ranges::find(invalidLoginCodes, code) != std::end(invalidLoginCodes);
}

// Refusals of a refresh after which the stored session can never be used again.
bool endsSession(const IdentityServiceError& error) {
    return error.domain == IdentityServiceError::clientDomain &&
           (error.code == userTokenExpired || error.code == invalidUserToken || error.code == userDisabled ||
            error.code == userNotFound);
}

void logUnclassified(const IdentityServiceError& error) {
    qCCritical(authLog, "unclassified account failure %s %lld underlying %s %lld", error.domain.c_str(),
               static_cast<long long>(error.code), error.underlyingDomain.c_str(),
               static_cast<long long>(error.underlyingCode));
}

std::string text(const json::Value& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<std::string> optionalText(const json::Value& object, const char* key) {
    std::string value = text(object, key);
    return value.empty() ? std::nullopt : std::optional(std::move(value));
}

std::chrono::seconds lifetime(const json::Value& answer, const char* key) {
    const std::string seconds = text(answer, key);
    const bool number = !seconds.empty() && seconds.size() < 10 && std::ranges::all_of(seconds, ::isdigit);
    return std::chrono::seconds(number ? std::stoll(seconds) : 0);
}

// The details of a user of a lookup answer.
void readDetails(const json::Value& user, IdentityUser& kept) {
    kept.email = optionalText(user, "email");
    kept.emailVerified = user.value("emailVerified", false);
    kept.displayName = optionalText(user, "displayName");
    kept.providers.clear();
    const auto infos = user.find("providerUserInfo");
    if (infos == user.end() || !infos->is_array()) {
        return;
    }
    for (const json::Value& info : *infos) {
        if (info.is_object() && !text(info, "providerId").empty()) {
            kept.providers.push_back(text(info, "providerId"));
        }
    }
}

bool blank(const std::string& value) {
    return QString::fromStdString(value).trimmed().isEmpty();
}

} // namespace

FirebaseAccountProvider::FirebaseAccountProvider(IdentitySettings settings,
                                                 std::shared_ptr<IdentityUserStore> store,
                                                 std::shared_ptr<VerificationEmailSender> verificationEmails)
    : client_(std::move(settings)), store_(std::move(store)),
      verificationEmails_(std::move(verificationEmails)) {
    if (auto stored = store_->load()) {
        current_ = Session{.user = std::move(stored->user), .refreshToken = std::move(stored->refreshToken)};
    }
}

FirebaseAccountProvider::~FirebaseAccountProvider() = default;

std::shared_ptr<FirebaseAccountProvider>
FirebaseAccountProvider::configured(const ResourceBundle& bundle, const AppEnvironment* environment,
                                    FileStore files) {
    const std::optional<QString> path = bundle.path("IdentityService.json");
    std::optional<IdentitySettings> settings = path ? IdentitySettings::load(*path) : std::nullopt;
    if (!settings) {
        return nullptr;
    }
    return std::make_shared<FirebaseAccountProvider>(
        std::move(*settings), std::make_shared<StoredIdentityUser>(std::move(files)),
        environment ? std::make_shared<VerificationEmailSender>(environment->apiBaseURL) : nullptr);
}

DomainError FirebaseAccountProvider::accountError(const IdentityServiceError& error) {
    if (!error.defined()) {
        logUnclassified(error);
        return DomainError::unknown();
    }
    qCInfo(authLog, "account failure %s %lld", error.domain.c_str(), static_cast<long long>(error.code));
    switch (error.code) {
    case emailAlreadyInUse:
    case accountExistsWithDifferentCredential:
    case credentialAlreadyInUse:
        return DomainError::service(409, "EMAIL_IN_USE");
    case tooManyRequests:
        return DomainError::service(429);
    case networkError:
        return DomainError::offline();
    case weakPassword:
        return DomainError::service(400, "VALIDATION_ERROR");
    default:
        if (invalidLogin(error.code)) {
            return DomainError::service(401, "INVALID_LOGIN");
        }
        logUnclassified(error);
        return DomainError::unknown();
    }
}

APIError FirebaseAccountProvider::tokenError(const IdentityServiceError& error) {
    if (!error.defined()) {
        return APIError::unknown();
    }
    if (invalidLogin(error.code)) {
        return reauthenticationRequired();
    }
    if (error.code == networkError) {
        return APIError::offline();
    }
    return APIError::unknown();
}

void FirebaseAccountProvider::keep() {
    if (current_ && !store_->save({current_->user, current_->refreshToken})) {
        qCWarning(authLog, "the signed-in account could not be kept for the next launch");
    }
}

QCoro::Task<FirebaseAccountProvider::Call> FirebaseAccountProvider::adopt(json::Value answer) {
    Session session{
        .user = {.uid = text(answer, "localId"), .email = optionalText(answer, "email")},
        .refreshToken = text(answer, "refreshToken"),
        .idToken = text(answer, "idToken"),
        .expiresAt = ContinuousClock::now() + lifetime(answer, "expiresIn"),
    };
    if (session.user.uid.empty() || session.refreshToken.empty() || session.idToken.empty()) {
        co_return std::unexpected(IdentityServiceError{.code = unreadableAnswer});
    }
    current_ = std::move(session);
    keep();
    co_return co_await lookup();
}

QCoro::Task<FirebaseAccountProvider::Call> FirebaseAccountProvider::lookup() {
    CancellationToken uncancelled;
    auto token = co_await freshToken(false, std::move(uncancelled));
    if (!token) {
        co_return std::unexpected(token.error());
    }
    const std::string uid = current_->user.uid;
    json::Value answerBody = {{"idToken", *token}};
    auto answer = co_await client_.call("accounts:lookup", std::move(answerBody));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    const json::Value& users = answer->body["users"];
    if (!users.is_array() || users.empty() || !users[0].is_object() || text(users[0], "localId") != uid) {
        co_return std::unexpected(IdentityServiceError{.code = userNotFound});
    }
    if (!current_ || current_->user.uid != uid) {
        co_return {};
    }
    readDetails(users[0], current_->user);
    keep();
    co_return {};
}

QCoro::Task<std::expected<std::string, IdentityServiceError>>
FirebaseAccountProvider::freshToken(bool forceRefresh, CancellationToken cancellation) {
    if (!current_) {
        co_return std::unexpected(IdentityServiceError{.code = userNotFound});
    }
    if (!forceRefresh && !current_->idToken.empty() &&
        ContinuousClock::now() + tokenMargin < current_->expiresAt) {
        // A copy: QCoro moves from any other lvalue handed to co_return, and the token stays cached.
        co_return std::string(current_->idToken);
    }
    const std::string uid = current_->user.uid;
    auto answer = co_await client_.refresh(current_->refreshToken, std::move(cancellation));
    if (!current_ || current_->user.uid != uid) {
        co_return std::unexpected(IdentityServiceError{.code = userNotFound});
    }
    if (!answer) {
        if (endsSession(answer.error())) {
            co_await signOut();
        }
        co_return std::unexpected(answer.error());
    }
    const std::string idToken = text(answer->body, "id_token");
    const std::string refreshToken = text(answer->body, "refresh_token");
    if (idToken.empty()) {
        co_return std::unexpected(IdentityServiceError{.code = unreadableAnswer});
    }
    current_->idToken = idToken;
    current_->expiresAt = ContinuousClock::now() + lifetime(answer->body, "expires_in");
    if (!refreshToken.empty() && refreshToken != current_->refreshToken) {
        current_->refreshToken = refreshToken;
        keep();
    }
    co_return idToken;
}

QCoro::Task<FirebaseAccountProvider::Call> FirebaseAccountProvider::rename(std::string displayName) {
    CancellationToken uncancelled;
    auto token = co_await freshToken(false, std::move(uncancelled));
    if (!token) {
        co_return std::unexpected(token.error());
    }
    json::Value body = {{"idToken", *token}, {"displayName", displayName}};
    auto named = co_await client_.call("accounts:update", std::move(body));
    if (!named) {
        co_return std::unexpected(named.error());
    }
    if (current_) {
        current_->user.displayName = displayName;
        keep();
    }
    co_return {};
}

QCoro::Task<AccountResult<void>>
FirebaseAccountProvider::createAccount(std::string email, std::string password, std::string displayName) {
    json::Value createdBody = {{"email", email}, {"password", password}, {"returnSecureToken", true}};
    auto created = co_await client_.call("accounts:signUp", std::move(createdBody));
    if (!created) {
        co_return std::unexpected(accountError(created.error()));
    }
    if (auto adopted = co_await adopt(std::move(created->body)); !adopted) {
        co_return std::unexpected(accountError(adopted.error()));
    }
    if (auto named = co_await rename(std::move(displayName)); !named) {
        co_return std::unexpected(accountError(named.error()));
    }
    co_return co_await deliverVerificationEmail();
}

QCoro::Task<AccountResult<bool>> FirebaseAccountProvider::signIn(std::string email, std::string password) {
    json::Value answerBody = {{"email", email}, {"password", password}, {"returnSecureToken", true}};
    auto answer = co_await client_.call("accounts:signInWithPassword", std::move(answerBody));
    if (!answer) {
        co_return std::unexpected(accountError(answer.error()));
    }
    if (auto adopted = co_await adopt(std::move(answer->body)); !adopted) {
        co_return std::unexpected(accountError(adopted.error()));
    }
    co_return current_ && current_->user.emailVerified;
}

QCoro::Task<AccountResult<void>>
FirebaseAccountProvider::signInWithCredential(std::string postBody, std::optional<PersonName> name) {
    json::Value answerBody = {{"postBody", postBody},
                              {"requestUri", "http://localhost"},
                              {"returnIdpCredential", true},
                              {"returnSecureToken", true}};
    auto answer = co_await client_.call("accounts:signInWithIdp", std::move(answerBody));
    if (!answer) {
        co_return std::unexpected(accountError(answer.error()));
    }
    // The address belongs to an account that signs in another way; linking would need that sign-in.
    if (answer->body.value("needConfirmation", false)) {
        co_return std::unexpected(accountError({.code = accountExistsWithDifferentCredential}));
    }
    if (auto adopted = co_await adopt(std::move(answer->body)); !adopted) {
        co_return std::unexpected(accountError(adopted.error()));
    }
    // Apple hands over the name only on the first authorisation: it becomes the name of a new account.
    const std::string formatted = name ? name->formatted() : std::string();
    if (!formatted.empty() && current_ && !current_->user.displayName) {
        if (auto named = co_await rename(formatted); !named) {
            co_return std::unexpected(accountError(named.error()));
        }
    }
    co_return {};
}

QCoro::Task<AccountResult<void>> FirebaseAccountProvider::signInWithGoogle(std::string idToken,
                                                                           std::string accessToken) {
    QUrlQuery form;
    form.addQueryItem("id_token", QString::fromStdString(idToken));
    if (!accessToken.empty()) {
        form.addQueryItem("access_token", QString::fromStdString(accessToken));
    }
    form.addQueryItem("providerId", "google.com");
    co_return co_await signInWithCredential(form.toString(QUrl::FullyEncoded).toStdString(), std::nullopt);
}

QCoro::Task<AccountResult<void>>
FirebaseAccountProvider::signInWithApple(std::string idToken, std::string rawNonce,
                                         std::optional<PersonName> fullName) {
    QUrlQuery form;
    form.addQueryItem("id_token", QString::fromStdString(idToken));
    form.addQueryItem("nonce", QString::fromStdString(rawNonce));
    form.addQueryItem("providerId", "apple.com");
    co_return co_await signInWithCredential(form.toString(QUrl::FullyEncoded).toStdString(),
                                            std::move(fullName));
}

QCoro::Task<bool> FirebaseAccountProvider::isAppleAccount() {
    co_return current_&& std::ranges::find(current_->user.providers, "apple.com") !=
        current_->user.providers.end();
}

QCoro::Task<AccountResult<void>> FirebaseAccountProvider::revokeAppleAuthorization(std::string code) {
    CancellationToken uncancelled;
    auto token = co_await freshToken(false, std::move(uncancelled));
    if (!token) {
        co_return std::unexpected(accountError(token.error()));
    }
    json::Value revokedBody = {
        {"idToken", *token}, {"providerId", "apple.com"}, {"tokenType", "CODE"}, {"token", code}};
    auto revoked = co_await client_.call("accounts:revokeToken", std::move(revokedBody), 2);
    if (!revoked) {
        co_return std::unexpected(accountError(revoked.error()));
    }
    co_return {};
}

QCoro::Task<AccountResult<bool>> FirebaseAccountProvider::reloadEmailVerified() {
    if (!current_) {
        co_return false;
    }
    if (auto reloaded = co_await lookup(); !reloaded) {
        co_return std::unexpected(accountError(reloaded.error()));
    }
    co_return current_ && current_->user.emailVerified;
}

QCoro::Task<AccountResult<void>> FirebaseAccountProvider::deliverVerificationEmail() {
    const std::optional<std::string> uid = current_ ? std::optional(current_->user.uid) : std::nullopt;
    if (!uid) {
        co_return {};
    }
    CancellationToken uncancelled;
    auto token = co_await freshToken(false, std::move(uncancelled));
    if (!token) {
        co_return std::unexpected(accountError(token.error()));
    }
    if (verificationEmails_) {
        auto sent = co_await verificationEmails_->send(*token);
        if (!sent) {
            co_return std::unexpected(DomainError::make(sent.error()).value_or(DomainError::unknown()));
        }
        if (*sent) {
            co_return {};
        }
    }
    // The account changed while the backend was asked: the mail would go to someone else.
    if (!current_ || current_->user.uid != *uid) {
        co_return std::unexpected(CancellationError{});
    }
    json::Value mailedBody = {{"requestType", "VERIFY_EMAIL"}, {"idToken", *token}};
    auto mailed = co_await client_.call("accounts:sendOobCode", std::move(mailedBody));
    if (!mailed) {
        co_return std::unexpected(accountError(mailed.error()));
    }
    co_return {};
}

QCoro::Task<AccountResult<void>> FirebaseAccountProvider::sendVerificationEmail() {
    co_return co_await deliverVerificationEmail();
}

QCoro::Task<AccountResult<void>> FirebaseAccountProvider::sendPasswordReset(std::string email) {
    json::Value sentBody = {{"requestType", "PASSWORD_RESET"}, {"email", email}};
    auto sent = co_await client_.call("accounts:sendOobCode", std::move(sentBody));
    // Whether an address has an account, or a disabled one, is never told.
    if (!sent && !(sent.error().domain == IdentityServiceError::clientDomain &&
                   (sent.error().code == userDisabled || sent.error().code == userNotFound))) {
        co_return std::unexpected(accountError(sent.error()));
    }
    co_return {};
}

QCoro::Task<std::optional<std::string>> FirebaseAccountProvider::unverifiedEmail() {
    if (!current_ || current_->user.emailVerified) {
        co_return std::nullopt;
    }
    co_return std::optional<std::string>(current_->user.email); // a copy, as in freshToken
}

QCoro::Task<void> FirebaseAccountProvider::signOut() {
    current_.reset();
    store_->clear();
    co_return;
}

QCoro::Task<AccountResult<void>> FirebaseAccountProvider::deleteUser() {
    if (!current_) {
        co_return {};
    }
    CancellationToken uncancelled;
    auto token = co_await freshToken(false, std::move(uncancelled));
    if (!token) {
        co_return std::unexpected(accountError(token.error()));
    }
    json::Value deletedBody = {{"idToken", *token}};
    auto deleted = co_await client_.call("accounts:delete", std::move(deletedBody));
    if (!deleted) {
        co_return std::unexpected(accountError(deleted.error()));
    }
    current_.reset();
    store_->clear();
    co_return {};
}

QCoro::Task<std::optional<std::string>> FirebaseAccountProvider::currentUID() {
    co_return current_ ? std::optional(current_->user.uid) : std::nullopt;
}

QCoro::Task<std::optional<std::string>> FirebaseAccountProvider::displayName() {
    if (!current_ || !current_->user.displayName || blank(*current_->user.displayName)) {
        co_return std::nullopt;
    }
    co_return std::optional<std::string>(current_->user.displayName); // a copy, as in freshToken
}

QCoro::Task<AccountResult<std::string>> FirebaseAccountProvider::idToken(bool forceRefresh,
                                                                         CancellationToken cancellation) {
    if (cancellation.isCancelled()) {
        co_return std::unexpected(CancellationError{});
    }
    if (!current_) {
        co_return std::unexpected(reauthenticationRequired());
    }
    const CancellationToken waiting = cancellation;
    auto token = co_await freshToken(forceRefresh, std::move(cancellation));
    if (waiting.isCancelled()) {
        co_return std::unexpected(CancellationError{});
    }
    if (!token) {
        co_return std::unexpected(current_ ? tokenError(token.error()) : reauthenticationRequired());
    }
    co_return std::move(*token);
}

} // namespace orvi
