#pragma once

namespace orvi {

class ProtoReader;
class ProtoWriter;

// A message described once by its field list (ProtoSchema.h) instead of by hand-written
// `encodeFields` and `decodeFields`.
template <class Message> struct ProtoSchema;
template <class Message>
concept ProtoDescribed = requires {
    ProtoSchema<Message>::fields;
};

template <ProtoDescribed Message>
ProtoWriter encodeDescribedFields(const Message& message, ProtoWriter writer);
template <ProtoDescribed Message> void decodeDescribedFields(Message& message, ProtoReader& reader);

// The fields of any message, by its description or by its own functions.
template <class Message> ProtoWriter encodeMessageFields(const Message& message, ProtoWriter writer);
template <class Message> void decodeMessageFields(Message& message, ProtoReader& reader);

} // namespace orvi
