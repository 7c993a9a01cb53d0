#include "OrviCore/Wire/ProtoMessage.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {

constexpr ProtoTag varintTag(uint32_t field) {
    return {field, ProtoWireType::varint};
}

// A small message: field 1 a number, field 2 a nested Leaf, field 3 repeated numbers.
struct Leaf {
    uint32_t value = 0;
    friend bool operator==(const Leaf&, const Leaf&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields() {
        static const std::vector<ProtoFieldDescriptor> fields{
            {"value", 1, "uint32", ProtoFieldDescriptor::Label::singular}};
        return fields;
    }
    void encodeFields(ProtoWriter& writer) const { writer.writeUInt32IfSet(1, value); }
    ProtoResult<void> decodeFields(ProtoReader& reader) {
        return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
            if (tag.field == 1) {
                return store(value, reader.readUInt32(tag));
            }
            return reader.skip(tag);
        });
    }
};

struct Tree {
    uint32_t number = 0;
    std::optional<Leaf> leaf;
    std::vector<uint32_t> numbers;
    friend bool operator==(const Tree&, const Tree&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields() {
        static const std::vector<ProtoFieldDescriptor> fields{};
        return fields;
    }
    void encodeFields(ProtoWriter& writer) const {
        writer.writeUInt32IfSet(1, number);
        if (leaf) {
            writer.writeMessage(2, *leaf);
        }
        for (const uint32_t n : numbers) {
            writer.writeUInt32(3, n);
        }
    }
    ProtoResult<void> decodeFields(ProtoReader& reader) {
        return reader.readFields([&](ProtoTag tag) -> ProtoResult<void> {
            switch (tag.field) {
            case 1:
                return store(number, reader.readUInt32(tag));
            case 2:
                return store(leaf, reader.readMessage<Leaf>(tag));
            case 3:
                return reader.readUInt32s(tag, numbers);
            default:
                return reader.skip(tag);
            }
        });
    }
};

ProtoResult<Tree> tree(std::string_view bytes) {
    return fromSerializedBytes<Tree>(hex(bytes));
}

ProtoResult<uint64_t> varintOf(std::string_view bytes) {
    const auto input = hex(bytes);
    ProtoReader reader(input);
    return reader.readUInt64(varintTag(1));
}

} // namespace

