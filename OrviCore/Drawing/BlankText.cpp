#include "OrviCore/Drawing/BlankText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace orvi {

bool isBlankText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t start = 0; start < text.size();) {
        // One code point at a time through a window of at most four bytes, so any length is safe.
        const auto window = static_cast<int32_t>(std::min<size_t>(text.size() - start, U8_MAX_LENGTH));
        int32_t offset = 0;
        UChar32 c = 0;
        U8_NEXT(bytes + start, offset, window, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
            return false;
        }
        start += static_cast<size_t>(offset);
    }
    return true;
}

} // namespace orvi
