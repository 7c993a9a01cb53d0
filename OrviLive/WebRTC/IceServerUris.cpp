#include "OrviLive/WebRTC/IceServerUris.h"

#include "OrviCore/Support/PercentEncoding.h"

#include <string_view>

namespace orvi {

namespace {

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme && url[scheme.size()] == ':';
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
            // Usernames carry a time stamp and a colon, credentials are Base64: libnice reads the
            // URI's user part raw and fails silently on either unless they are encoded.
            uris.turnServers.push_back(std::string(scheme) + "://" + percentEncoded(server.username.value_or("")) +
                                       ":" + percentEncoded(server.credential.value_or("")) + "@" +
                                       std::string(rest));
            uris.turnUrls.push_back(url);
        }
    }
    return uris;
}

} // namespace orvi
