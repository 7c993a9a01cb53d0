#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "proto/live.pb.h"
#include "tests/OrviCore/Wire/LiveWireTesting.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <random>

namespace orvi::LiveWire {

namespace oracle = orvi_oracle::live;
namespace pb = google::protobuf;

namespace {

// Fills any message of the oracle schema with random values through its reflection, so every field
// of every live message is covered without a hand-written generator per message: defaults and
// extremes, negative zero and NaN, non-ASCII and combining text, present and absent optionals.
class OracleSamples {
  public:
    explicit OracleSamples(uint32_t seed) : random_(seed) {}

    oracle::Envelope envelope(int payloadCase) {
        oracle::Envelope envelope;
        fillFields(envelope);
        if (payloadCase >= 0) {
            const pb::OneofDescriptor* payload = envelope.GetDescriptor()->FindOneofByName("payload");
            fill(*envelope.GetReflection()->MutableMessage(&envelope, payload->field(payloadCase)));
        }
        return envelope;
    }

  private:
    std::mt19937 random_;

    uint32_t below(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random_); }
    bool chance() { return below(2) == 0; }

    template <class T, size_t N> T pick(const std::array<T, N>& choices) { return choices[below(N)]; }

    uint64_t number64() {
        return chance() ? pick(std::array<uint64_t, 6>{0, 1, 127, 128, 300, UINT64_MAX})
                        : std::uniform_int_distribution<uint64_t>()(random_) >> below(64);
    }
    uint32_t number32() { return static_cast<uint32_t>(number64()); }
    float real() {
        return chance() ? pick(std::array<float, 6>{0.0f, -0.0f, 0.5f, 1.0f, 1e-40f, std::nanf("")})
                        : std::bit_cast<float>(number32());
    }
    std::string text() {
        static constexpr std::array<std::string_view, 8> pieces{
            "", "a", "note-1", "\xC3\xA9", "e\xCC\x81", "\xF0\x9F\x8E\xA8", " ", "0123456789abcdef"};
        std::string built;
        for (uint32_t i = below(4); i > 0; --i) {
            built += pieces[below(pieces.size())];
        }
        return built;
    }
    std::string bytes() {
        std::string built(below(3) == 0 ? 0 : below(40), '\0');
        for (char& byte : built) {
            byte = static_cast<char>(below(256));
        }
        return built;
    }

    void fill(pb::Message& message) { fillFields(message); }

    // Every field outside the payload oneof; a repeated field gets a few elements, an optional one
    // is set or not.
    void fillFields(pb::Message& message) {
        const pb::Descriptor* descriptor = message.GetDescriptor();
        for (int index = 0; index < descriptor->field_count(); ++index) {
            const pb::FieldDescriptor* field = descriptor->field(index);
            if (field->real_containing_oneof() != nullptr) {
                continue;
            }
            if (field->is_repeated()) {
                for (uint32_t count = below(4); count > 0; --count) {
                    addValue(message, field);
                }
            } else if (!field->has_presence() || chance()) {
                setValue(message, field);
            }
        }
    }

    void setValue(pb::Message& message, const pb::FieldDescriptor* field) {
        const pb::Reflection* reflection = message.GetReflection();
        switch (field->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            return reflection->SetUInt32(&message, field, number32());
        case pb::FieldDescriptor::CPPTYPE_UINT64:
            return reflection->SetUInt64(&message, field, number64());
        case pb::FieldDescriptor::CPPTYPE_BOOL:
            return reflection->SetBool(&message, field, chance());
        case pb::FieldDescriptor::CPPTYPE_FLOAT:
            return reflection->SetFloat(&message, field, real());
        case pb::FieldDescriptor::CPPTYPE_ENUM:
            // Numbers beyond the named styles travel too.
            return reflection->SetEnumValue(&message, field, static_cast<int>(below(8)));
        case pb::FieldDescriptor::CPPTYPE_STRING:
            return reflection->SetString(&message, field,
                                         field->type() == pb::FieldDescriptor::TYPE_BYTES ? bytes() : text());
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            return fill(*reflection->MutableMessage(&message, field));
        default:
            FAIL() << "no generator for " << field->full_name();
        }
    }

