#include "OrviCore/Live/PeerAuthentication.h"
#include "OrviCore/Live/PeerSigner.h"
#include "tests/OrviCore/Concurrency/ManualExecutor.h"
#include "tests/OrviCore/Live/TestPeerKey.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

// The signer a test device answers challenges with.
class TestPeerSigner : public PeerSigner {
  public:
    explicit TestPeerSigner(const TestPeerKey& key) : key_(key) {}
    Task<std::expected<std::vector<uint8_t>, Failure>> sign(std::vector<uint8_t> preimage) override {
        co_return key_.sign(preimage);
    }

  private:
    const TestPeerKey& key_;
};

Task<void> answer(PeerSigner& signer, const PeerChallenge& challenge, std::vector<uint8_t>& signature) {
    auto signed_ = co_await signer.sign(challenge.preimage());
    if (signed_) {
        signature = std::move(*signed_);
    }
}

} // namespace

TEST(PeerSigner, AnAnswerSignedInATaskVerifies) {
    const TestPeerKey key;
    TestPeerSigner signer(key);
    const PeerChallenge challenge = *PeerChallenge::fresh("session", "device-a", "device-b", 1000);
    auto executor = std::make_shared<ManualExecutor>();
    std::vector<uint8_t> signature;
    const auto answering = Job::start(executor, answer(signer, challenge, signature));
    executor->runAll();
    NonceLedger ledger;
    EXPECT_EQ(PeerAuthentication::verify(challenge, signature, key.spki(), 1001, ledger), std::nullopt);
}
