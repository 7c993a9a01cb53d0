#include "OrviLive/LiveRuntime.h"

#include <cstdio>

namespace orvi {

std::string LiveRuntime::randomUuid() {
    uint64_t high = randomWord();
    uint64_t low = randomWord();
    high = (high & ~0xF000ULL) | 0x4000ULL;         // version 4
    low = (low & ~(0x3ULL << 62)) | (0x2ULL << 62); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(high >> 32),
                  static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

Task<bool> jobCancelled() {
    const auto job = co_await currentJob();
    co_return job->isCancelled();
}

} // namespace orvi
