#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Json/NumberText.h"
#include "OrviCore/Json/Sink.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvi::json {

// Writes the text that `dump` would write for the same value, as the value is described, without
// building it: compact, keys of every object in byte order (members written out of order are moved
// into place when the object ends), and the same errors instead of any text: the first NaN or
// infinity in that order with its path, else text that is not UTF-8.
class TextWriter final : public Sink {
  public:
    TextWriter() = default;
    // Room for about that much text, so that a large document is written into one buffer.
    explicit TextWriter(size_t expectedSize) { grow(expectedSize); }

    void beginObject() override;
    void endObject() override;
    void beginArray() override;
    void endArray() override;
    void key(std::string_view key) override;

    void string(std::string_view text) override;
    void bytesAsBase64(std::span<const uint8_t> bytes) override;
    void boolean(bool value) override;
    void integer(int64_t value) override;
    void number(float value) override;
    void numberObjects(std::span<const std::string_view> keys, std::span<const Number> numbers) override;

    // The text, or the error of the first non-finite number.
    Result<std::string> finish() &&;

  private:
    // A member of an open object: its key and where its text lies.
    struct Member {
        std::string_view key;
        size_t begin;
        size_t end;
    };
    struct Level {
        bool isObject;
        size_t count = 0;       // members or elements begun
        size_t membersFrom = 0; // where this object's members start in `members_`
        std::string_view key;   // the key of the member being written
    };
    using PathStep = std::variant<std::string_view, size_t>;

    // A comma before every element or member but the first.
    void beginValue() {
        if (!levels_.empty() && !levels_.back().isObject && levels_.back().count++ > 0) {
            put(',');
        }
    }
    // Closes the text of the last member of an object, if it has one.
    void closeMember();
    // Notes the path of a non-finite number: the open levels', then those of `within` (a value written
    // without levels of its own).
    void failNonFinite(std::initializer_list<PathStep> within = {});
    // What is found of the digits of the floats among `numbers`, all at once, one for each in order;
    // none where the processor finds them one by one.
    const PreparedNumber* prepareFloats(std::span<const Number> numbers);
    // Keeps the keys of objects of numbers, when they are plain, in byte order and short enough.
    bool keepNumberKeys(std::span<const std::string_view> keys);
    // Room for `count` more characters after the text; where they go.
    char* room(size_t count) { return text_.size() - size_ >= count ? text_.data() + size_ : grow(count); }
    char* grow(size_t count);
    void put(char c) {
        *room(1) = c;
        ++size_;
    }
    void put(std::string_view text);
    // Text as a JSON string, or a note that it is not UTF-8.
    void quoted(std::string_view text);

    // The text is the first `size_` characters; the rest is room to write into.
    std::string text_;
    size_t size_ = 0;
    std::vector<Level> levels_;
    std::vector<Member> members_;
    std::string scratch_;
    // The keys of the objects of numbers being written, each with its text ("key":) and room beyond
    // it, to copy in one go.
    struct NumberKey {
        static constexpr size_t room = 16;
        std::array<char, room> text{};
        size_t length = 0;
    };
    std::vector<NumberKey> numberKeys_;
    // The floats of the objects of numbers being written, and what was found of their digits: kept for
    // the next such array.
    std::vector<float> floats_;
    std::vector<PreparedNumber> prepared_;
    // The path of the first non-finite number in key order, as steps.
    std::optional<std::vector<PathStep>> nonFinite_;
    bool notUTF8_ = false;
};

} // namespace orvi::json
