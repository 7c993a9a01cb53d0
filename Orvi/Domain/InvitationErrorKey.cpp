#include "Orvi/Domain/InvitationErrorKey.h"

namespace orvi {

QString invitationErrorKey(const DomainError& error) {
    struct Key {
        QString operator()(const DomainError::Service& service) const {
            switch (service.status) {
            case 400:
                return "invitation_error_invalid";
            case 401:
                return "invitation_error_setup";
            case 410:
                return "invitation_error_expired";
            default:
                return "invitation_error_generic";
            }
        }
        QString operator()(DomainError::Offline) const { return "invitation_error_offline"; }
        QString operator()(DomainError::Storage) const { return "invitation_error_storage"; }
        QString operator()(DomainError::Malformed) const { return "invitation_error_malformed"; }
        QString operator()(DomainError::Unknown) const { return "invitation_error_unknown"; }
    };
    return std::visit(Key{}, error.value);
}

} // namespace orvi
