#pragma once

#include <string_view>

namespace orvi::api {

// Whether an address the server handed out may be used: an absolute URL whose scheme is exactly
// "https" and which names a host. Upload and download addresses, and shared links, must be.
bool isHTTPSAddress(std::string_view text);

} // namespace orvi::api
