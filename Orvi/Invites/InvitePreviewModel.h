#pragma once

#include "Orvi/Invites/InvitationServices.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace orvi {

// What an invitation preview offers the reader.
struct PreviewStanding {
    struct OwnInvitation {
        friend bool operator==(OwnInvitation, OwnInvitation) = default;
    };
    // Already connected; `partnered` when a partnership is offered and the reader has a partner.
    struct Connected {
        bool partnered = false;
        friend bool operator==(Connected, Connected) = default;
    };
    // Accepting is possible: it makes partners, or only friends because the reader has a partner,
    // or it turns friends into partners.
    struct Offer {
        bool becomesPartners = false;
        bool onlyFriends = false;
        bool upgradesFriend = false;
        friend bool operator==(Offer, Offer) = default;
    };
    using Case = std::variant<OwnInvitation, Connected, Offer>;
    Case value;

    template <class T> const T* as() const { return std::get_if<T>(&value); }
    friend bool operator==(const PreviewStanding&, const PreviewStanding&) = default;
};

// The state of a friend or partner invitation opened from a link: its preview, its acceptance,
// and the conversation with the inviter afterwards. Whoever starts its operations holds them until they end.
// Main thread.
class InvitePreviewModel : public ObservableObject {
    Q_OBJECT
  public:
    static std::unique_ptr<InvitePreviewModel> make(std::string token,
                                                    std::shared_ptr<InvitationAccepting> invitations);

    const std::string& token() const { return token_; }
    bool loading() const { return loading_; }
    bool accepting() const { return accepting_; }
    const std::optional<InvitationPreview>& preview() const { return preview_; }
    // The retry clears the preview before loading again.
    void clearPreview() { assign(preview_, std::nullopt); }
    const std::optional<AcceptedInvitation>& accepted() const { return accepted_; }
    bool hasPartner() const { return hasPartner_; }
    const std::optional<DomainError>& error() const { return error_; }
    bool opening() const { return opening_; }
    bool openFailed() const { return openFailed_; }

    std::optional<PreviewStanding> standing() const;
    // Partners asked for, made, and not turned into friends by the server.
    bool becamePartners() const;

    // Fetches the preview unless one is held or being fetched.
    QCoro::Task<> load();
    // Once; again only after a failure.
    QCoro::Task<> accept();
    // None before an acceptance, while a lookup runs, or when none is found.
    QCoro::Task<std::optional<EntityID<ConversationKind>>> open();

  private:
    InvitePreviewModel(std::string token, std::shared_ptr<InvitationAccepting> invitations)
        : token_(std::move(token)), invitations_(std::move(invitations)) {}

    std::string token_;
    std::shared_ptr<InvitationAccepting> invitations_;
    bool loading_ = false;
    bool accepting_ = false;
    std::optional<InvitationPreview> preview_;
    std::optional<AcceptedInvitation> accepted_;
    bool hasPartner_ = false;
    std::optional<DomainError> error_;
    bool opening_ = false;
    bool openFailed_ = false;
};

} // namespace orvi
