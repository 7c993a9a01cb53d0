#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvi::api::testing {

// Reads a body that must read, and checks that writing it back and reading again is lossless.
template <ResponseBody T> T read(std::string_view text) {
    const auto body = decode<T>(text);
    if (!body) {
        ADD_FAILURE() << text << " did not read: " << body.error().path << ": " << body.error().reason;
        return T{};
    }
    EXPECT_EQ(decode<T>(*encode(*body)), *body) << text;
    return *body;
}

struct Refusal {
    std::string_view text;
    json::Error::Kind kind;
    std::string_view path;
};

// Each text must fail to read, with that kind of error at that path.
template <ResponseBody T> void expectRefused(std::initializer_list<Refusal> refusals) {
    for (const auto& refusal : refusals) {
        const auto body = decode<T>(refusal.text);
        if (body) {
            ADD_FAILURE() << refusal.text << " read";
            continue;
        }
        EXPECT_EQ(body.error().kind, refusal.kind) << refusal.text;
        EXPECT_EQ(body.error().path, refusal.path) << refusal.text;
    }
}

} // namespace orvi::api::testing
