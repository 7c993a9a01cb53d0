#include "OrviDevServer/DevServer.h"

#include "Orvi/Store/SQLite/SQLiteTransaction.h"
#include "OrviDevServer/Control/ControlEndpoints.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Identity/Authentication.h"
#include "OrviDevServer/Storage/ObjectRows.h"
#include "OrviDevServer/Storage/StorageRequests.h"

#include <QLoggingCategory>
#include <QTimer>

#include <openssl/crypto.h>

#include <chrono>
#include <system_error>

Q_LOGGING_CATEGORY(devserverLog, "orvi.devserver")

namespace orvi::devserver {

namespace {

int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isControl(const HTTPRequest& request) {
    return !request.path.empty() && request.path.front() == "control";
}

// A body longer than its route reads, or any body on a route that reads none.
std::optional<HTTPResponse> refuseBody(const Route& route, const HTTPRequest& request) {
    if (request.bodyLength() <= route.largestBody) {
        return std::nullopt;
    }
    return refusal(413, "PAYLOAD_TOO_LARGE",
                   route.largestBody == 0 ? "this request takes no body"
                                          : "the body is over this request's limit");
}

HTTPResponse faultAnswer(const FaultRule& rule) {
    return refusal(rule.status, rule.code.value_or("FAULT"), "a fault rule answered");
}

} // namespace

std::expected<std::unique_ptr<DevServer>, std::string> DevServer::start(ServerSettings settings) {
    if (auto folder = ServerDatabase::makeDataFolder(settings.dataFolder); !folder) {
        return std::unexpected(folder.error());
    }
    auto database = ServerDatabase::open(settings.dataFolder / "orvi-devserver.sqlite");
    if (!database) {
        return std::unexpected("cannot open the database: " + database.error().message);
    }
    // Both ports' connections within what the process may open.
    settings.connections = settings.connections.fittedToDescriptors(2);
    auto certificates = StorageCertificates::loadOrMake(settings.dataFolder);
    if (!certificates) {
        return std::unexpected(certificates.error());
    }
    std::unique_ptr<DevServer> server(
        new DevServer(std::move(settings), std::move(*database), std::move(*certificates)));
    server->sweepObjects();
    for (auto* http : {&server->http_, &server->storageHTTP_}) {
        const auto port = http == &server->http_ ? server->settings_.port : server->settings_.storagePort;
        if (!http->listen(server->settings_.host, port)) {
            return std::unexpected("cannot listen on port " + std::to_string(port) + ": " +
                                   http->errorString().toStdString());
        }
    }
    server->context_.storageBase = server->storageBase();
    return server;
}

DevServer::DevServer(ServerSettings settings, ServerDatabase database, StorageCertificates certificates)
    : settings_(std::move(settings)), database_(std::move(database)), certificates_(std::move(certificates)),
      objects_(settings_.dataFolder / "objects"), context_{settings_, database_.connection(),
                                                           clock_,    faults_,
                                                           network_,  signer_,
                                                           objects_,  rooms_,
                                                           pushes_,   {}},
      rooms_(context_, this), pushes_(context_, this), heldBytes_(settings_.connections.largestHeldBytes),
      http_([this](HTTPRequest request,
                   HTTPExchange exchange) { receive(Port::api, std::move(request), exchange); },
            [this](const HTTPRequest& head) { return refuseByHead(Port::api, head); }, std::nullopt,
            HTTPRequestParser::largestBody, settings_.connections, heldBytes_, this),
      storageHTTP_([this](HTTPRequest request,
                          HTTPExchange exchange) { receive(Port::storage, std::move(request), exchange); },
                   [this](const HTTPRequest& head) { return refuseByHead(Port::storage, head); },
                   certificates_.server, largestUpload, settings_.connections, heldBytes_, this) {
    addAccountEndpoints(api_);
    addAppDataEndpoints(api_);
    addRelationshipEndpoints(api_);
    addConversationEndpoints(api_);
    addGroupEndpoints(api_);
    addMediaEndpoints(api_);
    addNoteEndpoints(api_);
    addCommentEndpoints(api_);
    addLiveEndpoints(api_);
    addLiveInviteEndpoints(api_);
    addPushEndpoints(api_);
    addControlEndpoints(control_);
}

void DevServer::sweepObjects() {
    objects_.sweep([this](const std::string& key) { return keepsObjects(database_.connection(), key); });
}

std::string DevServer::apiBase() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/";
}

