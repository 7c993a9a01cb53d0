// Any bytes: decoding never crashes, and a decoded draft writes and reads back, settling on the same
// bytes after one more round (the first round may still drop what the model refuses).
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "fuzz/support/FuzzCheck.h"

#include <string>
#include <string_view>

using namespace orvi;

namespace {

std::string roundTrip(const std::string& bytes) {
    const auto draft = DraftEnvelope::decode(bytes);
    FUZZ_CHECK(draft.has_value());
    const auto written = DraftEnvelope::encode(*draft);
    FUZZ_CHECK(written.has_value());
    return *written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto draft = DraftEnvelope::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (draft) {
        const auto written = DraftEnvelope::encode(*draft);
        FUZZ_CHECK(written.has_value());
        const std::string settled = roundTrip(roundTrip(*written));
        FUZZ_CHECK(roundTrip(settled) == settled);
    }
    return 0;
}
