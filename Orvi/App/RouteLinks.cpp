#include "Orvi/Domain/Route.h"

#include "Orvi/API/AppEnvironment.h"

#include <algorithm>
#include <cctype>

// Turning invitation links and scanned QR texts into routes. Everything that is not exactly an
// invitation link gives no route.
namespace orvi {

namespace {

constexpr std::size_t maxLinkBytes = 8192;
constexpr std::size_t maxCodeBytes = 4096;

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Only the characters a URL may hold, and "%" only as the start of an escape.
bool hasURLCharacters(std::string_view text) {
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
                return false;
            }
            continue;
        }
        if (!isAlpha(c) && !isDigit(c) && allowed.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

struct ParsedLink {
    Route::LinkParts parts;
    bool hasUser = false;
    bool hasPort = false;
    bool hasFragment = false;
};

// Splits a URL into its components (the generic syntax: scheme ":" ["//" authority] path
// ["?" query] ["#" fragment]); none when it is not a URL.
std::optional<ParsedLink> parse(std::string_view text) {
    if (text.empty() || !hasURLCharacters(text)) {
        return std::nullopt;
    }
    ParsedLink link;
    std::size_t colon = text.find(':');
    std::size_t firstDelimiter = text.find_first_of("/?#");
    if (colon == std::string_view::npos || colon == 0 || colon > firstDelimiter || !isAlpha(text[0])) {
        return std::nullopt; // no scheme: not an absolute link
    }
    std::string_view scheme = text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; })) {
        return std::nullopt;
    }
    link.parts.scheme = std::string(scheme);
    std::string_view rest = text.substr(colon + 1);
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        link.hasFragment = true;
        rest = rest.substr(0, hash);
    }
    if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
        link.parts.hasQuery = true;
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            link.hasUser = true;
            authority = authority.substr(at + 1);
        }
        std::size_t portColon = authority.starts_with('[') ? authority.find("]:") : authority.rfind(':');
        if (portColon != std::string_view::npos) {
            link.hasPort = true;
            authority = authority.substr(0, portColon + (authority.starts_with('[') ? 1 : 0));
        }
        if (!authority.empty()) {
            link.parts.host = std::string(authority);
        }
    }
    link.parts.path = std::string(rest);
    return link;
}

std::optional<Route> previewRoute(std::string_view kind, std::string code) {
    if (kind == "invite") {
        return Route(Route::InvitePreview{std::move(code)});
    }
    if (kind == "join") {
        return Route(Route::JoinPreview{std::move(code)});
    }
    return std::nullopt;
}

} // namespace

std::optional<Route> Route::fromLink(std::string_view url, std::string_view inviteHost) {
    if (url.size() > maxLinkBytes) {
        return std::nullopt;
    }
    auto link = parse(url);
    if (!link || link->hasUser || link->hasPort || link->hasFragment) {
        return std::nullopt;
    }
    std::string scheme = lower(link->parts.scheme);
    if (scheme == "https") {
        return fromUniversalLink(link->parts, inviteHost);
    }
    if (scheme == "orvi") {
        return fromAppSchemeLink(link->parts);
    }
    return std::nullopt;
}

std::optional<Route> Route::fromUniversalLink(const LinkParts& link, std::string_view inviteHost) {
    if (!link.host || inviteHost.empty() ||
        !AppEnvironment::trustedInviteHosts(inviteHost).contains(lower(*link.host)) || link.hasQuery) {
        return std::nullopt;
    }
    auto segments = linkPathComponents(link.path);
    if (!segments || segments->size() != 2 || !isValidInviteCode((*segments)[1])) {
        return std::nullopt;
    }
    return previewRoute((*segments)[0], (*segments)[1]);
}

std::optional<Route> Route::fromAppSchemeLink(const LinkParts& link) {
    if (!link.host || link.hasQuery) {
        return std::nullopt;
    }
    auto segments = linkPathComponents(link.path);
    if (!segments || segments->size() != 1 || !isValidInviteCode((*segments)[0])) {
        return std::nullopt;
    }
    return previewRoute(lower(*link.host), (*segments)[0]);
}

std::optional<std::vector<std::string>> Route::linkPathComponents(std::string_view path) {
    if (path.find('%') != std::string_view::npos) {
        return std::nullopt;
    }
    if (path.empty() || path == "/") {
        return std::vector<std::string>{};
    }
    if (!path.starts_with('/')) {
        return std::nullopt;
    }
    path.remove_prefix(1);
    std::vector<std::string> segments;
    for (;;) {
        std::size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..") {
            return std::nullopt;
        }
        segments.emplace_back(segment);
        if (slash == std::string_view::npos) {
            return segments;
        }
        path.remove_prefix(slash + 1);
    }
}

bool Route::isValidInviteCode(std::string_view code) {
    return !code.empty() && code.size() <= maxCodeBytes && std::all_of(code.begin(), code.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_';
    });
}

std::optional<Route> Route::fromScannedText(std::string_view text, std::string_view inviteHost) {
    if (text.size() > maxLinkBytes || !lower(text.substr(0, 8)).starts_with("https://") || !parse(text)) {
        return std::nullopt;
    }
    return fromLink(text, inviteHost);
}

} // namespace orvi
