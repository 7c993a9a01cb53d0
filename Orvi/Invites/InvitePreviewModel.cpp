#include "Orvi/Invites/InvitePreviewModel.h"

namespace orvi {

std::unique_ptr<InvitePreviewModel>
InvitePreviewModel::make(std::string token, std::shared_ptr<InvitationAccepting> invitations) {
    return std::unique_ptr<InvitePreviewModel>(
        new InvitePreviewModel(std::move(token), std::move(invitations)));
}

std::optional<PreviewStanding> InvitePreviewModel::standing() const {
    if (!preview_) {
        return std::nullopt;
    }
    if (preview_->isSelfInvite) {
        return PreviewStanding{PreviewStanding::OwnInvitation{}};
    }
    const bool partnership = preview_->relationshipType == RelationshipType::partner;
    const bool withPartner = partnership && hasPartner_;
    const bool withoutPartner = partnership && !hasPartner_;
    if (!preview_->existingRelationshipType) {
        return PreviewStanding{PreviewStanding::Offer{withoutPartner, withPartner, false}};
    }
    if (*preview_->existingRelationshipType == RelationshipType::friend_ && withoutPartner) {
        return PreviewStanding{PreviewStanding::Offer{true, false, true}};
    }
    return PreviewStanding{PreviewStanding::Connected{withPartner}};
}

bool InvitePreviewModel::becamePartners() const {
    return accepted_ && !accepted_->downgraded && accepted_->effectiveType == RelationshipType::partner;
}

QCoro::Task<> InvitePreviewModel::load() {
    if (preview_ || loading_) {
        co_return;
    }
    assign(loading_, true);
    assign(error_, std::nullopt);
    const bool hasPartner = co_await invitations_->hasPartner();
    assign(hasPartner_, hasPartner);
    auto token = token_;
    auto previewed = co_await invitations_->preview(std::move(token));
    if (previewed) {
        assign(preview_, std::move(*previewed));
    } else {
        assign(error_, domainError(previewed.error()).value_or(DomainError::unknown()));
    }
    assign(loading_, false);
}

QCoro::Task<> InvitePreviewModel::accept() {
    if (accepting_ || accepted_) {
        co_return;
    }
    assign(accepting_, true);
    assign(error_, std::nullopt);
    auto token = token_;
    auto answer = co_await invitations_->accept(std::move(token));
    if (answer) {
        assign(accepted_, std::move(*answer));
    } else {
        assign(error_, domainError(answer.error()).value_or(DomainError::unknown()));
    }
    assign(accepting_, false);
}

QCoro::Task<std::optional<EntityID<ConversationKind>>> InvitePreviewModel::open() {
    if (!accepted_ || opening_) {
        co_return std::nullopt;
    }
    assign(opening_, true);
    assign(openFailed_, false);
    auto accepted = *accepted_;
    auto conversation = co_await invitations_->conversation(std::move(accepted));
    assign(opening_, false);
    assign(openFailed_, !conversation.has_value());
    co_return conversation;
}

} // namespace orvi
