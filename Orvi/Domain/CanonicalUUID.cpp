#include "Orvi/Domain/CanonicalUUID.h"

#include "OrviCore/Models/WidgetLink.h"

namespace orvi {

std::optional<std::string> canonicalUUIDString(std::string_view text) {
    if (!WidgetLink::isLowerCaseUuid(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

} // namespace orvi
