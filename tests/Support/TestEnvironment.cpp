#include "tests/Support/TestEnvironment.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace orvi::testing {

namespace {

constexpr std::array<std::string_view, 6> reserved{
    "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_DATA_HOME",
    "XDG_CONFIG_HOME",          "XDG_CACHE_HOME",  "ORVI_LOCAL_CA"};

} // namespace

void reserveTestEnvironment() {
    for (std::string_view variable : reserved) {
        setenv(std::string(variable).c_str(), "", 0);
    }
}

EnvironmentOverride::EnvironmentOverride(std::string variable, const std::string& value)
    : variable_(std::move(variable)) {
    const char* was = std::getenv(variable_.c_str());
    if (std::ranges::find(reserved, variable_) == reserved.end() || was == nullptr) {
        std::fprintf(stderr, "%s is not reserved in tests/Support/TestEnvironment.cpp\n", variable_.c_str());
        std::abort();
    }
    previous_ = was;
    setenv(variable_.c_str(), value.c_str(), 1);
}

EnvironmentOverride::EnvironmentOverride(EnvironmentOverride&& other) noexcept
    : variable_(std::move(other.variable_)), previous_(std::move(other.previous_)) {
    other.variable_.clear();
}

EnvironmentOverride::~EnvironmentOverride() {
    if (!variable_.empty()) {
        setenv(variable_.c_str(), previous_.c_str(), 1);
    }
}

} // namespace orvi::testing
