#pragma once

#include "OrviCore/Json/Base64.h"

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

// Where a record writes itself: the text of a file as it goes (`json::TextWriter`) or a value to edit
// (`json::ValueWriter`). One description of a record serves both.
namespace orvi::json {

// A member's value in an object of numbers: a float, an integer, or nothing, which leaves the member
// out.
using Number = std::variant<std::monostate, float, int64_t>;

class Sink {
  public:
    virtual ~Sink() = default;

    virtual void beginObject() = 0;
    virtual void endObject() = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
    // The key of the next member of the open object. It must stay alive until the object ends.
    virtual void key(std::string_view key) = 0;

    virtual void string(std::string_view text) = 0;
    // Bytes as a string of their standard base64.
    virtual void bytesAsBase64(std::span<const uint8_t> bytes) { string(base64::encode(bytes)); }
    virtual void boolean(bool value) = 0;
    virtual void integer(int64_t value) = 0;
    // A 32-bit float as the shortest decimal that reads back to the same float (0.1f is written 0.1).
    // A NaN or an infinity fails the writing.
    virtual void number(float value) = 0;

    // An array of objects of numbers under the same keys, as its objects written member by member would
    // give: `numbers` holds each object's members in the order of `keys`, one object after another. A
    // text writer writes the small records a large document is made of this way, judging their keys
    // once for them all.
    virtual void numberObjects(std::span<const std::string_view> keys, std::span<const Number> numbers) {
        assert(keys.empty() ? numbers.empty() : numbers.size() % keys.size() == 0);
        beginArray();
        for (size_t object = 0; object < numbers.size(); object += keys.size()) {
            beginObject();
            for (size_t i = 0; i < keys.size(); ++i) {
                if (const auto* value = std::get_if<float>(&numbers[object + i])) {
                    key(keys[i]);
                    number(*value);
                } else if (const auto* value = std::get_if<int64_t>(&numbers[object + i])) {
                    key(keys[i]);
                    integer(*value);
                }
            }
            endObject();
        }
        endArray();
    }

    // Shorthands for members.
    void member(std::string_view name, std::string_view text) {
        key(name);
        string(text);
    }
    void member(std::string_view name, const char* text) { member(name, std::string_view(text)); }
    void member(std::string_view name, float value) {
        key(name);
        number(value);
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void member(std::string_view name, T value) {
        key(name);
        integer(static_cast<int64_t>(value));
    }
    void member(std::string_view name, bool value) {
        key(name);
        boolean(value);
    }
    template <class T> void optionalMember(std::string_view name, const std::optional<T>& value) {
        if (value) {
            member(name, *value);
        }
    }
};

} // namespace orvi::json
