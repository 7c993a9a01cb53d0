#pragma once

#include "OrviCore/Wire/ProtoDescribed.h"
#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoReader.h"
#include "OrviCore/Wire/ProtoWriter.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvi {

// A message described once: `ProtoSchema<Message>::fields`, a tuple in writing order, pairs the
// schema row of each field with the member it travels in, and that one list measures, writes and
// reads the message and gives its published field table. How a field travels follows from its
// member and its type name:
// - a plain member is left out at its default (+0.0 alone for a float); an optional one is written
//   whenever it holds a value, and each element of a vector as a field of its own;
// - `uint32_t` is a varint unless the type is "fixed32" (an enumeration's name is a varint too),
//   `float` is fixed32, `uint64_t` and `bool` are varints;
// - strings, `std::vector<uint8_t>` (bytes) and messages are length-delimited, and a message
//   member is optional or repeated;
// - a `ProtoCase` is one case of a oneof kept in `std::optional<std::variant<...>>`; a case of type
//   "bytes" keeps them in its alternative's `bytes`. A later case replaces an earlier one whole.
// Reading repeats what `decodeFields` by hand would do: each read stores straight into its member
// and unknown fields are skipped.
template <class Message, class Member> struct ProtoField {
    std::string_view name;
    uint32_t number;
    std::string_view type;
    ProtoFieldDescriptor::Label label;
    Member Message::*member;
};

template <size_t Index, class Message, class Member> struct ProtoCase {
    static constexpr size_t index = Index;

    std::string_view name;
    uint32_t number;
    std::string_view type;
    Member Message::*member;
};

// The case of alternative `Index` of the oneof in `member`.
template <size_t Index, class Message, class Member>
constexpr ProtoCase<Index, Message, Member> protoCase(std::string_view name, uint32_t number,
                                                      std::string_view type, Member Message::*member) {
    return {name, number, type, member};
}

// One case per row of `cases` (each with a name, number and type), in the order of the variant.
template <class Message, class Member, class Cases, size_t... Index>
constexpr auto protoCases(Member Message::*member, const Cases& cases, std::index_sequence<Index...>) {
    return std::tuple{protoCase<Index>(cases[Index].name, cases[Index].number, cases[Index].type, member)...};
}

