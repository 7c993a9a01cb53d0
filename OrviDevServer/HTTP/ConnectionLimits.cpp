#include "OrviDevServer/HTTP/ConnectionLimits.h"

#include <sys/resource.h>

#include <algorithm>

namespace orvi::devserver {

ConnectionLimits ConnectionLimits::fittedToDescriptors(size_t ports) const {
    ConnectionLimits fitted = *this;
    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY) {
        return fitted;
    }
    const auto usable = static_cast<size_t>(descriptors.rlim_cur);
    const size_t each = usable > reservedDescriptors ? (usable - reservedDescriptors) / (ports + 1) : 0;
    // One connection at least, or the port would answer nobody.
    fitted.largestConnections = std::clamp<size_t>(each, 1, largestConnections);
    fitted.largestPushChannels = std::clamp<size_t>(each, 1, largestPushChannels);
    return fitted;
}

} // namespace orvi::devserver
