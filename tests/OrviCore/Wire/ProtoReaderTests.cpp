#include "OrviCore/Wire/ProtoMessage.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <gtest/gtest.h>

#include <functional>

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
    ProtoWriter encodeFields(ProtoWriter writer) const {
        writer.writeUInt32IfSet(1, value);
        return writer;
    }
    void decodeFields(ProtoReader& reader) {
        reader.readFields([&](ProtoTag tag) {
            if (tag.field == 1) {
                return reader.readUInt32(tag, value);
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
    ProtoWriter encodeFields(ProtoWriter writer) const {
        writer.writeUInt32IfSet(1, number);
        if (leaf) {
            writer.writeMessage(2, *leaf);
        }
        for (const uint32_t n : numbers) {
            writer.writeUInt32(3, n);
        }
        return writer;
    }
    void decodeFields(ProtoReader& reader) {
        reader.readFields([&](ProtoTag tag) {
            switch (tag.field) {
            case 1:
                return reader.readUInt32(tag, number);
            case 2:
                return reader.readMessage(tag, leaf.emplace());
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

// The value a read stored, or the reader's first failure.
template <class Value> ProtoResult<Value> outcome(const ProtoReader& reader, Value value) {
    if (reader.failure()) {
        return std::unexpected(*reader.failure());
    }
    return value;
}

// Reads one field of the given tag from `bytes` with the reader's `read`.
template <class Value>
ProtoResult<Value> readOne(std::string_view bytes, ProtoTag tag,
                           void (ProtoReader::*read)(ProtoTag, Value&)) {
    const auto input = hex(bytes);
    ProtoReader reader(input);
    Value value{};
    (reader.*read)(tag, value);
    return outcome(reader, value);
}

ProtoResult<uint64_t> varintOf(std::string_view bytes) {
    return readOne(bytes, varintTag(1), &ProtoReader::readUInt64<uint64_t>);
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
        const auto tag = reader.nextTag();
        return outcome(reader, tag);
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
    uint32_t number = 0;
    bool flag = false;
    uint32_t fixed = 0;
    float real = 0;
    reader.readUInt32(varintTag(1), number);
    reader.readBool(varintTag(1), flag);
    reader.readFixed32({1, ProtoWireType::fixed32}, fixed);
    reader.readFloat({1, ProtoWireType::fixed32}, real);
    EXPECT_EQ(number, 5u); // 2^32 + 5 keeps its low 32 bits
    EXPECT_TRUE(flag);
    EXPECT_EQ(fixed, 1u);
    EXPECT_EQ(real, 1.5f);
    EXPECT_EQ(reader.failure(), std::nullopt);
    EXPECT_TRUE(reader.isAtEnd());
    reader.readFixed32({1, ProtoWireType::fixed32}, fixed);
    EXPECT_EQ(reader.failure(), ProtoError::truncated());
}

TEST(ProtoReader, WrongWireTypeFailsBeforeConsuming) {
    const auto input = hex("96 01");
    uint32_t number = 0;
    std::string text;
    Leaf leaf;
    std::vector<uint32_t> values;
    const std::vector<std::pair<uint32_t, std::function<void(ProtoReader&)>>> reads{
        {7,
         [&](ProtoReader& reader) {
             reader.readFixed32({7, ProtoWireType::varint}, number);
         }},
        {8,
         [&](ProtoReader& reader) {
             reader.readString({8, ProtoWireType::fixed32}, text);
         }},
        {9,
         [&](ProtoReader& reader) {
             reader.readUInt32({9, ProtoWireType::lengthDelimited}, number);
         }},
        {2,
         [&](ProtoReader& reader) {
             reader.readMessage({2, ProtoWireType::varint}, leaf);
         }},
        {3,
         [&](ProtoReader& reader) {
             reader.readUInt32s({3, ProtoWireType::fixed32}, values);
         }},
        {4,
         [&](ProtoReader& reader) {
             reader.readFixed32s({4, ProtoWireType::varint}, values);
         }},
    };
    for (const auto& [field, read] : reads) {
        ProtoReader reader(input);
        read(reader);
        EXPECT_EQ(reader.failure(), ProtoError::wrongWireType(field));
        EXPECT_EQ(reader.index, 0);
        // After a failure nothing more is read, and the first failure stays.
        reader.readUInt32(varintTag(1), number);
        EXPECT_EQ(reader.failure(), ProtoError::wrongWireType(field));
        EXPECT_EQ(reader.index, 0);
    }
    EXPECT_EQ(number, 0u);
    EXPECT_TRUE(values.empty());
}

TEST(ProtoReader, LengthDelimitedBounds) {
    const auto field = [](std::string_view bytes) {
        return readOne(bytes, {1, ProtoWireType::lengthDelimited}, &ProtoReader::readBytes);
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
        return readOne(bytes, {1, ProtoWireType::lengthDelimited}, &ProtoReader::readString).value();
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
        while (const auto tag = reader.nextTag()) {
            reader.readFixed32s(*tag, values);
        }
        return outcome(reader, values);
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
