#pragma once

#include "OrviDevServer/HTTP/HTTPRequest.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"

namespace orvi::devserver {

struct ServerContext;

// Answers a request on the storage port: a GET or PUT of one object through a pre-signed address.
HTTPResponse serveStorage(const HTTPRequest& request, ServerContext& server);

} // namespace orvi::devserver
