#pragma once

#include "OrviDevServer/Routing/Call.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvi::devserver {

// How a route's caller proves who it is.
enum class Access {
    open,       // nobody needs to
    enrollment, // the identity token alone
    enrolled,   // the identity token, a registered account and one of its devices
};

// A request answered at once, inside the request's transaction.
using Handler = std::function<HTTPResponse(Call&)>;
// A request answered later, after waiting on another service; it writes nothing.
using DeferredHandler = std::function<void(Call, std::function<void(HTTPResponse)>)>;

struct Route {
    std::string method;
    // Literal segments, "{id}" for a canonical identifier, "{key}" for any other one segment.
    std::vector<std::string> pattern;
    std::string patternText;
    Access access = Access::enrolled;
    std::variant<Handler, DeferredHandler> handler;
    // The longest body the route reads; a longer one is refused by its head, before it is read.
    size_t largestBody = 0;
};

class Router {
  public:
    struct Match {
        const Route* route;
        std::vector<std::string> captures;
    };

    // A GET takes no body; any other method at most `largestBody` bytes, an API body unless told.
    void add(std::string method, std::string_view pattern, Access access, Handler handler,
             std::optional<size_t> largestBody = std::nullopt);
    void addDeferred(std::string method, std::string_view pattern, Access access, DeferredHandler handler);

    // The route for the request, or the refusal: 404 for an unknown path (or an identifier that is
    // not canonical), 405 for a known path with another method.
    std::variant<Match, HTTPResponse> find(std::string_view method,
                                           const std::vector<std::string>& path) const;

  private:
    void addRoute(Route route, std::string_view pattern, std::optional<size_t> largestBody);
    std::vector<Route> routes_;
};

} // namespace orvi::devserver
