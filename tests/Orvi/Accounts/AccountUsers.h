#pragma once

#include <string>

// The users of the accounts' tests.
namespace orvi::accountUsers {

inline const std::string ada = "0c4a9f5e-8f1b-4c2e-9d3a-5b6c7d8e9f10";
inline const std::string bea = "1d5b0a6f-9a2c-4d3f-8e4b-6c7d8e9fa021";

} // namespace orvi::accountUsers
