#pragma once

#include "OrviDevServer/Control/FaultControl.h"
#include "OrviDevServer/Database/ServerDatabase.h"
#include "OrviDevServer/HTTP/HTTPServer.h"
#include "OrviDevServer/Routing/Router.h"
#include "OrviDevServer/Routing/ServerClock.h"
#include "OrviDevServer/ServerContext.h"
#include "OrviDevServer/ServerSettings.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <expected>
#include <memory>
#include <string>

namespace orvi::devserver {

// The development backend: the API and its control on one loopback port, over one database file.
class DevServer : public QObject {
    Q_OBJECT
  public:
    // Opens the data folder's database and listens; the failure's reason otherwise.
    static std::expected<std::unique_ptr<DevServer>, std::string> start(ServerSettings settings);

    quint16 port() const { return http_.port(); }
    // The API's base address, "http://127.0.0.1:<port>/".
    std::string apiBase() const;
    // The one JSON line printed at start: the bases and the control token.
    std::string startLine() const;
    const ServerSettings& settings() const { return settings_; }

  private:
    DevServer(ServerSettings settings, ServerDatabase database);

    void receive(HTTPRequest request, HTTPExchange exchange);
    void handleThenDeliver(const HTTPRequest& request, const HTTPExchange& exchange, int64_t started);
    // Answers the request through its route: the caller's checks, the handler, its transaction.
    void handle(const HTTPRequest& request, std::function<void(HTTPResponse, std::string)> done);
    void deliver(const HTTPRequest& request, const HTTPExchange& exchange, HTTPResponse response,
                 const std::string& route, int64_t started);
    bool isOwnHost(const HTTPRequest& request) const;
    bool hasControlToken(const HTTPRequest& request) const;
    void log(const HTTPRequest& request, const std::string& route, const HTTPResponse& response,
             int64_t started) const;

    ServerSettings settings_;
    ServerDatabase database_;
    ServerClock clock_;
    FaultControl faults_;
    QNetworkAccessManager network_;
    ServerContext context_;
    Router api_;
    Router control_;
    HTTPServer http_;
};

} // namespace orvi::devserver
