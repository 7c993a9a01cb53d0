#include "Orvi/Invites/ScanGate.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

const std::string acceptedHost = "orvi.test";

std::optional<Route> acceptedRoute(const std::string& text) {
    ScanGate gate(acceptedHost);
    const auto outcome = gate.consider(text);
    if (const auto* accepted = std::get_if<ScanGate::Accepted>(&outcome)) {
        return accepted->route;
    }
    EXPECT_TRUE(std::holds_alternative<ScanGate::Rejected>(outcome)) << text;
    return std::nullopt;
}

TEST(ScanGate, AcceptsOnlyHttpsInvitationLinksOfTheInviteHost) {
    const std::string longest(4096, 'a');
    const struct {
        std::string text;
        std::optional<Route> route;
    } cases[] = {
        {"https://orvi.test/invite/Tk-3_a.b", Route::InvitePreview{"Tk-3_a.b"}},
        {"HTTPS://ORVI.TEST/invite/abc", Route::InvitePreview{"abc"}},
        {"https://orvi.test/join/xyz", Route::JoinPreview{"xyz"}},
        {"https://orvi.test/invite/" + longest, Route::InvitePreview{longest}},
        {"https://orvi.test/invite/" + longest + "a", std::nullopt},
        {"https://orvi.test/Invite/abc", std::nullopt},
        {"https://orvi.test/invite/abc?x=1", std::nullopt},
        {"https://orvi.test/invite/abc#top", std::nullopt},
        {"https://orvi.test:443/invite/abc", std::nullopt},
        {"https://user@orvi.test/invite/abc", std::nullopt},
        {"https://orvi.test/invite/abc/", std::nullopt},
        {"https://orvi.test//invite/abc", std::nullopt},
        {"https://orvi.test/invite/a%62c", std::nullopt},
        {"https://orvi.test/invite/", std::nullopt},
        {"https://orvi.test/invite/a b", std::nullopt},
        {"https://orvi.test/invite/a~b", std::nullopt},
        {"https://orvi.test.example.com/invite/abc", std::nullopt},
        {"https://evil.example/invite/abc", std::nullopt},
        {"orvi://invite/abc", std::nullopt},
        {"http://orvi.test/invite/abc", std::nullopt},
        {"4006381333931", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(acceptedRoute(c.text), c.route) << c.text.substr(0, 60);
    }
}

TEST(ScanGate, RemembersOnlyTheLastRejectionAndIgnoresEverythingAfterAnAcceptance) {
    const auto outcomes = [](std::vector<std::string> texts) {
        ScanGate gate(acceptedHost);
        std::string shape;
        for (const auto& text : texts) {
            shape += "ARN"[gate.consider(text).index()];
        }
        return shape;
    };
    EXPECT_EQ(outcomes({"a", "b", "a"}), "RRR");
    EXPECT_EQ(outcomes({"a", "a", "a"}), "RNN");
    EXPECT_EQ(outcomes({"https://orvi.test/invite/one", "https://orvi.test/invite/one",
                        "https://orvi.test/join/two", "nonsense"}),
              "ANNN");
    ScanGate gate(acceptedHost);
    gate.consider("https://orvi.test/join/two");
    gate.consider("https://orvi.test/invite/one");
    EXPECT_EQ(gate.accepted, Route(Route::JoinPreview{"two"}));
}

} // namespace
