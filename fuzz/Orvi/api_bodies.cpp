// Answers from the server: every body's reader takes the bytes and refuses them or reads a body,
// and a body it reads writes back to bytes that read to the same body.
#include "Orvi/API/Bodies/ResponseBodies.h"
#include "fuzz/support/FuzzCheck.h"

#include <string_view>

using namespace orvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) {
        return 0;
    }
    api::ResponseBodies::forEach([&document]<class T>() {
        const auto body = api::decode<T>(json::Reader(*document));
        if (body) {
            // Parsed text is UTF-8, so what was read always writes.
            const auto written = api::encode(*body);
            FUZZ_CHECK(written && api::decode<T>(*written) == body);
        }
    });
    return 0;
}
