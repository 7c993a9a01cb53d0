#pragma once

#include "Orvi/Accounts/AccountEntry.h"
#include "Orvi/Accounts/AccountErrorMessage.h"
#include "Orvi/Accounts/ApplePicker.h"
#include "Orvi/Accounts/GooglePicker.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QString>

#include <functional>
#include <memory>

namespace orvi {

// The state behind the screens a signed-out person sees: the sign-up and sign-in form and the verify
// e-mail screen. It validates what was typed, runs every account operation through the account entry
// and the pickers, and holds a busy flag, field messages and one failure. Main thread.
class OnboardingModel : public ObservableObject {
    Q_OBJECT
  public:
    static constexpr int nameLimit = 80;
    static constexpr int emailLimit = 254;
    static constexpr int passwordLimit = 1024;
    static constexpr int shortestPassword = 8;

    OnboardingModel(std::shared_ptr<AccountEntry> entry, std::shared_ptr<GooglePicker> google,
                    std::shared_ptr<ApplePicker> apple, std::function<void()> enableUsage);
    ~OnboardingModel() override;

    const QString& displayName() const { return displayName_; }
    const QString& email() const { return email_; }
    const QString& password() const { return password_; }
    bool login() const { return login_; }
    bool registering() const { return registering_; }
    const std::optional<DomainError>& error() const { return error_; }
    bool registered() const { return registered_; }
    bool passwordVisible() const { return passwordVisible_; }
    bool submitAttempted() const { return submitAttempted_; }
    const std::optional<QString>& verifyingEmail() const { return verifyingEmail_; }
    bool resent() const { return resent_; }
    bool notVerifiedYet() const { return notVerifiedYet_; }
    bool reauthenticating() const { return reauthenticating_; }
    bool viaGoogle() const { return viaGoogle_; }
    bool viaApple() const { return viaApple_; }
    const std::optional<AccountErrorMessage>& notice() const { return notice_; }
    const std::optional<QString>& resetSentTo() const { return resetSentTo_; }
    bool shareUsage() const { return shareUsage_; }
    bool hasGoogle() const { return google_ != nullptr; }
    // Whether the mails of this build never leave the machine (the identity emulator only logs them),
    // so the inbox to check is where the development run prints them. Set before any view shows.
    bool mailStaysLocal() const { return mailStaysLocal_; }
    void setMailStaysLocal(bool local) { mailStaysLocal_ = local; }
    bool hasApple() const { return apple_ != nullptr; }

    // What the form writes itself.
    void setDisplayName(const QString& text) { assign(displayName_, text); }
    void setEmail(const QString& text) { assign(email_, text); }
    void setPassword(const QString& text) { assign(password_, text); }
    void setPasswordVisible(bool visible) { assign(passwordVisible_, visible); }
    void setShareUsage(bool share) { assign(shareUsage_, share); }
    void clearError() { assign(error_, std::nullopt); }
    void clearNotice() { assign(notice_, std::nullopt); }
    void clearResetSentTo() { assign(resetSentTo_, std::nullopt); }

    // The notice, else the failure's message for the flow it came from.
    std::optional<AccountErrorMessage> message() const;
    // Field messages show only once submit was pressed.
    std::optional<QString> nameError() const;
    std::optional<QString> emailError() const;
    std::optional<QString> passwordError() const;
    bool canSubmit() const;

    // The form's actions.
    QCoro::Task<void> start();
    void stop();
    // Stops, then waits for the operations under way: for the view, while it is whole.
    void endWork();
    void toggleMode();
    void submit();
    void sendPasswordReset();
    void continueWithGoogle();
    void continueWithApple();
    // The verify screen's actions.
    void confirmVerified();
    void resendVerification();
    void useAnotherEmail();

    // `text` cut to the longest prefix of whole characters within `maximum` UTF-16 code units.
    static QString limited(const QString& text, int maximum);
    // An at sign, and a full stop somewhere after it, once white space is trimmed from both ends.
    static bool isPlausibleEmail(const QString& text);

  private:
    // A started operation; `stop()` marks it cancelled, and its failure then ends quietly.
    struct Work {
        bool cancelled = false;
    };
    std::shared_ptr<Work> begin(std::shared_ptr<Work>& slot);
    void finishEntry();
    // The failure step: the failure as a `DomainError`, or none when the operation was cancelled.
    std::optional<DomainError> failed(const AccountFailure& failure, const Work& work);
    void startOperation(bool google, bool apple);
    // An entry's end: the finish step, or the failure step with the failure shown.
    void entryEnded(const AccountResult<void>& entered, const Work& work);
    // A pick that gave no credential: a cancelled one ends silently, a failed one shows `notice`.
    void pickEnded(bool pickFailed, AccountErrorMessage notice);

    QCoro::Task<void> runSubmit(std::shared_ptr<Work> work, bool login, QString name, QString email,
                                QString password);
    QCoro::Task<void> runReset(std::shared_ptr<Work> work, QString email);
    QCoro::Task<void> runGoogle(std::shared_ptr<Work> work);
    QCoro::Task<void> runApple(std::shared_ptr<Work> work);
    QCoro::Task<void> runConfirm(std::shared_ptr<Work> work);
    QCoro::Task<void> runResend(std::shared_ptr<Work> work);
    QCoro::Task<void> runAbandon(std::shared_ptr<Work> work);

    std::shared_ptr<AccountEntry> entry_;
    std::shared_ptr<GooglePicker> google_;
    std::shared_ptr<ApplePicker> apple_;
    std::function<void()> enableUsage_;

    QString displayName_;
    QString email_;
    QString password_;
    bool login_ = false;
    bool registering_ = false;
    std::optional<DomainError> error_;
    bool registered_ = false;
    bool passwordVisible_ = false;
    bool submitAttempted_ = false;
    std::optional<QString> verifyingEmail_;
    bool resent_ = false;
    bool notVerifiedYet_ = false;
    bool reauthenticating_ = false;
    bool viaGoogle_ = false;
    bool viaApple_ = false;
    std::optional<AccountErrorMessage> notice_;
    std::optional<QString> resetSentTo_;
    bool shareUsage_ = false;
    bool mailStaysLocal_ = false;
    std::shared_ptr<Work> work_;
    std::shared_ptr<Work> resending_;
    TaskScope tasks_;
};

} // namespace orvi
