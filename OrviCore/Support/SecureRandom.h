#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// The operating system's cryptographically secure random source.
namespace orvi {

// A source of uniformly random 64-bit words; tests pass a seeded one.
using RandomWords = std::function<uint64_t()>;

namespace SecureRandom {

void fill(std::span<std::byte> bytes);
uint64_t word();

} // namespace SecureRandom

// A uniform integer in 0 … bound − 1 (bound > 0) without modulo bias: the high half of word × bound,
// drawn again while the low half falls below (2^64 − bound) mod bound.
uint64_t uniformBelow(uint64_t bound, const RandomWords& words);

} // namespace orvi
