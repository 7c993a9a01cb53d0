#include "Orvi/Domain/CanonicalUUID.h"

#include "OrviCore/Support/LowerCaseUuid.h"

#include <QUuid>

namespace orvi {

std::optional<std::string> canonicalUUIDString(std::string_view text) {
    if (!isLowerCaseUuid(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

std::string newUpperCaseUUID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string newLowerCaseUUID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

} // namespace orvi
