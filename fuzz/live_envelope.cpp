// Any bytes as a live envelope: decoding never crashes, and what decodes re-encodes to bytes that
// decode and re-encode identically (compared as bytes: a NaN coordinate never equals itself).
#include "OrviCore/Wire/LivePayload.h"
#include "fuzz/support/FuzzCheck.h"

using namespace orvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto envelope = LivePayload::decode(std::span<const uint8_t>(data, size));
    if (envelope) {
        const auto encoded = LivePayload::encode(*envelope);
        const auto again = LivePayload::decode(encoded);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(LivePayload::encode(*again) == encoded);
    }
    return 0;
}
