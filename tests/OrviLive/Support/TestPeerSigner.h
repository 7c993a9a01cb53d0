#pragma once

#include "OrviCore/Live/PeerSigner.h"
#include "tests/OrviCore/Live/TestPeerKey.h"

// Signs with a real P-256 key made at test time, or with another key, or fails.
class TestPeerSigner : public orvi::PeerSigner {
  public:
    enum class Mode { ownKey, wrongKey, failing };

    orvi::Task<std::expected<std::vector<uint8_t>, Failure>> sign(std::vector<uint8_t> preimage) override {
        ++signatures;
        std::expected<std::vector<uint8_t>, Failure> signature = std::unexpected(Failure{"no key"});
        if (mode == Mode::ownKey) {
            signature = key.sign(preimage);
        } else if (mode == Mode::wrongKey) {
            signature = TestPeerKey().sign(preimage);
        }
        co_return signature;
    }

    TestPeerKey key;
    Mode mode = Mode::ownKey;
    int signatures = 0;
};
