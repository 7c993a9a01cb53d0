#pragma once

#include "Orvi/API/APIClient.h"

#include <memory>

namespace orvi {

// The server side of the read stores: the client they ask.
struct ReadContext {
    std::shared_ptr<APIClient> api;
};

} // namespace orvi
