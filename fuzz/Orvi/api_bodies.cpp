// Answers from the server: every body's reader takes the bytes and refuses them or reads a body,
// and a body it reads writes back to bytes that read to the same body. Reading the bytes gives what
// reading the parsed document gives.
#include "Orvi/API/Bodies/ResponseBodies.h"
#include "fuzz/support/FuzzCheck.h"

#include <string_view>

using namespace orvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = json::parse(text);
    if (!document) {
        return 0;
    }
    api::ResponseBodies::forEach([&document, text]<class T>() {
        const auto body = api::decode<T>(json::Reader(*document));
        // The bytes, read through whichever parser takes them, give the same body or the same error.
        FUZZ_CHECK(api::decode<T>(text) == body);
        if (body) {
            // Parsed text is UTF-8, so what was read always writes.
            const auto written = api::encode(*body);
            FUZZ_CHECK(written && api::decode<T>(*written) == body);
        }
    });
    return 0;
}
