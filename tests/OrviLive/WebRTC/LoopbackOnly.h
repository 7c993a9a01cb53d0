#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

// Fails the test on any candidate in `text`, trickled or in a description, whose address is not
// 127.0.0.1.
inline void expectLoopbackOnly(const std::string& text) {
    static const std::regex candidate(R"(candidate:\S+ \d+ \S+ \d+ (\S+) )");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), candidate); it != std::sregex_iterator();
         ++it) {
        EXPECT_EQ((*it)[1].str(), "127.0.0.1") << text;
    }
}