    void addValue(pb::Message& message, const pb::FieldDescriptor* field) {
        const pb::Reflection* reflection = message.GetReflection();
        switch (field->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_UINT32:
            return reflection->AddUInt32(&message, field, number32());
        case pb::FieldDescriptor::CPPTYPE_STRING:
            return reflection->AddString(&message, field, text());
        case pb::FieldDescriptor::CPPTYPE_MESSAGE:
            return fill(*reflection->AddMessage(&message, field));
        default:
            FAIL() << "no generator for repeated " << field->full_name();
        }
    }
};

std::string oracleBytes(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> ourBytes(const std::string& bytes) {
    return {bytes.begin(), bytes.end()};
}

} // namespace

// The oracle schema is ours: same payload cases, same numbers, in the same order.
TEST(LiveWireOracle, SchemaMatchesOurs) {
    const pb::Descriptor* envelope = oracle::Envelope::descriptor();
    const pb::OneofDescriptor* payload = envelope->FindOneofByName("payload");
    ASSERT_EQ(payload->field_count(), static_cast<int>(payloadCases.size()));
    for (size_t index = 0; index < payloadCases.size(); ++index) {
        const pb::FieldDescriptor* field = payload->field(static_cast<int>(index));
        EXPECT_EQ(field->name(), payloadCases[index].name);
        EXPECT_EQ(field->number(), static_cast<int>(payloadCases[index].number));
        EXPECT_EQ(field->message_type()->name(), payloadCases[index].type);
    }
    for (const auto& [name, fields] : schemaMessages()) {
        SCOPED_TRACE(name);
        const pb::Descriptor* theirs =
            pb::DescriptorPool::generated_pool()->FindMessageTypeByName("orvi_oracle.live." + name);
        ASSERT_NE(theirs, nullptr);
        ASSERT_EQ(theirs->field_count(), static_cast<int>(fields.size()));
        for (const ProtoFieldDescriptor& field : fields) {
            const pb::FieldDescriptor* their = theirs->FindFieldByNumber(static_cast<int>(field.number));
            ASSERT_NE(their, nullptr) << field.name;
            EXPECT_EQ(their->name(), field.name);
            EXPECT_EQ(their->is_repeated(), field.label == ProtoFieldDescriptor::Label::repeated)
                << field.name;
        }
    }
}

// Google's protobuf library writes what we write and reads what we read, for every payload case.
TEST(LiveWireOracle, AgreesOnGeneratedEnvelopesOfEveryCase) {
    OracleSamples samples(20261215);
    for (int payloadCase = -1; payloadCase < static_cast<int>(payloadCases.size()); ++payloadCase) {
        for (int round = 0; round < 40; ++round) {
            const oracle::Envelope theirs = samples.envelope(payloadCase);
            const std::string theirBytes = theirs.SerializeAsString();

            const auto ours = fromSerializedBytes<Envelope>(ourBytes(theirBytes));
            ASSERT_TRUE(ours.has_value()) << ours.error().description();
            ASSERT_EQ(ours->payload.has_value(), payloadCase >= 0);
            if (payloadCase >= 0) {
                EXPECT_EQ(ours->payload->index(), static_cast<size_t>(payloadCase));
            }
            const std::vector<uint8_t> ourBytesAgain = serializedData(*ours);
            ASSERT_EQ(toHex(ourBytesAgain), toHex(ourBytes(theirBytes))) << theirs.DebugString();

            // And it reads and writes our bytes back unchanged (compared as bytes: NaN never equals).
            oracle::Envelope parsed;
            ASSERT_TRUE(parsed.ParseFromString(oracleBytes(ourBytesAgain)));
            EXPECT_EQ(ourBytes(parsed.SerializeAsString()), ourBytesAgain);
        }
    }
}

// Where the two deliberately differ, ours holds.
TEST(LiveWireOracle, DeliberateDifferences) {
    // A payload or nested message given twice replaces rather than merges.
    const auto twice = hex("52 02 08 04 52 02 08 05");
    oracle::Envelope merged;
    ASSERT_TRUE(merged.ParseFromString(oracleBytes(twice)));
    EXPECT_EQ(merged.hello().supported_protocol_versions_size(), 2);
    EXPECT_EQ(fromSerializedBytes<Envelope>(twice)->payloadAs<SessionHello>()->supportedProtocolVersions,
              std::vector<uint32_t>{5});

    // Invalid UTF-8 is repaired, not refused.
    const auto invalid = hex("12 01 FF");
    oracle::Envelope refused;
    EXPECT_FALSE(refused.ParseFromString(oracleBytes(invalid)));
    EXPECT_EQ(fromSerializedBytes<Envelope>(invalid)->sessionId, "\xEF\xBF\xBD");

    // A known field with another wire type fails instead of being kept as unknown.
    const auto wrongType = hex("0A 00");
    oracle::Envelope unknownKept;
    EXPECT_TRUE(unknownKept.ParseFromString(oracleBytes(wrongType)));
    EXPECT_EQ(fromSerializedBytes<Envelope>(wrongType), failure(ProtoError::wrongWireType(1)));

    // Groups fail.
    const auto group = hex("4B 4C");
    oracle::Envelope grouped;
    EXPECT_TRUE(grouped.ParseFromString(oracleBytes(group)));
    EXPECT_EQ(fromSerializedBytes<Envelope>(group), failure(ProtoError::unsupportedWireType(3)));

    // Unknown fields are dropped, not kept for re-encoding.
    const auto unknown = hex("08 05 48 01");
    oracle::Envelope kept;
    ASSERT_TRUE(kept.ParseFromString(oracleBytes(unknown)));
    EXPECT_EQ(ourBytes(kept.SerializeAsString()), unknown);
    EXPECT_EQ(encoded(*fromSerializedBytes<Envelope>(unknown)), "08 05");
}

} // namespace orvi::LiveWire