TEST(ProtoReader, Varints) {
    EXPECT_EQ(varintOf("80 00"), 0u);
    EXPECT_EQ(varintOf("96 01"), 150u);
    EXPECT_EQ(varintOf("80 80 80 80 80 80 80 80 80 01"), 1ULL << 63);
    EXPECT_EQ(varintOf("FF FF FF FF FF FF FF FF FF 01"), UINT64_MAX);
    EXPECT_EQ(varintOf("80 80 80 80 80 80 80 80 80 02"), std::unexpected(ProtoError::malformedVarint()));
    EXPECT_EQ(varintOf("80 80 80 80 80 80 80 80 80 80 00"), std::unexpected(ProtoError::malformedVarint()));
    EXPECT_EQ(varintOf("96"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(varintOf(""), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(varintOf("80 80 80 80 80 80 80 80 80"), std::unexpected(ProtoError::truncated()));
}

TEST(ProtoReader, Tags) {
    const auto firstTag = [](std::string_view bytes) {
        const auto input = hex(bytes);
        ProtoReader reader(input);
        return reader.nextTag();
    };
    using Tag = ProtoResult<std::optional<ProtoTag>>;
    EXPECT_EQ(firstTag(""), Tag(std::nullopt));
    EXPECT_EQ(firstTag("00"), std::unexpected(ProtoError::invalidFieldNumber()));
    EXPECT_EQ(firstTag("03"), std::unexpected(ProtoError::unsupportedWireType(3)));
    EXPECT_EQ(firstTag("0C"), std::unexpected(ProtoError::unsupportedWireType(4)));
    EXPECT_EQ(firstTag("0E"), std::unexpected(ProtoError::unsupportedWireType(6)));
    EXPECT_EQ(firstTag("0F"), std::unexpected(ProtoError::unsupportedWireType(7)));
    // 4294967296: field number 2^29 with wire type 0 does not fit the 32-bit tag.
    EXPECT_EQ(firstTag("80 80 80 80 10"), std::unexpected(ProtoError::invalidFieldNumber()));
    EXPECT_EQ(firstTag("83 80 80 80 10"), std::unexpected(ProtoError::unsupportedWireType(3)));
    EXPECT_EQ(firstTag("FD FF FF FF 0F"), Tag(ProtoTag{536870911, ProtoWireType::fixed32}));
    EXPECT_EQ(firstTag("09"), Tag(ProtoTag{1, ProtoWireType::fixed64}));
    EXPECT_EQ(firstTag("96"), std::unexpected(ProtoError::truncated()));
}

TEST(ProtoReader, ScalarValues) {
    const auto input = hex("85 80 80 80 10  02  01 00 00 00  00 00 C0 3F");
    ProtoReader reader(input);
    EXPECT_EQ(reader.readUInt32(varintTag(1)), 5u); // 2^32 + 5 keeps its low 32 bits
    EXPECT_EQ(reader.readBool(varintTag(1)), true);
    EXPECT_EQ(reader.readFixed32({1, ProtoWireType::fixed32}), 1u);
    EXPECT_EQ(reader.readFloat({1, ProtoWireType::fixed32}), 1.5f);
    EXPECT_TRUE(reader.isAtEnd());
    EXPECT_EQ(reader.readFixed32({1, ProtoWireType::fixed32}), std::unexpected(ProtoError::truncated()));
}

TEST(ProtoReader, WrongWireTypeFailsBeforeConsuming) {
    const auto input = hex("96 01");
    ProtoReader reader(input);
    EXPECT_EQ(reader.readFixed32({7, ProtoWireType::varint}), std::unexpected(ProtoError::wrongWireType(7)));
    EXPECT_EQ(reader.readString({8, ProtoWireType::fixed32}), std::unexpected(ProtoError::wrongWireType(8)));
    EXPECT_EQ(reader.readUInt32({9, ProtoWireType::lengthDelimited}),
              std::unexpected(ProtoError::wrongWireType(9)));
    EXPECT_EQ(reader.readMessage<Leaf>({2, ProtoWireType::varint}),
              std::unexpected(ProtoError::wrongWireType(2)));
    std::vector<uint32_t> values;
    EXPECT_EQ(reader.readUInt32s({3, ProtoWireType::fixed32}, values),
              std::unexpected(ProtoError::wrongWireType(3)));
    EXPECT_EQ(reader.readFixed32s({4, ProtoWireType::varint}, values),
              std::unexpected(ProtoError::wrongWireType(4)));
    EXPECT_EQ(reader.index, 0);
    EXPECT_EQ(reader.readUInt32(varintTag(1)), 150u);
}

TEST(ProtoReader, LengthDelimitedBounds) {
    const auto field = [](std::string_view bytes) {
        const auto input = hex(bytes);
        ProtoReader reader(input);
        return reader.readBytes({1, ProtoWireType::lengthDelimited});
    };
    EXPECT_EQ(field("02 AA BB"), hex("AA BB"));
    EXPECT_EQ(field("00"), std::vector<uint8_t>{});
    EXPECT_EQ(field("03 AA BB"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(field("FF FF FF FF FF FF FF FF FF 01"), std::unexpected(ProtoError::truncated()));
    // Inside a nested message the nested length is the limit, not the whole input.
    EXPECT_EQ(tree("12 02 08 96 01"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(tree("12 03 08 96 01"), (Tree{0, Leaf{150}, {}}));
}

TEST(ProtoReader, Strings) {
    const auto string = [](std::string_view bytes) {
        const auto input = hex(bytes);
        ProtoReader reader(input);
        return reader.readString({1, ProtoWireType::lengthDelimited}).value();
    };
    EXPECT_EQ(string("03 61 62 63"), "abc");
    EXPECT_EQ(string("05 61 E2 82 AC 62"), "a\u20ACb");
    EXPECT_EQ(string("04 F0 9F 98 80"), "\U0001F600");
    // Each maximal invalid subpart becomes one U+FFFD.
    EXPECT_EQ(string("01 FF"), "\uFFFD");
    EXPECT_EQ(string("03 61 E2 82"), "a\uFFFD");
    EXPECT_EQ(string("02 C0 AF"), "\uFFFD\uFFFD");
    EXPECT_EQ(string("03 ED A0 80"), "\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(string("04 F4 90 80 80"), "\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(string("0B 61 62 63 64 65 66 67 68 69 6A FF"), "abcdefghij\uFFFD");
    EXPECT_EQ(string("04 F0 9F 98 61"), "\uFFFDa");
}

TEST(ProtoReader, PackedAndUnpackedRuns) {
    EXPECT_EQ(tree("1A 03 01 96 01  18 07  1A 00"), (Tree{0, {}, {1, 150, 7}}));
    // The last varint of a run may not run past the run's end, whatever follows.
    EXPECT_EQ(tree("1A 02 01 96 01 08 01"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(tree("1A 0A 80 80 80 80 80 80 80 80 80 02"), std::unexpected(ProtoError::malformedVarint()));

    const auto fixedRun = [](std::string_view bytes) -> ProtoResult<std::vector<uint32_t>> {
        const auto input = hex(bytes);
        ProtoReader reader(input);
        std::vector<uint32_t> values;
        while (!reader.isAtEnd()) {
            const auto tag = reader.nextTag();
            if (auto read = reader.readFixed32s(**tag, values); !read) {
                return std::unexpected(read.error());
            }
        }
        return values;
    };
    EXPECT_EQ(fixedRun("4A 08 00 00 00 00 00 FF 00 FF  4D 02 00 00 00  4A 00"),
              (std::vector<uint32_t>{0, 0xFF00FF00, 2}));
    EXPECT_EQ(fixedRun("4A 06 01 00 00 00 02 00"), std::unexpected(ProtoError::truncated()));
}

TEST(ProtoReader, SkipsUnknownFieldsOfEveryWireType) {
    EXPECT_EQ(tree("28 96 01  31 01 02 03 04 05 06 07 08  3A 02 AA BB  45 01 02 03 04  08 09"),
              (Tree{9, {}, {}}));
    EXPECT_EQ(tree("31 01 02 03 04 05 06 07"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(tree("45 01 02 03"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(tree("3A 05 AA"), std::unexpected(ProtoError::truncated()));
}

TEST(ProtoReader, MessagesDecodeWhole) {
    EXPECT_EQ(tree(""), Tree{});
    EXPECT_EQ(tree("12 00"), (Tree{0, Leaf{}, {}}));
    // A repeated embedded message replaces the earlier one, it does not merge.
    EXPECT_EQ(tree("12 02 08 05  08 01 08 02  12 02 10 07"), (Tree{2, Leaf{}, {}}));
    // The first failure at any depth ends the whole decoding, unchanged.
    EXPECT_EQ(tree("08 01 12 02 08 80"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(tree("12 01 0B"), std::unexpected(ProtoError::unsupportedWireType(3)));
    EXPECT_EQ(tree("12 01 15"), std::unexpected(ProtoError::truncated()));
    EXPECT_EQ(tree("12 01 0D"), std::unexpected(ProtoError::wrongWireType(1)));
    EXPECT_EQ(tree("0D 00 00 00 00"), std::unexpected(ProtoError::wrongWireType(1)));

    const Tree written{300, Leaf{7}, {0, 1, 4294967295u}};
    EXPECT_EQ(toHex(serializedData(written)), "08 AC 02 12 02 08 07 18 00 18 01 18 FF FF FF FF 0F");
    EXPECT_EQ(fromSerializedBytes<Tree>(serializedData(written)), written);
}
