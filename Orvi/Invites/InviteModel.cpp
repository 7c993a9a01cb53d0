#include "Orvi/Invites/InviteModel.h"

namespace orvi {

std::unique_ptr<InviteModel> InviteModel::make(std::shared_ptr<InvitationMaking> invitations) {
    return std::unique_ptr<InviteModel>(new InviteModel(std::move(invitations)));
}

QCoro::Task<> InviteModel::check() {
    if (pane_ != Pane::checking) {
        co_return;
    }
    const std::optional<bool> cached = co_await invitations_->cachedHasPartner();
    if (cached) {
        co_await settle(*cached);
    }
    const std::optional<bool> fresh = co_await invitations_->refreshedHasPartner();
    const bool hasPartner = fresh.value_or(false);
    if (pane_ == Pane::checking || (hasPartner && pane_ == Pane::choose)) {
        co_await settle(hasPartner);
    }
}

QCoro::Task<> InviteModel::settle(bool hasPartner) {
    if (!hasPartner) {
        if (pane_ == Pane::checking) {
            assign(pane_, Pane::choose);
        }
        co_return;
    }
    assign(pane_, Pane::created);
    co_await create(RelationshipType::friend_);
}

QCoro::Task<> InviteModel::create(RelationshipType type) {
    if (creating_) {
        co_return;
    }
    assign(requested_, type);
    assign(creating_, true);
    assign(error_, std::nullopt);
    auto made = co_await invitations_->make(type);
    if (made) {
        assign(created_, std::move(*made));
    } else {
        assign(error_, domainError(made.error()).value_or(DomainError::unknown()));
    }
    assign(creating_, false);
}

} // namespace orvi
