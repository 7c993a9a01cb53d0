#include "OrviCore/Drawing/PaperGrain.h"

namespace orvi::PaperGrain {

float value(int64_t column, int64_t row) {
    uint32_t h = (static_cast<uint32_t>(column) * 0x8DA6B343u) ^ (static_cast<uint32_t>(row) * 0xD8163841u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return static_cast<float>((h >> 8) ^ (h >> 24)) * 0x1p-24f;
}

} // namespace orvi::PaperGrain
