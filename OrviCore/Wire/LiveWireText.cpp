#include "OrviCore/Wire/LiveWireText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace orvi {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString decomposed(const icu::Normalizer2& nfd, std::string_view text, UErrorCode& status) {
    return nfd.normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size())), status);
}

} // namespace

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    // ASCII decomposes to itself, so differing ASCII texts are never equivalent.
    if (isAscii(a) && isAscii(b)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        return false;
    }
    const icu::UnicodeString left = decomposed(*nfd, a, status);
    const icu::UnicodeString right = decomposed(*nfd, b, status);
    return U_SUCCESS(status) && left == right;
}

} // namespace orvi
