#include "Orvi/Accounts/SessionAuthorizer.h"

namespace orvi {

namespace {

// Runs the provider's token call and settles `pending` with what it gives.
QCoro::Task<void> fetch(std::shared_ptr<AccountProvider> provider, bool forceRefresh,
                        std::shared_ptr<PendingToken> pending, CancellationToken cancellation) {
    AccountResult<std::string> token = co_await provider->idToken(forceRefresh, std::move(cancellation));
    pending->settle(token ? TokenResult(*token)
                          : std::unexpected(SessionAuthorizer::apiError(token.error())));
}

} // namespace

SessionAuthorizer::SessionAuthorizer(std::shared_ptr<AccountProvider> provider,
                                     std::shared_ptr<SessionStore> session,
                                     std::chrono::milliseconds tokenWait)
    : provider_(std::move(provider)), session_(std::move(session)), tokenWait_(tokenWait) {}

QCoro::Task<std::expected<RequestGrant, APIError>>
SessionAuthorizer::authorization(std::optional<std::string> refusedToken, ContinuousClock::time_point start,
                                 CancellationToken cancellation) {
    const uint64_t generation = session_->generation();
    const SessionStore::Snapshot snapshot = session_->snapshot();
    if (snapshot.needsReauthentication || !snapshot.enrollment) {
        co_return std::unexpected(reauthenticationRequired());
    }
    const Enrollment enrollment = *snapshot.enrollment;
    const std::optional<std::string> uid = co_await provider_->currentUID();
    if (uid != enrollment.providerUID) {
        requireReauthentication(generation);
        co_return std::unexpected(reauthenticationRequired());
    }
    TokenResult token;
    if (refusedToken) {
        // Named and moved in: g++ 12 destroys a temporary argument of a coroutine call twice.
        RefreshGate::Refresh forced = [this, generation](CancellationToken gate) {
            return this->token(true, generation, std::move(gate));
        };
        token = co_await gate_.refresh(generation, std::move(refusedToken), start, std::move(forced),
                                       std::move(cancellation));
    } else {
        token = co_await this->token(false, generation, std::move(cancellation));
    }
    if (!token) {
        co_return std::unexpected(token.error());
    }
    // A token fetched across a change of session belongs to nobody now.
    if (session_->generation() != generation) {
        co_return std::unexpected(APIError::sessionChanged());
    }
    co_return RequestGrant{*std::move(token), enrollment.deviceID, static_cast<int64_t>(generation)};
}

QCoro::Task<TokenResult> SessionAuthorizer::token(bool forceRefresh, uint64_t generation,
                                                  CancellationToken cancellation) {
    auto pending = std::make_shared<PendingToken>();
    // The fetch is not tied to the caller: one that ends after the wait finds the token settled. It
    // ends on the authoriser's own token.
    fetches_.start(fetch(provider_, forceRefresh, pending, fetches_.token()));
    pending->expireAfter(tokenWait_);
    TokenResult result = co_await pending->wait(std::move(cancellation));
    if (!result && result.error() == reauthenticationRequired()) {
        requireReauthentication(generation);
    }
    co_return result;
}

int64_t SessionAuthorizer::generation() const {
    return static_cast<int64_t>(session_->generation());
}

void SessionAuthorizer::deviceRejected(int64_t generation) {
    requireReauthentication(static_cast<uint64_t>(generation));
}

void SessionAuthorizer::requireReauthentication(uint64_t generation) {
    // Marking is best effort: the refusal is reported either way.
    (void)session_->mutate(
        [generation](SessionStore::Change& change) { change.requireReauthentication(generation); });
}

APIError SessionAuthorizer::apiError(const AccountFailure& failure) {
    if (const auto* api = std::get_if<APIError>(&failure)) {
        return *api;
    }
    const std::optional<DomainError> domain = domainError(failure);
    if (!domain) {
        return APIError::cancelled();
    }
    return std::visit(
        [](const auto& kind) -> APIError {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, DomainError::Service>) {
                return APIError::service(kind.status, kind.code);
            } else if constexpr (std::is_same_v<Kind, DomainError::Offline>) {
                return APIError::offline();
            } else if constexpr (std::is_same_v<Kind, DomainError::Malformed>) {
                return APIError::malformed();
            } else {
                return APIError::unknown(); // storage and unknown
            }
        },
        domain->value);
}

} // namespace orvi
