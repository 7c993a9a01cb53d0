#include "Orvi/Accounts/AccountErrorMessage.h"

#include <optional>

namespace orvi {

QString localizationKey(AccountErrorMessage message) {
    switch (message) {
    case AccountErrorMessage::offline:
        return "account_error_offline";
    case AccountErrorMessage::wrongLogin:
        return "account_error_wrong_login";
    case AccountErrorMessage::emailInUse:
        return "account_error_email_in_use";
    case AccountErrorMessage::tooMany:
        return "account_error_too_many";
    case AccountErrorMessage::checkDetails:
        return "account_error_check_details";
    case AccountErrorMessage::server:
        return "account_error_server";
    case AccountErrorMessage::storage:
        return "account_error_storage";
    case AccountErrorMessage::generic:
        return "account_error_generic";
    case AccountErrorMessage::googlePassword:
        return "account_error_google_password";
    case AccountErrorMessage::googleFailed:
        return "account_error_google_failed";
    case AccountErrorMessage::googleNoAccount:
        return "account_error_google_no_account";
    case AccountErrorMessage::applePassword:
        return "account_error_apple_password";
    case AccountErrorMessage::appleFailed:
        return "account_error_apple_failed";
    case AccountErrorMessage::resetNeedsEmail:
        return "onboarding_reset_needs_email";
    }
    return "account_error_generic";
}

namespace {

// The message of a provider flow for a service failure: its own "other way" and "failed" messages.
std::optional<AccountErrorMessage> providerFlow(const APIError::Service& service,
                                                AccountErrorMessage password, AccountErrorMessage failed) {
    if (service.code == "EMAIL_IN_USE") {
        return password;
    }
    if (service.status == 401) {
        return failed;
    }
    if (service.status == 409) {
        return password;
    }
    return std::nullopt;
}

} // namespace

AccountErrorMessage accountErrorMessage(const DomainError& error, bool login, bool viaGoogle, bool viaApple) {
    const auto* service = std::get_if<DomainError::Service>(&error.value);
    if (viaApple && service) {
        if (auto message = providerFlow(*service, AccountErrorMessage::applePassword,
                                        AccountErrorMessage::appleFailed)) {
            return *message;
        }
    }
    if (viaGoogle && service) {
        if (auto message = providerFlow(*service, AccountErrorMessage::googlePassword,
                                        AccountErrorMessage::googleFailed)) {
            return *message;
        }
    }
    if (std::holds_alternative<DomainError::Offline>(error.value)) {
        return AccountErrorMessage::offline;
    }
    if (std::holds_alternative<DomainError::Storage>(error.value)) {
        return AccountErrorMessage::storage;
    }
    if (!service) {
        return AccountErrorMessage::generic;
    }
    if (service->code == "INVALID_LOGIN" || (login && service->status == 401)) {
        return AccountErrorMessage::wrongLogin;
    }
    if (service->code == "EMAIL_IN_USE") {
        return AccountErrorMessage::emailInUse;
    }
    if (service->status == 429) {
        return AccountErrorMessage::tooMany;
    }
    if (service->status == 409) {
        return AccountErrorMessage::emailInUse;
    }
    if (service->code == "VALIDATION_ERROR" || service->status == 400) {
        return AccountErrorMessage::checkDetails;
    }
    if (service->status >= 500) {
        return AccountErrorMessage::server;
    }
    return AccountErrorMessage::generic;
}

} // namespace orvi
