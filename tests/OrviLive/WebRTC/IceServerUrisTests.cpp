#include "OrviLive/WebRTC/IceServerUris.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(IceServerUris, TakesTheFirstStunServerAndEachTurnUrlWithEncodedCredentials) {
    struct Case {
        const char* name;
        std::vector<LiveIceServer> servers;
        std::optional<std::string> stun;
        std::vector<std::string> turns;
    };
    const std::vector<Case> cases{
        {"nothing", {}, std::nullopt, {}},
        {"an empty address list", {{{}, "u", "p"}}, std::nullopt, {}},
        {"the first stun server only",
         {{{"stun:one.example:3478", "stun:two.example:3478"}, std::nullopt, std::nullopt},
          {{"stun:three.example"}, std::nullopt, std::nullopt}},
         "stun://one.example:3478",
         {}},
        {"time-limited user and Base64 credential",
         {{{"turn:relay.example:3478?transport=udp"}, "1767225600:device-7", "q+/Z9w=="}},
         std::nullopt,
         {"turn://1767225600%3Adevice-7:q%2B%2FZ9w%3D%3D@relay.example:3478?transport=udp"}},
        {"each turn url, turns kept secure",
         {{{"stun:s.example", "turn:r.example:3478?transport=tcp", "turns:r.example:5349?transport=tcp"},
           "user@home",
           "p w"}},
         "stun://s.example",
         {"turn://user%40home:p%20w@r.example:3478?transport=tcp",
          "turns://user%40home:p%20w@r.example:5349?transport=tcp"}},
        {"absent credentials are empty", {{{"turn:r.example"}, std::nullopt, std::nullopt}}, std::nullopt,
         {"turn://:@r.example"}},
        {"unknown schemes skipped", {{{"http://r.example", "turnx:r.example", "stuns:r"}, "u", "p"}}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto uris = IceServerUris::from(c.servers);
        EXPECT_EQ(uris.stunServer, c.stun) << c.name;
        EXPECT_EQ(uris.turnServers, c.turns) << c.name;
        EXPECT_EQ(uris.turnUrls.size(), c.turns.size()) << c.name;
    }
}
