#include "Orvi/API/HTTPSAddress.h"

#include "OrviCore/Support/UrlComponents.h"

namespace orvi::api {

bool isHTTPSAddress(std::string_view text) {
    const auto url = UrlComponents::parse(text);
    return url && url->scheme == "https" && !url->host.empty();
}

} // namespace orvi::api
