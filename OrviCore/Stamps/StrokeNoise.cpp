#include "OrviCore/Stamps/StrokeNoise.h"

namespace orvi {

uint32_t StrokeNoise::seed(std::string_view text) {
    uint32_t hash = 0x811C9DC5u;
    for (char c : text) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash == 0 ? 0x9E3779B9u : hash;
}

float StrokeNoise::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * 0x1p-24f * 2 - 1;
}

} // namespace orvi
