#include "OrviCore/Canvas/TextWriting.h"

#include <algorithm>
#include <cmath>

namespace orvi {

TextWriting TextWriting::reopening(const Sticker& sticker) {
    TextWriting writing;
    writing.stickerID = sticker.stickerID;
    if (const auto& stored = sticker.text) {
        writing.text = stored->text;
        writing.font = stored->font;
        writing.textARGB = stored->textARGB;
        if (stored->backgroundARGB) {
            writing.backgroundARGB = *stored->backgroundARGB | 0xFF000000u;
            writing.boxOpacity = static_cast<float>(*stored->backgroundARGB >> 24) / 255;
        }
    }
    return writing;
}

WrittenText TextWriting::written() const {
    std::optional<uint32_t> background;
    if (backgroundARGB) {
        const float alpha = std::floor(boxOpacity * 255 + 0.5f);
        const uint32_t byte = alpha > 0 ? static_cast<uint32_t>(std::min(alpha, 255.0f)) : 0;
        background = byte << 24 | (*backgroundARGB & 0xFFFFFFu);
    }
    return WrittenText(text, font, textARGB, background);
}

} // namespace orvi
