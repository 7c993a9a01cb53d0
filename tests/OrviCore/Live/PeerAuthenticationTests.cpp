#include "OrviCore/Json/Base64.h"
#include "OrviCore/Live/PeerAuthentication.h"
#include "tests/OrviCore/Live/TestPeerKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace orvi;

namespace {

const std::vector<uint8_t> nonce32(32, 0xAB);

PeerChallenge challenge(int64_t expiresAtMillis = 1000) {
    return *PeerChallenge::make("session", "device-a", "device-b", nonce32, expiresAtMillis);
}

} // namespace

TEST(PeerChallenge, Creation) {
    struct Case {
        std::string session, challenger, responder;
        size_t nonceLength;
        int64_t expires;
        bool made;
    };
    const Case cases[] = {
        {"s", "a", "b", 32, 1, true},     {" s", "a", "b", 32, 1, true},      {"   ", "a", "b", 32, 1, false},
        {"s", "\n\t", "b", 32, 1, false}, {"s", "a", "\u2003", 32, 1, false}, {"s", "a", "a", 32, 1, false},
        {"s", "a", " a", 32, 1, true},    {"s", "a", "b", 31, 1, false},      {"s", "a", "b", 33, 1, false},
        {"s", "a", "b", 32, 0, false},
    };
    for (const Case& c : cases) {
        const auto made = PeerChallenge::make(c.session, c.challenger, c.responder,
                                              std::vector<uint8_t>(c.nonceLength, 1), c.expires);
        EXPECT_EQ(made.has_value(), c.made)
            << "[" << c.session << "|" << c.challenger << "|" << c.responder << "]";
    }
    EXPECT_EQ(PeerChallenge::make(" s", "a", "b", nonce32, 5)->sessionId(), " s");

    const auto fresh = PeerChallenge::fresh("s", "a", "b", 1000);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->expiresAtMillis(), 61000);
    EXPECT_EQ(fresh->nonce().size(), 32u);
    EXPECT_NE(fresh->nonce(), PeerChallenge::fresh("s", "a", "b", 1000)->nonce());
    EXPECT_EQ(PeerChallenge::fresh("s", "a", "a", 1000), std::nullopt);
    // A clock so late that the expiry would wrap gives no challenge.
    EXPECT_EQ(PeerChallenge::fresh("s", "a", "b", std::numeric_limits<int64_t>::max() - 59999), std::nullopt);
    EXPECT_TRUE(PeerChallenge::fresh("s", "a", "b", std::numeric_limits<int64_t>::max() - 60000).has_value());

    EXPECT_FALSE(challenge().isExpired(999));
    EXPECT_TRUE(challenge().isExpired(1000));
}

TEST(PeerChallenge, Preimage) {
    const auto image = PeerChallenge::make(" s", "a", "b", nonce32, 1700000000123)->preimage();
    const std::string text(image.begin(), image.end());
    EXPECT_EQ(PeerChallenge::authContext.size(), 17u);
    EXPECT_EQ(text, std::string(PeerChallenge::authContext) + "\n s\na\nb\n" + base64::encodeURL(nonce32) +
                        "\n1700000000123");
    EXPECT_EQ(std::ranges::count(text, '\n'), 5);
    EXPECT_EQ(base64::encodeURL(nonce32), "q6urq6urq6urq6urq6urq6urq6urq6urq6urq6urq6s");
}

TEST(PeerAuthentication, AcceptsOnceAndRefusesInOrder) {
    const TestPeerKey peer;
    const PeerChallenge sent = challenge();
    const auto signature = peer.sign(sent.preimage());
    NonceLedger ledger;
    EXPECT_EQ(PeerAuthentication::verify(sent, signature, peer.spki(), 999, ledger), std::nullopt);
    EXPECT_EQ(ledger.count(), 1u);
    EXPECT_EQ(PeerAuthentication::verify(sent, signature, peer.spki(), 999, ledger), PeerRejection::replayed);
    NonceLedger fresh;
    EXPECT_EQ(PeerAuthentication::verify(sent, signature, peer.spki(), 999, fresh), std::nullopt);
    // A key published with its point compressed is the same key.
    NonceLedger another;
    EXPECT_EQ(PeerAuthentication::verify(sent, signature, base64::encode(peer.spkiDER(true)), 999, another),
              std::nullopt);

    const TestPeerKey other;
    const TestPeerKey otherCurve("P-384");
    std::vector<uint8_t> trailing = peer.spkiDER();
    trailing.push_back(0);
    std::vector<uint8_t> offTheCurve = peer.spkiDER();
    offTheCurve.back() ^= 1;
    std::string withLineBreak = peer.spki();
    withLineBreak.insert(40, "\n");
    const PeerChallenge otherNonce =
        *PeerChallenge::make("session", "device-a", "device-b", std::vector<uint8_t>(32, 1), 1000);

    struct Case {
        const char* name;
        std::vector<uint8_t> signature;
        std::string key;
        int64_t now;
        PeerRejection expected;
    };
    const Case cases[] = {
        {"at the expiry", signature, peer.spki(), 1000, PeerRejection::expired},
        {"expired with an unusable key", signature, "???", 1000, PeerRejection::expired},
        {"no signature, unusable key", {}, "???", 0, PeerRejection::invalidSignature},
        {"another key's signature", other.sign(sent.preimage()), peer.spki(), 0,
         PeerRejection::invalidSignature},
        {"raw r and s", TestPeerKey::raw(signature), peer.spki(), 0, PeerRejection::invalidSignature},
        {"signature of another challenge", peer.sign(otherNonce.preimage()), peer.spki(), 0,
         PeerRejection::invalidSignature},
        {"a byte after the signature",
         [&] {
             auto longer = signature;
             longer.push_back(0);
             return longer;
         }(),
         peer.spki(), 0, PeerRejection::invalidSignature},
        {"key text with a line break", signature, withLineBreak, 0, PeerRejection::unusableKey},
        {"key on another curve", otherCurve.sign(sent.preimage()), otherCurve.spki(), 0,
         PeerRejection::unusableKey},
        {"key with a trailing byte", signature, base64::encode(trailing), 0, PeerRejection::unusableKey},
        {"point off the curve", signature, base64::encode(offTheCurve), 0, PeerRejection::unusableKey},
        {"no key at all", signature, base64::encode(std::vector<uint8_t>{1, 2, 3}), 0,
         PeerRejection::unusableKey},
    };
    for (const Case& c : cases) {
        NonceLedger untouched;
        EXPECT_EQ(PeerAuthentication::verify(sent, c.signature, c.key, c.now, untouched), c.expected)
            << c.name;
        // Refused answers never fill the ledger.
        EXPECT_EQ(untouched.count(), 0u) << c.name;
    }
}

TEST(PeerAuthentication, EachKeyVerifiesOnlyItsOwnAcrossManyPeers) {
    // More peers than the keys kept between calls, twice over: a key found again or built again after
    // it was let go is still that peer's alone.
    const PeerChallenge sent = challenge();
    std::vector<TestPeerKey> peers(20);
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < peers.size(); ++i) {
            const TestPeerKey& previous = peers[(i + peers.size() - 1) % peers.size()];
            NonceLedger ledger;
            EXPECT_EQ(
                PeerAuthentication::verify(sent, previous.sign(sent.preimage()), peers[i].spki(), 0, ledger),
                PeerRejection::invalidSignature)
                << round << "/" << i;
            EXPECT_EQ(
                PeerAuthentication::verify(sent, peers[i].sign(sent.preimage()), peers[i].spki(), 0, ledger),
                std::nullopt)
                << round << "/" << i;
        }
    }
}
