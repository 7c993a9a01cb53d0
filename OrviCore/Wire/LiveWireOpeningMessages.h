#pragma once

#include "OrviCore/Wire/ProtoSchema.h"

#include <cstdint>
#include <vector>

// The messages with which two peers open a link: what each can do, then a challenge and its
// signed answer. Versions, nonces and signatures are judged by the live session logic, not here.
namespace orvi::LiveWire {

struct SessionHello {
    std::vector<uint32_t> supportedProtocolVersions;
    std::vector<uint32_t> fillGeometryKinds; // numbered as FillBegin.geometryKind
    bool supportsComments = false;
    bool supportsIdeaRolls = false;

    friend bool operator==(const SessionHello&, const SessionHello&) = default;
};

struct AuthChallenge {
    std::vector<uint8_t> nonce;
    uint64_t expiresAtMillis = 0;

    friend bool operator==(const AuthChallenge&, const AuthChallenge&) = default;
};

struct AuthResponse {
    std::vector<uint8_t> signature; // ECDSA P-256 in DER form

    friend bool operator==(const AuthResponse&, const AuthResponse&) = default;
};

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::SessionHello> {
    using Message = LiveWire::SessionHello;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"supported_protocol_versions", 1, "uint32", repeated, &Message::supportedProtocolVersions},
        ProtoField{"fill_geometry_kinds", 2, "uint32", repeated, &Message::fillGeometryKinds},
        ProtoField{"supports_comments", 3, "bool", singular, &Message::supportsComments},
        ProtoField{"supports_idea_rolls", 4, "bool", singular, &Message::supportsIdeaRolls},
    };
};

template <> struct ProtoSchema<LiveWire::AuthChallenge> {
    using Message = LiveWire::AuthChallenge;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"nonce", 1, "bytes", singular, &Message::nonce},
        ProtoField{"expires_at_millis", 2, "uint64", singular, &Message::expiresAtMillis},
    };
};

template <> struct ProtoSchema<LiveWire::AuthResponse> {
    using Message = LiveWire::AuthResponse;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"signature", 1, "bytes", singular, &Message::signature},
    };
};

} // namespace orvi
