#pragma once

#include "Orvi/API/Body.h"

#include <map>
#include <string>

namespace orvi::api {

// Header fields a server hands out to send with an upload, each name with its value. A name or
// value holding CR, LF or NUL could smuggle fields of its own into the request, so a map with one
// does not read.
struct HeaderFields : std::map<std::string, std::string> {
    using map::map;
};

template <> struct ValueCodec<HeaderFields> {
    static json::Value encode(const HeaderFields& fields) { return encodeValue<HeaderFields::map>(fields); }
    static HeaderFields decode(const json::Reader& reader);
};

} // namespace orvi::api
