#pragma once

#include "Orvi/Accounts/AccountProvider.h"
#include "Orvi/Accounts/Identity/IdentityServiceClient.h"
#include "Orvi/Accounts/Identity/IdentityUser.h"
#include "Orvi/Domain/ContinuousClock.h"
#include "Orvi/Store/FileStore.h"

#include <memory>

namespace orvi {

class ResourceBundle;
struct AppEnvironment;
class VerificationEmailSender;

// The account provider over the identity service's REST interface. It keeps the signed-in user in its
// store across launches and the identity token in memory, refreshing it with the stored refresh token.
// Main thread.
class FirebaseAccountProvider : public AccountProvider {
  public:
    // `verificationEmails` is present when a backend exists: the backend then sends the mail.
    FirebaseAccountProvider(IdentitySettings settings, std::shared_ptr<IdentityUserStore> store,
                            std::shared_ptr<VerificationEmailSender> verificationEmails = nullptr);
    ~FirebaseAccountProvider() override;

    // The provider that the bundle's "IdentityService.json" configures, keeping its user in the
    // account area of `files`; none without a readable configuration. With an environment, its
    // backend sends the verification mails.
    static std::shared_ptr<FirebaseAccountProvider>
    configured(const ResourceBundle& bundle, const AppEnvironment* environment, FileStore files);

    QCoro::Task<AccountResult<void>> createAccount(std::string email, std::string password,
                                                   std::string displayName) override;
    QCoro::Task<AccountResult<bool>> signIn(std::string email, std::string password) override;
    QCoro::Task<AccountResult<void>> signInWithGoogle(std::string idToken, std::string accessToken) override;
    QCoro::Task<AccountResult<void>> signInWithApple(std::string idToken, std::string rawNonce,
                                                     std::optional<PersonName> fullName) override;
    QCoro::Task<bool> isAppleAccount() override;
    QCoro::Task<AccountResult<void>> revokeAppleAuthorization(std::string code) override;
    QCoro::Task<AccountResult<bool>> reloadEmailVerified() override;
    QCoro::Task<AccountResult<void>> sendVerificationEmail() override;
    QCoro::Task<AccountResult<void>> sendPasswordReset(std::string email) override;
    QCoro::Task<std::optional<std::string>> unverifiedEmail() override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<AccountResult<void>> deleteUser() override;
    QCoro::Task<std::optional<std::string>> currentUID() override;
    QCoro::Task<std::optional<std::string>> displayName() override;
    QCoro::Task<AccountResult<std::string>> idToken(bool forceRefresh,
                                                    CancellationToken cancellation) override;

    // Whether the service is the identity emulator, which takes a provider's unsigned token.
    bool emulated() const { return client_.settings().emulatorHost.has_value(); }

    // The service failure as the app's failure, logged in "app.orvi.auth".
    static DomainError accountError(const IdentityServiceError& error);
    // A token failure as the API client's failure; nothing is logged.
    static APIError tokenError(const IdentityServiceError& error);

  private:
    struct Session {
        IdentityUser user;
        std::string refreshToken;
        std::string idToken;
        ContinuousClock::time_point expiresAt;
    };
    using Call = std::expected<void, IdentityServiceError>;

    // Signs in as the user of a sign-up or sign-in answer, then reads the user's details.
    QCoro::Task<Call> adopt(json::Value answer);
    // Reads the current user's details from the service and keeps them.
    QCoro::Task<Call> lookup();
    // Gives the current user a display name.
    QCoro::Task<Call> rename(std::string displayName);
    QCoro::Task<AccountResult<void>> signInWithCredential(std::string postBody,
                                                          std::optional<PersonName> name);
    QCoro::Task<AccountResult<void>> deliverVerificationEmail();
    QCoro::Task<std::expected<std::string, IdentityServiceError>> freshToken(bool forceRefresh,
                                                                             CancellationToken cancellation);
    void keep();

    IdentityServiceClient client_;
    std::shared_ptr<IdentityUserStore> store_;
    std::shared_ptr<VerificationEmailSender> verificationEmails_;
    std::optional<Session> current_;
};

} // namespace orvi
