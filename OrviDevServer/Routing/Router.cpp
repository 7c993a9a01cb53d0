#include "OrviDevServer/Routing/Router.h"

#include "OrviCore/Support/LowerCaseUuid.h"
#include "OrviDevServer/HTTP/HTTPRequestParser.h"

namespace orvi::devserver {

namespace {

std::optional<std::vector<std::string>> captures(const Route& route, const std::vector<std::string>& path) {
    if (route.pattern.size() != path.size()) {
        return std::nullopt;
    }
    std::vector<std::string> values;
    for (size_t index = 0; index < path.size(); ++index) {
        const auto& expected = route.pattern[index];
        const auto& segment = path[index];
        if (expected == "{id}") {
            if (!isLowerCaseUuid(segment)) {
                return std::nullopt;
            }
            values.push_back(segment);
        } else if (expected == "{key}") {
            if (segment.empty()) {
                return std::nullopt;
            }
            values.push_back(segment);
        } else if (expected != segment) {
            return std::nullopt;
        }
    }
    return values;
}

} // namespace

void Router::add(std::string method, std::string_view pattern, Access access, Handler handler,
                 std::optional<size_t> largestBody) {
    addRoute({.method = std::move(method), .access = access, .handler = std::move(handler)}, pattern,
             largestBody);
}

void Router::addDeferred(std::string method, std::string_view pattern, Access access,
                         DeferredHandler handler) {
    addRoute({.method = std::move(method), .access = access, .handler = std::move(handler)}, pattern,
             std::nullopt);
}

void Router::addRoute(Route route, std::string_view pattern, std::optional<size_t> largestBody) {
    route.patternText = std::string(pattern);
    route.largestBody = largestBody.value_or(route.method == "GET" ? 0 : HTTPRequestParser::largestBody);
    while (!pattern.empty()) {
        const auto slash = pattern.find('/');
        route.pattern.emplace_back(pattern.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        pattern.remove_prefix(slash + 1);
    }
    routes_.push_back(std::move(route));
}

std::variant<Router::Match, HTTPResponse> Router::find(std::string_view method,
                                                       const std::vector<std::string>& path) const {
    bool pathKnown = false;
    for (const auto& route : routes_) {
        auto values = captures(route, path);
        if (!values) {
            continue;
        }
        if (route.method == method) {
            return Match{&route, std::move(*values)};
        }
        pathKnown = true;
    }
    if (pathKnown) {
        return refusal(405, "METHOD_NOT_ALLOWED", "the resource does not take this method");
    }
    return notFound();
}

} // namespace orvi::devserver
