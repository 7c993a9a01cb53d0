#include "OrviCore/Support/UrlComponents.h"

#include "OrviCore/Support/PercentEncoding.h"

#include <cctype>

namespace orvi {

namespace {

bool isSubDelimiter(unsigned char c) {
    return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

// Characters that may stand in a URL at all (escapes aside).
bool isUrlCharacter(unsigned char c) {
    return isUnreservedUrlByte(c) || isSubDelimiter(c) ||
           std::string_view(":/?#[]@%").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isPathCharacter(unsigned char c) {
    return isUnreservedUrlByte(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
}

bool isQueryPartCharacter(unsigned char c) {
    return (isPathCharacter(c) || c == '?') && c != '&' && c != '=' && c != '+';
}

std::optional<std::vector<UrlComponents::QueryItem>> queryItemsOf(std::string_view query) {
    std::vector<UrlComponents::QueryItem> items;
    if (query.empty()) {
        return items;
    }
    size_t start = 0;
    while (true) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view item = query.substr(start, end - start);
        const size_t equals = item.find('=');
        auto name = percentDecoded(item.substr(0, equals));
        if (!name) {
            return std::nullopt;
        }
        UrlComponents::QueryItem parsed{std::move(*name), std::nullopt};
        if (equals != std::string_view::npos) {
            parsed.value = percentDecoded(item.substr(equals + 1));
            if (!parsed.value) {
                return std::nullopt;
            }
        }
        items.push_back(std::move(parsed));
        if (end == query.size()) {
            return items;
        }
        start = end + 1;
    }
}

} // namespace

std::optional<UrlComponents> UrlComponents::parse(std::string_view text) {
    for (const char c : text) {
        if (!isUrlCharacter(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    const size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    UrlComponents parts;
    parts.scheme = text.substr(0, colon);
    for (const char c : parts.scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) {
        return std::nullopt;
    }
    rest.remove_prefix(2);

    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = percentDecoded(rest.substr(hash + 1));
        if (!parts.fragment) {
            return std::nullopt;
        }
        rest = rest.substr(0, hash);
    }
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.queryItems = queryItemsOf(rest.substr(question + 1));
        if (!parts.queryItems) {
            return std::nullopt;
        }
        rest = rest.substr(0, question);
    }
    const size_t slash = std::min(rest.find('/'), rest.size());
    std::string_view authority = rest.substr(0, slash);
    auto path = percentDecoded(rest.substr(slash));
    if (!path) {
        return std::nullopt;
    }
    parts.path = std::move(*path);

    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parts.user = percentDecoded(authority.substr(0, at));
        if (!parts.user) {
            return std::nullopt;
        }
        authority.remove_prefix(at + 1);
    }
    if (const size_t portColon = authority.rfind(':');
        portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
        parts.port = std::string(authority.substr(portColon + 1));
        authority = authority.substr(0, portColon);
    }
    auto host = percentDecoded(authority);
    if (!host) {
        return std::nullopt;
    }
    parts.host = std::move(*host);
    return parts;
}

std::string UrlComponents::text() const {
    std::string built = scheme + "://" + percentEncoded(host) + percentEncoded(path, isPathCharacter);
    if (queryItems) {
        built += '?';
        for (size_t index = 0; index < queryItems->size(); ++index) {
            const auto& item = (*queryItems)[index];
            built += (index ? "&" : "") + percentEncoded(item.name, isQueryPartCharacter);
            if (item.value) {
                built += '=' + percentEncoded(*item.value, isQueryPartCharacter);
            }
        }
    }
    return built;
}

} // namespace orvi
