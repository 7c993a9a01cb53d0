#pragma once

#include "Orvi/Domain/DomainEnums.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// The user's friendship or partnership with one person.
struct Relationship {
    std::string relationshipId{};
    RelationshipType type = RelationshipType::friend_;
    int64_t createdAt = 0;
    std::string peerUserId{};
    std::string peerDisplayName{};
    bool peerHasPartner = false;

    friend bool operator==(const Relationship&, const Relationship&) = default;
};

// A friend request or partner proposal waiting for an answer.
struct PendingRequest {
    enum class Direction { incoming, outgoing };
    enum class Status { pending, accepted, declined, cancelled };

    std::string requestId{};
    Direction direction = Direction::incoming;
    Status status = Status::pending;
    std::string otherUserId{};
    std::string otherDisplayName{};

    friend bool operator==(const PendingRequest&, const PendingRequest&) = default;
};

template <> struct RawValues<PendingRequest::Status> {
    static constexpr std::array<std::string_view, 4> values{"PENDING", "ACCEPTED", "DECLINED", "CANCELLED"};
};

// One of the user's own friend or partner invitation links.
struct InvitationSummary {
    std::string invitationId{};
    RelationshipType relationshipType = RelationshipType::friend_;
    int64_t expiresAt = 0;
    std::optional<int64_t> revokedAt{};
    int64_t acceptanceCount = 0;
    bool active = false;
    std::optional<std::string> url{}; // the shareable link

    friend bool operator==(const InvitationSummary&, const InvitationSummary&) = default;
};

} // namespace orvi

template <>
struct std::hash<orvi::PendingRequest::Status> : orvi::RawValueHash<orvi::PendingRequest::Status> {};
