#pragma once

#include "Orvi/Domain/EntityID.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// The text unchanged when it is a canonical UUID: exactly 36 characters, 8-4-4-4-12 hexadecimal
// digits, all in lower case; otherwise none. Identifiers from outside pass it before a route or a
// request path is built from them.
std::optional<std::string> canonicalUUIDString(std::string_view text);
template <class Kind> std::optional<std::string> canonicalUUIDString(const EntityID<Kind>& id) {
    return canonicalUUIDString(id.rawValue);
}

// A new random UUID in its standard upper-case text form, as files and accounts made here are named.
std::string newUpperCaseUUID();
// The same in lower case: the canonical form, as identifiers sent to the backend are.
std::string newLowerCaseUUID();

} // namespace orvi