namespace detail {

template <class T> inline constexpr bool isOptional = false;
template <class T> inline constexpr bool isOptional<std::optional<T>> = true;

// Bytes are one value, every other vector a repeated field.
template <class T> inline constexpr bool isRepeated = false;
template <class T> inline constexpr bool isRepeated<std::vector<T>> = !std::is_same_v<T, uint8_t>;

template <class Row> inline constexpr bool isCase = false;
template <size_t Index, class Message, class Member>
inline constexpr bool isCase<ProtoCase<Index, Message, Member>> = true;

template <class T> inline constexpr bool isText = std::is_base_of_v<std::string, T>;

template <class Message, size_t Index> constexpr const auto& protoRow() {
    return std::get<Index>(ProtoSchema<Message>::fields);
}

template <class Message>
inline constexpr auto
    rowIndices = std::make_index_sequence<std::tuple_size_v<decltype(ProtoSchema<Message>::fields)>>();

// One value of field `Row`, written whether or not it is the default.
template <const auto& Row, class Value>
[[gnu::always_inline]] inline void writeValue(ProtoWriter& writer, const Value& value) {
    constexpr uint32_t field = Row.number;
    if constexpr (std::is_same_v<Value, float>) {
        writer.writeFloat(field, value);
    } else if constexpr (std::is_same_v<Value, uint32_t>) {
        if constexpr (Row.type == "fixed32") {
            writer.writeFixed32(field, value);
        } else {
            writer.writeUInt32(field, value);
        }
    } else if constexpr (std::is_same_v<Value, uint64_t>) {
        writer.writeUInt64(field, value);
    } else if constexpr (std::is_same_v<Value, bool>) {
        writer.writeBool(field, value);
    } else if constexpr (isText<Value>) {
        writer.writeString(field, value);
    } else if constexpr (std::is_same_v<Value, std::vector<uint8_t>>) {
        writer.writeBytes(field, value);
    } else {
        writer.writeMessage(field, value);
    }
}

template <class Value> bool isDefault(const Value& value) {
    if constexpr (std::is_same_v<Value, float>) {
        return std::bit_cast<uint32_t>(value) == 0;
    } else if constexpr (std::is_arithmetic_v<Value>) {
        return value == 0;
    } else {
        return value.empty();
    }
}

template <const auto& Row, class Message>
[[gnu::always_inline]] inline void writeField(ProtoWriter& writer, const Message& message) {
    using RowType = std::remove_cvref_t<decltype(Row)>;
    const auto& value = message.*Row.member;
    using Value = std::remove_cvref_t<decltype(value)>;
    if constexpr (isCase<RowType>) {
        if (value && value->index() == RowType::index) {
            const auto& alternative = std::get<RowType::index>(*value);
            if constexpr (Row.type == "bytes") {
                writer.writeBytes(Row.number, alternative.bytes);
            } else {
                writer.writeMessage(Row.number, alternative);
            }
        }
    } else if constexpr (isOptional<Value>) {
        if (value) {
            writeValue<Row>(writer, *value);
        }
    } else if constexpr (isRepeated<Value>) {
        for (const auto& each : value) {
            writeValue<Row>(writer, each);
        }
    } else {
        static_assert(std::is_arithmetic_v<Value> || isText<Value> ||
                          std::is_same_v<Value, std::vector<uint8_t>>,
                      "a message member is optional or repeated");
        if (!isDefault(value)) {
            writeValue<Row>(writer, value);
        }
    }
}

// One value of field `Row` into `into`, a plain or an optional member holding a `Value`.
template <const auto& Row, class Target, class Value>
[[gnu::always_inline]] inline void readValue(ProtoReader& reader, ProtoTag tag, Target& into,
                                             std::type_identity<Value>) {
    if constexpr (std::is_same_v<Value, float>) {
        reader.readFloat(tag, into);
    } else if constexpr (std::is_same_v<Value, uint32_t>) {
        if constexpr (Row.type == "fixed32") {
            reader.readFixed32(tag, into);
        } else {
            reader.readUInt32(tag, into);
        }
    } else if constexpr (std::is_same_v<Value, uint64_t>) {
        reader.readUInt64(tag, into);
    } else if constexpr (std::is_same_v<Value, bool>) {
        reader.readBool(tag, into);
    } else if constexpr (isText<Value>) {
        reader.readString(tag, into);
    } else if constexpr (std::is_same_v<Value, std::vector<uint8_t>>) {
        reader.readBytes(tag, into);
    } else {
        reader.readMessage(tag, into.emplace());
    }
}

template <const auto& Row, class Message>
[[gnu::always_inline]] inline void readField(ProtoReader& reader, ProtoTag tag, Message& message) {
    using RowType = std::remove_cvref_t<decltype(Row)>;
    auto& target = message.*Row.member;
    using Target = std::remove_cvref_t<decltype(target)>;
    if constexpr (isCase<RowType>) {
        // Built from an empty alternative, for the variant's default may not be known yet.
        using Alternative = std::variant_alternative_t<RowType::index, typename Target::value_type>;
        auto& alternative =
            std::get<RowType::index>(target.emplace(std::in_place_index<RowType::index>, Alternative{}));
        if constexpr (Row.type == "bytes") {
            reader.readBytes(tag, alternative.bytes);
        } else {
            reader.readMessage(tag, alternative);
        }
    } else if constexpr (isRepeated<Target>) {
        using Element = typename Target::value_type;
        if constexpr (std::is_same_v<Element, uint32_t>) {
            if constexpr (Row.type == "fixed32") {
                reader.readFixed32s(tag, target);
            } else {
                reader.readUInt32s(tag, target);
            }
        } else if constexpr (isText<Element>) {
            reader.readString(tag, target.emplace_back());
        } else {
            reader.readMessage(tag, target.emplace_back());
        }
    } else if constexpr (isOptional<Target>) {
        readValue<Row>(reader, tag, target, std::type_identity<typename Target::value_type>());
    } else {
        readValue<Row>(reader, tag, target, std::type_identity<Target>());
    }
}

// Always inlined, so that a small message such as a point is written inside the loop over the points
// of the message carrying it.
template <class Message, size_t... Index>
[[gnu::always_inline]] inline ProtoWriter encodeRows(const Message& message, ProtoWriter writer,
                                                     std::index_sequence<Index...>) {
    (writeField<protoRow<Message, Index>()>(writer, message), ...);
    return writer;
}

template <class Message, size_t... Index>
void decodeRows(Message& message, ProtoReader& reader, std::index_sequence<Index...>) {
    reader.readFields([&](ProtoTag tag) {
        const bool known = ((tag.field == protoRow<Message, Index>().number &&
                             (readField<protoRow<Message, Index>()>(reader, tag, message), true)) ||
                            ...);
        if (!known) {
            reader.skip(tag);
        }
    });
}

template <class Row> ProtoFieldDescriptor descriptor(const Row& row) {
    if constexpr (isCase<Row>) {
        return {std::string(row.name), row.number, std::string(row.type), ProtoFieldDescriptor::Label::oneof};
    } else {
        return {std::string(row.name), row.number, std::string(row.type), row.label};
    }
}

} // namespace detail

template <ProtoDescribed Message>
ProtoWriter encodeDescribedFields(const Message& message, ProtoWriter writer) {
    return detail::encodeRows(message, writer, detail::rowIndices<Message>);
}

template <ProtoDescribed Message> void decodeDescribedFields(Message& message, ProtoReader& reader) {
    detail::decodeRows(message, reader, detail::rowIndices<Message>);
}

// The message's field table, for the published schema.
template <ProtoDescribed Message> const std::vector<ProtoFieldDescriptor>& protoFieldsOf() {
    static const std::vector<ProtoFieldDescriptor> table = std::apply(
        [](const auto&... row) { return std::vector<ProtoFieldDescriptor>{detail::descriptor(row)...}; },
        ProtoSchema<Message>::fields);
    return table;
}

} // namespace orvi
