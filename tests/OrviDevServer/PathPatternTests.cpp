#include "OrviDevServer/Routing/PathPattern.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

TEST(PathPattern, StarsStandForOneSegmentOrAnyNumber) {
    const std::vector<std::string> revisions = {"api", "v1", "notes", "n1", "revisions"};
    struct Case {
        const char* pattern;
        bool matches;
    };
    for (const auto& [pattern, matches] : std::vector<Case>{{"/api/v1/notes/*/revisions", true},
                                                            {"/api/v1/*/revisions", false},
                                                            {"/api/**", true},
                                                            {"/**/revisions", true},
                                                            {"/api/v1/notes/**/revisions", true},
                                                            {"/api/v1/notes/n1/revisions/**", true},
                                                            {"/api/v1/notes/n1", false},
                                                            {"/api/v1/notes/n2/revisions", false}}) {
        EXPECT_EQ(PathPattern::parse(pattern).matches(revisions), matches) << pattern;
    }
}

} // namespace
} // namespace orvi::devserver
