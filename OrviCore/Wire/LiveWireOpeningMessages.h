#pragma once

#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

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
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct AuthChallenge {
    std::vector<uint8_t> nonce;
    uint64_t expiresAtMillis = 0;

    friend bool operator==(const AuthChallenge&, const AuthChallenge&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct AuthResponse {
    std::vector<uint8_t> signature; // ECDSA P-256 in DER form

    friend bool operator==(const AuthResponse&, const AuthResponse&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

} // namespace orvi::LiveWire
