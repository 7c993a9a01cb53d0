#include "Orvi/Media/HexDigest.h"

#include "OrviCore/Support/Sha256.h"

namespace orvi {

std::string sha256Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    const auto digest =
        Sha256::digest(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    std::string text;
    text.reserve(digest.size() * 2);
    for (const uint8_t byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xF]);
    }
    return text;
}

} // namespace orvi
