#include "Orvi/DesignSystem/TextFont.h"

namespace orvi {

std::optional<TextFont> textFontFromNumber(int64_t number) {
    if (number < 1 || number > static_cast<int64_t>(allTextFonts.size())) {
        return std::nullopt;
    }
    return static_cast<TextFont>(number);
}

QString fileName(TextFont font) {
    static const std::array<const char*, 15> names = {
        "inter_regular.ttf",           "inter_extrabold.ttf",       "montserrat_regular.ttf",
        "playfair_display_medium.ttf", "courier_prime_regular.ttf", "dancing_script_semibold.ttf",
        "caveat_regular.ttf",          "patrick_hand_regular.ttf",  "fredoka_regular.ttf",
        "pacifico_regular.ttf",        "bebas_neue_regular.ttf",    "press_start_2p_regular.ttf",
        "amatic_sc_bold.ttf",          "bungee_regular.ttf",        "righteous_regular.ttf",
    };
    return names[static_cast<std::size_t>(font) - 1];
}

} // namespace orvi
