#include "Orvi/API/WeakAPIClient.h"

#include "Orvi/API/APIClient.h"

namespace orvi {

WeakAPIClient::WeakAPIClient(APIClient& api) : api_(&api), alive_(api.alive()) {}

} // namespace orvi
