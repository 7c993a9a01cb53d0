// Received revision bytes: decoding refuses or gives marks, and marks it gives encode into a delta
// that decodes again to as many marks.
#include "OrviCore/Wire/RevisionCodec.h"
#include "fuzz/support/FuzzCheck.h"

using namespace orvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto revision = RevisionCodec::decode(std::span<const uint8_t>(data, size));
    if (revision) {
        const auto again =
            RevisionCodec::decode(RevisionCodec::encode(revision->aspectRatio, revision->marks));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->marks.size() == revision->marks.size());
    }
    return 0;
}
