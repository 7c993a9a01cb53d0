#include "OrviDevServer/Endpoints/Names.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace orvi::devserver {

bool isName(std::string_view name, size_t longest) {
    size_t units = 0;
    bool visible = false;
    for (int32_t at = 0; at < static_cast<int32_t>(name.size());) {
        UChar32 scalar = 0;
        U8_NEXT(name.data(), at, static_cast<int32_t>(name.size()), scalar);
        // C0 and C1 controls could drive a terminal or a log reader; broken UTF-8 reads as < 0.
        if (scalar < 0 || u_charType(scalar) == U_CONTROL_CHAR) {
            return false;
        }
        units += static_cast<size_t>(U16_LENGTH(scalar));
        visible = visible || !(u_isUWhiteSpace(scalar) ||
                               u_hasBinaryProperty(scalar, UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
    }
    return visible && units <= longest;
}

} // namespace orvi::devserver
