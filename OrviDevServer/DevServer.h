#pragma once

#include "OrviDevServer/Control/FaultControl.h"
#include "OrviDevServer/Database/ServerDatabase.h"
#include "OrviDevServer/HTTP/HTTPServer.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/Rooms/LiveRooms.h"
#include "OrviDevServer/Routing/Router.h"
#include "OrviDevServer/Routing/ServerClock.h"
#include "OrviDevServer/ServerContext.h"
#include "OrviDevServer/ServerSettings.h"
#include "OrviDevServer/Storage/ObjectStore.h"
#include "OrviDevServer/Storage/StorageCertificates.h"
#include "OrviDevServer/Storage/StorageSigner.h"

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
    quint16 storagePort() const { return storageHTTP_.port(); }
    // The API's base address, "http://127.0.0.1:<port>/".
    std::string apiBase() const;
    // The storage's, "https://127.0.0.1:<port>/".
    std::string storageBase() const;
    // The development CA that signs the storage port's certificate.
    const std::filesystem::path& authorityFile() const { return certificates_.authorityFile; }
    // The one JSON line printed at start: the bases, the CA file and the control token.
    std::string startLine() const;
    const ServerSettings& settings() const { return settings_; }
    // How the API's port stands: its open and idle connections and the input they hold.
    HTTPServer::Counts apiConnections() const { return http_.counts(); }
    HTTPServer::Counts storageConnections() const { return storageHTTP_.counts(); }
    ObjectStore& objects() { return objects_; }
    // The request bodies and unsent answers both ports hold now.
    size_t heldBytes() const { return heldBytes_.held(); }

  private:
    enum class Port { api, storage };

    DevServer(ServerSettings settings, ServerDatabase database, StorageCertificates certificates);

    // Removes the objects a crash left that no row names any more.
    void sweepObjects();
    void receive(Port port, HTTPRequest request, HTTPExchange exchange);
    // The refusal a request with a body earns by its head alone: the host, the control token, the
    // route, a body longer than the route reads, the caller's identity or the storage address. Its
    // body is then never read.
    std::optional<HTTPResponse> refuseByHead(Port port, const HTTPRequest& head);
    // The route of an API or control request; the refusal of a path or method none takes.
    std::variant<Router::Match, HTTPResponse> findRoute(const HTTPRequest& request) const;
    // The refusal of a request that names another host, or the control without its token.
    std::optional<HTTPResponse> refuseMisdirected(Port port, const HTTPRequest& request) const;
    void handleThenDeliver(Port port, const HTTPRequest& request, const HTTPExchange& exchange,
                           int64_t started);
    void handle(Port port, const HTTPRequest& request, std::function<void(HTTPResponse, std::string)> done);
    // Answers an API request through its route: the caller's checks, the handler, its transaction.
    void handleAPI(const HTTPRequest& request, std::function<void(HTTPResponse, std::string)> done);
    void deliver(const HTTPRequest& request, const HTTPExchange& exchange, HTTPResponse response,
                 const std::string& route, int64_t started);
    bool isOwnHost(Port port, const HTTPRequest& request) const;
    bool hasControlToken(const HTTPRequest& request) const;
    void log(const HTTPRequest& request, const std::string& route, const HTTPResponse& response,
             int64_t started) const;

    ServerSettings settings_;
    ServerDatabase database_;
    ServerClock clock_;
    FaultControl faults_;
    QNetworkAccessManager network_;
    StorageCertificates certificates_;
    StorageSigner signer_;
    ObjectStore objects_;
    ServerContext context_;
    LiveRooms rooms_;
    PushRelay pushes_;
    Router api_;
    Router control_;
    MemoryBudget heldBytes_;
    HTTPServer http_;
    HTTPServer storageHTTP_;
};

} // namespace orvi::devserver
