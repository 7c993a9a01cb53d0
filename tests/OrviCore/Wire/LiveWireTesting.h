#pragma once

#include "OrviCore/Wire/ProtoMessage.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <string>
#include <string_view>

// Live messages to and from the hex text of their bytes.
template <class Message> std::string encoded(const Message& message) {
    return toHex(orvi::serializedData(message));
}

template <class Message> orvi::ProtoResult<Message> decoded(std::string_view bytes) {
    return orvi::fromSerializedBytes<Message>(hex(bytes));
}

// What a failed decoding must give.
inline std::unexpected<orvi::ProtoError> failure(orvi::ProtoError error) {
    return std::unexpected(error);
}
