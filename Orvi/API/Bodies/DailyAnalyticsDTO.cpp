#include "Orvi/API/Bodies/DailyAnalyticsDTO.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace orvi::api {

namespace {

constexpr size_t maxVersionLength = 32;

bool isKeptInVersion(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '+' || c == '-';
}

} // namespace

std::string DailyAnalyticsDTO::preparedVersion(std::optional<std::string_view> version) {
    const std::string_view text = version.value_or("");
    std::string prepared;
    // Plain ASCII without a CR LF pair is one character per byte, so it needs no break iterator.
    const bool ascii = std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && text.find("\r\n") == std::string_view::npos) {
        for (const char c : text.substr(0, maxVersionLength)) {
            prepared.push_back(isKeptInVersion(c) ? c : '_');
        }
        return prepared.empty() ? "unknown" : prepared;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utf8(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> characters(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), &ubrk_close);
    ubrk_setUText(characters.get(), utf8.get(), &status);
    if (U_FAILURE(status)) {
        return "unknown";
    }
    // A character is what a reader sees as one, so an accented letter becomes one underscore.
    for (int32_t start = ubrk_first(characters.get()), end = ubrk_next(characters.get());
         end != UBRK_DONE && prepared.size() < maxVersionLength;
         start = end, end = ubrk_next(characters.get())) {
        const bool single = end - start == 1;
        prepared.push_back(single && isKeptInVersion(text[static_cast<size_t>(start)])
                               ? text[static_cast<size_t>(start)]
                               : '_');
    }
    return prepared.empty() ? "unknown" : prepared;
}

} // namespace orvi::api