std::string DevServer::storageBase() const {
    return "https://127.0.0.1:" + std::to_string(storagePort()) + "/";
}

std::string DevServer::startLine() const {
    return json::dump(json::Value{{"apiBase", apiBase()},
                                  {"storageBase", storageBase()},
                                  {"caFile", certificates_.authorityFile.string()},
                                  {"controlToken", settings_.controlToken}})
        .value_or("{}");
}

bool DevServer::isOwnHost(Port port, const HTTPRequest& request) const {
    // A page elsewhere that a browser resolves to 127.0.0.1 still names its own host here.
    const auto host = request.header("host");
    const std::string suffix = ":" + std::to_string(port == Port::api ? this->port() : storagePort());
    return host && (*host == "127.0.0.1" + suffix || *host == "localhost" + suffix);
}

bool DevServer::hasControlToken(const HTTPRequest& request) const {
    const auto given = request.header("x-orvi-control");
    const auto& expected = settings_.controlToken;
    return given && given->size() == expected.size() &&
           CRYPTO_memcmp(given->data(), expected.data(), expected.size()) == 0;
}

std::optional<HTTPResponse> DevServer::refuseMisdirected(Port port, const HTTPRequest& request) const {
    if (!isOwnHost(port, request)) {
        return refusal(421, "MISDIRECTED_REQUEST", "the request names another host");
    }
    if (port == Port::api && isControl(request) && !hasControlToken(request)) {
        return refusal(401, "UNAUTHENTICATED", "the control token is missing or wrong");
    }
    return std::nullopt;
}

std::optional<HTTPResponse> DevServer::refuseByHead(Port port, const HTTPRequest& head) {
    const int64_t started = steadyMilliseconds();
    auto refused = [&]() -> std::optional<HTTPResponse> {
        if (auto misdirected = refuseMisdirected(port, head)) {
            return misdirected;
        }
        if (port == Port::storage) {
            return refuseStorage(head, context_);
        }
        auto match = findRoute(head);
        if (auto* unknown = std::get_if<HTTPResponse>(&match)) {
            return std::move(*unknown);
        }
        const Route& found = *std::get<Router::Match>(match).route;
        if (auto overlong = refuseBody(found, head)) {
            return overlong;
        }
        // The control's token was checked above.
        if (isControl(head)) {
            return std::nullopt;
        }
        Call call{.request = head, .server = &context_};
        return authenticate(found.access, call);
    }();
    if (refused) {
        log(head, "-", *refused, started);
    }
    return refused;
}

std::variant<Router::Match, HTTPResponse> DevServer::findRoute(const HTTPRequest& request) const {
    if (isControl(request)) {
        return control_.find(request.method, {request.path.begin() + 1, request.path.end()});
    }
    if (request.path.size() < 2 || request.path[0] != "api" || request.path[1] != "v1") {
        return notFound();
    }
    return api_.find(request.method, {request.path.begin() + 2, request.path.end()});
}

void DevServer::receive(Port port, HTTPRequest request, HTTPExchange exchange) {
    const int64_t started = steadyMilliseconds();
    if (auto refused = refuseMisdirected(port, request)) {
        const bool misdirected = refused->status == 421;
        deliver(request, exchange, std::move(*refused), misdirected ? "-" : "control", started);
        return;
    }
    if (port == Port::api && isControl(request)) {
        auto match = findRoute(request);
        if (auto* refused = std::get_if<HTTPResponse>(&match)) {
            deliver(request, exchange, std::move(*refused), "control", started);
            return;
        }
        const auto& [route, captures] = std::get<Router::Match>(match);
        if (auto overlong = refuseBody(*route, request)) {
            deliver(request, exchange, std::move(*overlong), "control/" + route->patternText, started);
            return;
        }
        Call call{.request = request, .captures = captures, .server = &context_};
        deliver(request, exchange, std::get<Handler>(route->handler)(call), "control/" + route->patternText,
                started);
        return;
    }
    const auto fault = faults_.take(request, FaultRule::Phase::beforeHandling, clock_.now());
    if (!fault) {
        handleThenDeliver(port, request, exchange, started);
        return;
    }
    switch (fault->action) {
    case FaultRule::Action::status:
        deliver(request, exchange, faultAnswer(*fault), "fault", started);
        return;
    case FaultRule::Action::drop:
        exchange.drop();
        return;
    case FaultRule::Action::truncate:
        exchange.respondCut(faultAnswer(*fault), static_cast<size_t>(fault->keptBytes));
        return;
    case FaultRule::Action::delay:
        QTimer::singleShot(std::chrono::milliseconds(fault->delayMilliseconds), this,
                           [this, port, request, exchange, started] {
                               handleThenDeliver(port, request, exchange, started);
                           });
        return;
    case FaultRule::Action::hold:
        faults_.hold(fault->id, [this, port, request, exchange, started] {
            handleThenDeliver(port, request, exchange, started);
        });
        return;
    }
}

