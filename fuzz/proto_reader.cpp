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
    while (true) {
        const auto tag = reader.nextTag();
        if (!tag || !*tag) {
            return;
        }
        bool read = false;
        switch ((*tag)->wireType) {
        case ProtoWireType::varint:
            read = reader.readUInt32s(**tag, values).has_value();
            break;
        case ProtoWireType::fixed32:
            read = reader.readFloat(**tag).has_value();
            break;
        case ProtoWireType::lengthDelimited:
            // Alternate the readers of length-delimited values by field number.
            switch ((*tag)->field % 3) {
            case 0:
                read = reader.readString(**tag).has_value();
                break;
            case 1:
                read = reader.readFixed32s(**tag, values).has_value();
                break;
            default:
                read = reader.readUInt32s(**tag, values).has_value();
                break;
            }
            break;
        case ProtoWireType::fixed64:
            read = reader.skip(**tag).has_value();
            break;
        }
        FUZZ_CHECK(reader.index <= reader.end);
        if (!read) {
            return;
        }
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
