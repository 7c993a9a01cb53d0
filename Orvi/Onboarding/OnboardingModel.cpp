#include "Orvi/Onboarding/OnboardingModel.h"

#include "OrviPlatform/Resources/Localization.h"

#include <QTextBoundaryFinder>

namespace orvi {

namespace {

bool isNotVerified(const DomainError& error) {
    return error == AccountEntry::verificationGate();
}

} // namespace

OnboardingModel::OnboardingModel(std::shared_ptr<AccountEntry> entry, std::shared_ptr<GooglePicker> google,
                                 std::shared_ptr<ApplePicker> apple, std::function<void()> enableUsage)
    : entry_(std::move(entry)), google_(std::move(google)), apple_(std::move(apple)),
      enableUsage_(std::move(enableUsage)) {}

OnboardingModel::~OnboardingModel() {
    // A pick waiting in the browser ends now, so that the scope's end does not wait for it.
    stop();
}

QString OnboardingModel::limited(const QString& text, int maximum) {
    if (text.size() <= maximum) {
        return text;
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next >= 0 && next <= maximum;
         next = characters.toNextBoundary()) {
        end = next;
    }
    return text.left(end);
}

bool OnboardingModel::isPlausibleEmail(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype at = trimmed.indexOf('@');
    return at >= 0 && trimmed.indexOf('.', at + 1) >= 0;
}

std::optional<AccountErrorMessage> OnboardingModel::message() const {
    if (notice_) {
        return notice_;
    }
    if (error_) {
        return accountErrorMessage(*error_, login_, viaGoogle_, viaApple_);
    }
    return std::nullopt;
}

std::optional<QString> OnboardingModel::nameError() const {
    if (!submitAttempted_ || login_ || !displayName_.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return localized("onboarding_error_name");
}

std::optional<QString> OnboardingModel::emailError() const {
    if (!submitAttempted_ || isPlausibleEmail(email_)) {
        return std::nullopt;
    }
    return localized("onboarding_error_email");
}

std::optional<QString> OnboardingModel::passwordError() const {
    if (!submitAttempted_ || password_.size() >= shortestPassword) {
        return std::nullopt;
    }
    return localized("onboarding_error_password").arg(shortestPassword);
}

bool OnboardingModel::canSubmit() const {
    const QString name = displayName_.trimmed();
    return (login_ || !name.isEmpty()) && email_.contains('@') && password_.size() >= shortestPassword &&
           name.size() <= nameLimit && !registering_;
}

std::shared_ptr<OnboardingModel::Work> OnboardingModel::begin(std::shared_ptr<Work>& slot) {
    slot = std::make_shared<Work>();
    return slot;
}

void OnboardingModel::startOperation(bool google, bool apple) {
    assign(registering_, true);
    assign(error_, std::nullopt);
    assign(notice_, std::nullopt);
    assign(viaGoogle_, google);
    assign(viaApple_, apple);
}

void OnboardingModel::finishEntry() {
    if (shareUsage_ && enableUsage_) {
        enableUsage_();
    }
    assign(registering_, false);
    assign(registered_, true);
    assign(password_, QString());
    assign(verifyingEmail_, std::nullopt);
}

std::optional<DomainError> OnboardingModel::failed(const AccountFailure& failure, const Work& work) {
    assign(registering_, false);
    if (work.cancelled) {
        return std::nullopt;
    }
    return domainError(failure);
}

void OnboardingModel::entryEnded(const AccountResult<void>& entered, const Work& work) {
    if (entered) {
        finishEntry();
    } else if (const std::optional<DomainError> error = failed(entered.error(), work)) {
        assign(error_, error);
    }
}

void OnboardingModel::pickEnded(bool pickFailed, AccountErrorMessage notice) {
    assign(registering_, false);
    if (pickFailed) {
        assign(notice_, notice);
    }
}

QCoro::Task<void> OnboardingModel::start() {
    const bool reauthenticate = co_await entry_->needsReauthentication();
    const std::optional<std::string> pending = co_await entry_->pendingVerificationEmail();
    if (reauthenticate) {
        assign(login_, true);
        assign(reauthenticating_, true);
    }
    if (pending && !verifyingEmail_ && !registered_) {
        assign(verifyingEmail_, QString::fromStdString(*pending));
    }
}

void OnboardingModel::stop() {
    for (const auto& work : {work_, resending_}) {
        if (work) {
            work->cancelled = true;
        }
    }
    // A sign-in waiting in the browser ends now, not when its time runs out.
    if (google_) {
        google_->cancel();
    }
    if (apple_) {
        apple_->cancel();
    }
}

void OnboardingModel::endWork() {
    stop();
    tasks_.end();
}

void OnboardingModel::toggleMode() {
    if (registering_) {
        return;
    }
    assign(login_, !login_);
    assign(error_, std::nullopt);
    assign(notice_, std::nullopt);
    assign(resetSentTo_, std::nullopt);
    assign(submitAttempted_, false);
}

void OnboardingModel::submit() {
    assign(submitAttempted_, true);
    if (!canSubmit()) {
        return;
    }
    startOperation(false, false);
    tasks_.start(runSubmit(begin(work_), login_, displayName_, email_, password_));
}

QCoro::Task<void> OnboardingModel::runSubmit(std::shared_ptr<Work> work, bool login, QString name,
                                             QString email, QString password) {
    // One co_await a statement: g++ 12 miscompiles co_await inside a conditional expression.
    AccountResult<void> entered;
    if (login) {
        entered = co_await entry_->signIn(email.toStdString(), password.toStdString());
    } else {
        entered = co_await entry_->signUp(name.toStdString(), email.toStdString(), password.toStdString());
    }
    if (entered) {
        finishEntry();
        co_return;
    }
    const std::optional<DomainError> error = failed(entered.error(), *work);
    if (!error) {
        co_return;
    }
    if (isNotVerified(*error)) {
        assign(password_, QString());
        assign(verifyingEmail_, email.trimmed());
        co_return;
    }
    assign(error_, error);
}

void OnboardingModel::sendPasswordReset() {
    if (registering_) {
        return;
    }
    if (!isPlausibleEmail(email_)) {
        assign(resetSentTo_, std::nullopt);
        assign(notice_, AccountErrorMessage::resetNeedsEmail);
        return;
    }
    startOperation(false, false);
    tasks_.start(runReset(begin(work_), email_.trimmed()));
}

QCoro::Task<void> OnboardingModel::runReset(std::shared_ptr<Work> work, QString email) {
    auto sent = co_await entry_->sendPasswordReset(email.toStdString());
    if (sent) {
        assign(registering_, false);
        assign(resetSentTo_, email);
        co_return;
    }
    if (const std::optional<DomainError> error = failed(sent.error(), *work)) {
        assign(error_, error);
    }
}

void OnboardingModel::continueWithGoogle() {
    if (registering_ || !google_) {
        return;
    }
    startOperation(true, false);
    tasks_.start(runGoogle(begin(work_)));
}

QCoro::Task<void> OnboardingModel::runGoogle(std::shared_ptr<Work> work) {
    std::shared_ptr<GooglePicker> picker = google_;
    const GooglePick pick = co_await picker->pick();
    const auto* tokens = std::get_if<GooglePick::Tokens>(&pick.value);
    if (!tokens) {
        pickEnded(std::holds_alternative<GooglePick::Failed>(pick.value), AccountErrorMessage::googleFailed);
        co_return;
    }
    auto entered = co_await entry_->signInWithGoogle(tokens->idToken, tokens->accessToken);
    entryEnded(entered, *work);
}

void OnboardingModel::continueWithApple() {
    if (registering_ || !apple_) {
        return;
    }
    startOperation(false, true);
    tasks_.start(runApple(begin(work_)));
}

QCoro::Task<void> OnboardingModel::runApple(std::shared_ptr<Work> work) {
    std::shared_ptr<ApplePicker> picker = apple_;
    const ApplePick pick = co_await picker->pick();
    const auto* token = std::get_if<ApplePick::Token>(&pick.value);
    if (!token) {
        pickEnded(std::holds_alternative<ApplePick::Failed>(pick.value), AccountErrorMessage::appleFailed);
        co_return;
    }
    auto entered = co_await entry_->signInWithApple(token->idToken, token->rawNonce, token->fullName);
    entryEnded(entered, *work);
}

void OnboardingModel::confirmVerified() {
    if (registering_) {
        return;
    }
    assign(registering_, true);
    assign(error_, std::nullopt);
    assign(resent_, false);
    assign(notVerifiedYet_, false);
    tasks_.start(runConfirm(begin(work_)));
}

QCoro::Task<void> OnboardingModel::runConfirm(std::shared_ptr<Work> work) {
    auto entered = co_await entry_->completeVerification();
    if (entered) {
        finishEntry();
        co_return;
    }
    const std::optional<DomainError> error = failed(entered.error(), *work);
    if (!error) {
        co_return;
    }
    if (isNotVerified(*error)) {
        assign(notVerifiedYet_, true);
        co_return;
    }
    assign(error_, error);
}

void OnboardingModel::resendVerification() {
    if (registering_ || resending_) {
        return;
    }
    tasks_.start(runResend(begin(resending_)));
}

QCoro::Task<void> OnboardingModel::runResend(std::shared_ptr<Work> work) {
    auto sent = co_await entry_->resendVerificationEmail();
    if (resending_ == work) {
        resending_.reset();
    }
    if (work->cancelled) {
        // The person went back to another address meanwhile: nothing of this resend is shown.
        co_return;
    }
    if (sent) {
        assign(resent_, true);
        assign(notVerifiedYet_, false);
        assign(error_, std::nullopt);
    } else if (const std::optional<DomainError> error = domainError(sent.error())) {
        assign(error_, error);
    }
}

void OnboardingModel::useAnotherEmail() {
    if (registering_) {
        return;
    }
    if (resending_) {
        resending_->cancelled = true;
    }
    tasks_.start(runAbandon(begin(work_)));
}

QCoro::Task<void> OnboardingModel::runAbandon(std::shared_ptr<Work>) {
    co_await entry_->abandonSignIn();
    assign(verifyingEmail_, std::nullopt);
    assign(resent_, false);
    assign(notVerifiedYet_, false);
    assign(error_, std::nullopt);
    assign(submitAttempted_, false);
}

} // namespace orvi
