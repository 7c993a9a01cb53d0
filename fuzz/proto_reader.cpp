// The reader over arbitrary bytes: every primitive by the wire type of each tag, then a whole
// revision delta, whose re-encoding must read back to the same bytes.
#include "OrviCore/Wire/ProtoMessage.h"
#include "OrviCore/Wire/RevisionDelta.h"
#include "fuzz/support/FuzzCheck.h"

using namespace orvi;

namespace {

void readEveryField(std::span<const uint8_t> bytes) {
    ProtoReader reader(bytes);
    std::vector<uint32_t> values;
    float real = 0;
    std::string text;
    // The loop ends at the end of the input or at the first failure.
    while (const auto tag = reader.nextTag()) {
        switch (tag->wireType) {
        case ProtoWireType::varint:
            reader.readUInt32s(*tag, values);
            break;
        case ProtoWireType::fixed32:
            reader.readFloat(*tag, real);
            break;
        case ProtoWireType::lengthDelimited:
            // Alternate the readers of length-delimited values by field number.
            switch (tag->field % 3) {
            case 0:
                reader.readString(*tag, text);
                break;
            case 1:
                reader.readFixed32s(*tag, values);
                break;
            default:
                reader.readUInt32s(*tag, values);
                break;
            }
            break;
        case ProtoWireType::fixed64:
            reader.skip(*tag);
            break;
        }
        FUZZ_CHECK(reader.index <= reader.end);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    readEveryField(bytes);
    const auto delta = fromSerializedBytes<RevisionWire::RevisionDelta>(bytes);
    if (delta) {
        const auto encoded = serializedData(*delta);
        const auto again = fromSerializedBytes<RevisionWire::RevisionDelta>(encoded);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(serializedData(*again) == encoded);
    }
    return 0;
}
