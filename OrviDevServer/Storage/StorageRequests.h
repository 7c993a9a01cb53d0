#pragma once

#include "OrviDevServer/HTTP/HTTPRequest.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"

#include <optional>

namespace orvi::devserver {

struct ServerContext;

// The refusal of a request on the storage port that its head already earns: an address that is
// not signed for it or has expired, an upload of another type or length than announced.
std::optional<HTTPResponse> refuseStorage(const HTTPRequest& head, const ServerContext& server);
// Answers a request on the storage port: a GET or PUT of one object through a pre-signed address.
HTTPResponse serveStorage(const HTTPRequest& request, ServerContext& server);

} // namespace orvi::devserver
