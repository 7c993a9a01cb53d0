#include "OrviLive/WebRTC/IceServerUris.h"

#include <string_view>

namespace orvi {

namespace {

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme && url[scheme.size()] == ':';
}

// Usernames carry a time stamp and a colon, credentials are Base64: libnice reads the URI's user
// part raw and fails silently on either unless they are encoded.
std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0xF];
        }
    }
    return encoded;
}

// "stun:host:port" becomes "stun://host:port"; a "//" already there is kept.
std::string withAuthority(std::string_view scheme, std::string_view rest) {
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
    }
    return std::string(scheme) + "://" + std::string(rest);
}

} // namespace

IceServerUris IceServerUris::from(const std::vector<LiveIceServer>& servers) {
    IceServerUris uris;
    for (const auto& server : servers) {
        for (const auto& url : server.urls) {
            if (hasScheme(url, "stun")) {
                if (!uris.stunServer) {
                    uris.stunServer = withAuthority("stun", std::string_view(url).substr(5));
                }
                continue;
            }
            const bool secure = hasScheme(url, "turns");
            if (!secure && !hasScheme(url, "turn")) {
                continue;
            }
            const std::string_view scheme = secure ? "turns" : "turn";
            std::string_view rest = std::string_view(url).substr(scheme.size() + 1);
            if (rest.substr(0, 2) == "//") {
                rest.remove_prefix(2);
            }
            uris.turnServers.push_back(std::string(scheme) + "://" + percentEncoded(server.username.value_or("")) +
                                       ":" + percentEncoded(server.credential.value_or("")) + "@" +
                                       std::string(rest));
            uris.turnUrls.push_back(url);
        }
    }
    return uris;
}

} // namespace orvi