void DevServer::handleThenDeliver(Port port, const HTTPRequest& request, const HTTPExchange& exchange,
                                  int64_t started) {
    handle(port, request, [this, request, exchange, started](HTTPResponse response, std::string route) {
        const auto fault = faults_.take(request, FaultRule::Phase::afterCommit, clock_.now());
        if (!fault) {
            deliver(request, exchange, std::move(response), route, started);
            return;
        }
        switch (fault->action) {
        case FaultRule::Action::status:
            deliver(request, exchange, faultAnswer(*fault), route, started);
            return;
        case FaultRule::Action::drop:
            exchange.drop();
            return;
        case FaultRule::Action::truncate:
            exchange.respondCut(response, static_cast<size_t>(fault->keptBytes));
            return;
        case FaultRule::Action::delay:
            QTimer::singleShot(std::chrono::milliseconds(fault->delayMilliseconds), this,
                               [this, request, exchange, response, route, started] {
                                   deliver(request, exchange, response, route, started);
                               });
            return;
        case FaultRule::Action::hold:
            faults_.hold(fault->id, [this, request, exchange, response, route, started] {
                deliver(request, exchange, response, route, started);
            });
            return;
        }
    });
}

void DevServer::handle(Port port, const HTTPRequest& request,
                       std::function<void(HTTPResponse, std::string)> done) {
    if (port == Port::storage) {
        done(serveStorage(request, context_), "objects");
        return;
    }
    handleAPI(request, std::move(done));
}

void DevServer::handleAPI(const HTTPRequest& request, std::function<void(HTTPResponse, std::string)> done) {
    auto match = findRoute(request);
    if (auto* refused = std::get_if<HTTPResponse>(&match)) {
        done(std::move(*refused), "-");
        return;
    }
    const auto& [route, captures] = std::get<Router::Match>(match);
    const std::string routeText = route->patternText;
    if (auto overlong = refuseBody(*route, request)) {
        done(std::move(*overlong), routeText);
        return;
    }
    Call call{.request = request, .captures = captures, .server = &context_};
    {
        auto transaction =
            SQLiteTransaction::begin(database_.connection(), SQLiteTransaction::Kind::immediate);
        if (!transaction) {
            done(refusal(500, "INTERNAL", "the database failed"), routeText);
            return;
        }
        if (auto refused = authenticate(route->access, call)) {
            done(std::move(*refused), routeText);
            return;
        }
        if (const auto* handler = std::get_if<Handler>(&route->handler)) {
            auto response = (*handler)(call);
            // A refusal stores nothing: its transaction rolls back.
            if (response.succeeded()) {
                if (auto committed = transaction->commit(); !committed) {
                    response = refusal(500, "INTERNAL", "the database failed");
                } else {
                    for (const auto& action : call.afterCommit) {
                        action();
                    }
                }
            }
            done(std::move(response), routeText);
            return;
        }
    }
    // A deferred handler writes nothing; it answers once its own wait is over.
    std::get<DeferredHandler>(route->handler)(
        std::move(call), [done, routeText](HTTPResponse response) { done(std::move(response), routeText); });
}

void DevServer::deliver(const HTTPRequest& request, const HTTPExchange& exchange, HTTPResponse response,
                        const std::string& route, int64_t started) {
    log(request, route, response, started);
    exchange.respond(response);
}

void DevServer::log(const HTTPRequest& request, const std::string& route, const HTTPResponse& response,
                    int64_t started) const {
    // Addresses, tokens and bodies are secrets: the line names the route's pattern, never the path.
    qCInfo(devserverLog, "%s %s %d %s %lldms", request.method.c_str(), route.c_str(), response.status,
           response.code.empty() ? "-" : response.code.c_str(),
           static_cast<long long>(steadyMilliseconds() - started));
}

} // namespace orvi::devserver
