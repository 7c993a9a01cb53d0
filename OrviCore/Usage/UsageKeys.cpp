#include "OrviCore/Usage/UsageKeys.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace orvi::UsageCounter {

namespace {

constexpr size_t keyPartLength = 24;

std::string keyed(std::string_view prefix, std::string_view name) {
    // Invalid UTF-8 reads as U+FFFD, which becomes "_" like any other non-ASCII character.
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size()));
    text.toLower(icu::Locale::getRoot());
    std::string part;
    for (int32_t index = 0; index < text.length() && part.size() < keyPartLength;
         index = text.moveIndex32(index, 1)) {
        const UChar32 scalar = text.char32At(index);
        const bool kept = (scalar >= 'a' && scalar <= 'z') || (scalar >= '0' && scalar <= '9');
        part.push_back(kept ? static_cast<char>(scalar) : '_');
    }
    return std::string(prefix) + (part.empty() ? "other" : part);
}

} // namespace

std::string tool(std::string_view name) {
    return keyed("tool.", name);
}

std::string brush(std::string_view name) {
    return keyed("brush.", name);
}

std::string font(std::string_view name) {
    return keyed("font.", name);
}

} // namespace orvi::UsageCounter
