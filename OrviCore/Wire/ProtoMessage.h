#pragma once

#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <concepts>
#include <span>
#include <vector>

namespace orvi {

// A message written and read by hand: the empty message is its default value, `decodeFields`
// reads fields until the reader's end or first failure (skipping unknown ones), `encodeFields`
// writes the set fields in the message's fixed order and gives the writer back, and `protoFields`
// documents the schema.
template <class Message>
concept ProtoHandWrittenMessage = requires(Message message, const Message& constMessage, ProtoReader& reader,
                                           ProtoWriter writer) {
    { message.decodeFields(reader) } -> std::same_as<void>;
    { constMessage.encodeFields(writer) } -> std::same_as<ProtoWriter>;
    { Message::protoFields() } -> std::same_as<const std::vector<ProtoFieldDescriptor>&>;
};

// A message either described once (ProtoSchema.h) or written and read by hand.
template <class Message>
concept ProtoMessage = std::default_initializable<Message> && std::equality_comparable<Message> &&
    (ProtoDescribed<Message> || ProtoHandWrittenMessage<Message>);

template <ProtoMessage Message> std::vector<uint8_t> serializedData(const Message& message) {
    return ProtoWriter::serialized(message);
}

// Decodes a whole input, starting from the empty message; there is no check for bytes left over,
// since decoding always runs to the end.
template <ProtoMessage Message> ProtoResult<Message> fromSerializedBytes(std::span<const uint8_t> bytes) {
    ProtoReader reader(bytes);
    Message message{};
    decodeMessageFields(message, reader);
    if (const auto& failure = reader.failure()) {
        return std::unexpected(*failure);
    }
    return message;
}

} // namespace orvi
