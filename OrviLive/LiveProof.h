#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/PeerAuthentication.h"
#include "OrviCore/Live/PeerChallenge.h"
#include "OrviCore/Live/PeerSigner.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveEnvelopes.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvi::liveLinks {

// Proving each peer: this device challenges the peer on a new channel, resends the challenge until
// answered, verifies the signed answer once, and answers the peer's challenge with this device's
// key. What follows a proof or a refusal is the engine's. Touched only by the engine's operations.
class Proof {
  public:
    // What the proof reads of the engine, held by the engine.
    struct Reads {
        const Me& me;
        const std::optional<Current>& current;
        const LiveTiming& timing;
        LiveRuntime& runtime;
        const std::shared_ptr<PeerSigner>& signer;
    };
    // What the proof asks of the engine.
    struct Calls {
        // The link is still the one the engine holds for its peer.
        std::function<bool(const Link&)> isCurrent;
        // The link's peer proved itself: the link is marked proven already.
        std::function<void(const std::shared_ptr<Link>&)> proved;
        // The link's peer answered wrongly.
        std::function<void(const std::shared_ptr<Link>&, PeerRejection)> refused;
    };

    Proof(Reads reads, Calls calls, Envelopes& envelopes, Outputs& outputs);

    // Sends a fresh challenge on the link, resent until answered.
    void challenge(const std::shared_ptr<Link>& link);
    // Sends the challenge again while it is the link's outstanding one; false once it is not.
    bool resendChallenge(const std::shared_ptr<Link>& link, const PeerChallenge& challenge,
                         const LiveWire::AuthChallenge& payload);
    Task<void> answerChallenge(std::shared_ptr<Link> link, std::vector<uint8_t> nonce,
                               uint64_t expiresAtMillis);
    void verifyResponse(const std::shared_ptr<Link>& link, const std::vector<uint8_t>& signature);

    // The diagnostic switch: answers are signed with a throwaway key, which peers refuse.
    bool forgeSignatures = false;

  private:
    Task<void> resendChallenges(std::shared_ptr<Link> link, PeerChallenge challenge,
                                LiveWire::AuthChallenge payload);
    // The peer's challenge to this device, or none when it cannot be answered.
    std::optional<PeerChallenge> answerable(const Link& link, std::vector<uint8_t> nonce,
                                            uint64_t expiresAtMillis) const;
    void log(const std::string& line) { outputs.log(line); }

    Reads reads;
    Calls calls;
    Envelopes& envelopes;
    Outputs& outputs;
    NonceLedger ledger; // nonces of answers already accepted
};

} // namespace orvi::liveLinks
