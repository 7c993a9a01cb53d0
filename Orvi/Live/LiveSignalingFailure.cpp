#include "Orvi/Live/LiveSignalingFailure.h"

namespace orvi {

LiveSignalingError liveSignalingError(const APIError& failure) {
    if (const auto* service = std::get_if<APIError::Service>(&failure.value)) {
        if (service->status == 404) {
            return {LiveSignalingError::NotFound{}};
        }
        if (service->status == 401 && service->code == "REAUTHENTICATION_REQUIRED") {
            return {LiveSignalingError::SignedOut{}};
        }
        return {LiveSignalingError::Service{static_cast<int>(service->status), service->code}};
    }
    if (std::holds_alternative<APIError::Offline>(failure.value)) {
        return {LiveSignalingError::Offline{}};
    }
    if (std::holds_alternative<APIError::SessionChanged>(failure.value)) {
        return {LiveSignalingError::SignedOut{}};
    }
    return {LiveSignalingError::Other{}};
}

} // namespace orvi
