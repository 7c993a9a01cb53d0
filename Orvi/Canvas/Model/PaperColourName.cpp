#include "Orvi/Canvas/Model/PaperColourName.h"

#include <array>
#include <utility>

namespace orvi {

std::string_view paperColourNameKey(uint32_t argb) {
    static constexpr std::array<std::pair<uint32_t, std::string_view>, 6> names{{
        {0xFF1B1B1F, "paper_dark"},
        {0xFFDCE7FA, "paper_blue"},
        {0xFFDDF1E4, "paper_green"},
        {0xFFF6DCEB, "paper_pink"},
        {0xFFFFF4C2, "paper_yellow"},
        {0xFFFFFFFF, "paper_white"},
    }};
    for (const auto& [colour, key] : names) {
        if (colour == argb) {
            return key;
        }
    }
    return "paper_custom";
}

} // namespace orvi
