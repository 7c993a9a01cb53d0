#include "OrviCore/Support/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace orvi {

namespace {
__extension__ using Wide = unsigned __int128;
} // namespace

void SecureRandom::fill(std::span<std::byte> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Never fall back to a weaker source for keys.
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        done += static_cast<size_t>(got);
    }
}

uint64_t SecureRandom::word() {
    uint64_t value;
    fill(std::as_writable_bytes(std::span(&value, 1)));
    return value;
}

uint64_t uniformBelow(uint64_t bound, const RandomWords& words) {
    const uint64_t threshold = (0 - bound) % bound;
    while (true) {
        const Wide product = static_cast<Wide>(words()) * bound;
        if (static_cast<uint64_t>(product) >= threshold) {
            return static_cast<uint64_t>(product >> 64);
        }
    }
}

} // namespace orvi
