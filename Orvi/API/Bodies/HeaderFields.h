#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <map>
#include <string>
#include <string_view>

namespace orvi::api {

// Whether a header name or value is free of CR, LF and NUL, with which it could smuggle fields of
// its own into a request.
bool isSafeHeaderText(std::string_view text);

// Header fields a server hands out to send with an upload, each name with its value; a map with a
// name or value that is not safe header text does not read.
struct HeaderFields : std::map<std::string, std::string> {
    using map::map;
};

template <> struct ValueCodec<HeaderFields> {
    static json::Value encode(const HeaderFields& fields) { return encodeValue<HeaderFields::map>(fields); }
    static HeaderFields decode(const json::Reader& reader);
};

} // namespace orvi::api
