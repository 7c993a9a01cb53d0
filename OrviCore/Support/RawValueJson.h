#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Support/RawValues.h"

#include <string>

namespace orvi {

// Reads a case by its text; a text that names no case fails the document (the placeholder returned
// then is the first case).
template <RawValued E> E readRawValue(const json::Reader& reader) {
    const auto text = reader.get<std::string>();
    const auto value = fromRawValue<E>(text);
    if (!value) {
        reader.fail(json::Error::Kind::invalid, "unknown value \"" + text + "\"");
    }
    return value.value_or(E{});
}

} // namespace orvi
