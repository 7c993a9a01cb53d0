#include "OrviCore/Wire/ProtoFieldDescriptor.h"
#include "OrviCore/Wire/ProtoWriter.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace orvi;

namespace {

struct Empty {
    ProtoWriter encodeFields(ProtoWriter writer) const { return writer; }
};

struct Blob {
    size_t size = 0;
    ProtoWriter encodeFields(ProtoWriter writer) const {
        writer.writeBytes(1, std::vector<uint8_t>(size, 0xAB));
        return writer;
    }
};

// A message whose fields are what `write` writes.
struct Written {
    std::function<void(ProtoWriter&)> write;
    ProtoWriter encodeFields(ProtoWriter writer) const {
        write(writer);
        return writer;
    }
};

std::vector<uint8_t> bytesOf(std::function<void(ProtoWriter&)> write) {
    return ProtoWriter::serialized(Written{std::move(write)});
}

std::string written(std::function<void(ProtoWriter&)> write) {
    return toHex(bytesOf(std::move(write)));
}

} // namespace

TEST(ProtoWriter, WritesTagsAndValues) {
    const std::vector<std::pair<std::function<void(ProtoWriter&)>, std::string>> cases{
        {[](ProtoWriter& w) { w.writeUInt32(1, 150); }, "08 96 01"},
        {[](ProtoWriter& w) { w.writeString(2, "abc"); }, "12 03 61 62 63"},
        {[](ProtoWriter& w) { w.writeFixed32(5, 1); }, "2D 01 00 00 00"},
        {[](ProtoWriter& w) { w.writeBool(3, true); }, "18 01"},
        {[](ProtoWriter& w) { w.writeBool(3, false); }, "18 00"},
        {[](ProtoWriter& w) { w.writeUInt32(1, 0); }, "08 00"},
        {[](ProtoWriter& w) { w.writeUInt64(1, std::numeric_limits<uint64_t>::max()); },
         "08 FF FF FF FF FF FF FF FF FF 01"},
        {[](ProtoWriter& w) { w.writeFloat(2, 1.5f); }, "15 00 00 C0 3F"},
        {[](ProtoWriter& w) { w.writeBytes(4, hex("00 FF")); }, "22 02 00 FF"},
        {[](ProtoWriter& w) { w.writeString(4, ""); }, "22 00"},
        {[](ProtoWriter& w) { w.writeFixed32(536870911, 0); }, "FD FF FF FF 0F 00 00 00 00"},
        {[](ProtoWriter& w) { w.writeMessage(7, Empty{}); }, "3A 00"},
    };
    for (const auto& [write, expected] : cases) {
        EXPECT_EQ(written(write), expected);
    }
}

TEST(ProtoWriter, IfSetTwinsLeaveDefaultsOut) {
    EXPECT_EQ(written([](ProtoWriter& w) {
                  w.writeUInt32IfSet(1, 0);
                  w.writeUInt64IfSet(2, 0);
                  w.writeBoolIfSet(3, false);
                  w.writeFixed32IfSet(4, 0);
                  w.writeFloatIfSet(5, +0.0f);
                  w.writeStringIfSet(6, "");
                  w.writeBytesIfSet(7, {});
              }),
              "");
    EXPECT_EQ(written([](ProtoWriter& w) {
                  w.writeUInt32IfSet(1, 1);
                  w.writeUInt64IfSet(2, 2);
                  w.writeBoolIfSet(3, true);
                  w.writeFixed32IfSet(4, 4);
                  w.writeStringIfSet(6, "x");
                  w.writeBytesIfSet(7, hex("09"));
              }),
              "08 01 10 02 18 01 25 04 00 00 00 32 01 78 3A 01 09");
}

TEST(ProtoWriter, FloatIfSetTestsTheBitPattern) {
    EXPECT_EQ(written([](ProtoWriter& w) { w.writeFloatIfSet(6, -0.0f); }), "35 00 00 00 80");
    EXPECT_EQ(written([](ProtoWriter& w) { w.writeFloatIfSet(6, std::numeric_limits<float>::quiet_NaN()); }),
              "35 00 00 C0 7F");
}

TEST(ProtoWriter, NestedMessagesAreWrittenBehindTheirLength) {
    const auto data = bytesOf([](ProtoWriter& w) {
        w.writeMessage(1, Blob{200});
        w.writeMessage(2, Blob{1});
        w.writeMessage(3, Written{[](ProtoWriter& inner) { inner.writeMessage(4, Blob{130}); }});
    });
    ASSERT_EQ(data.size(), (1u + 2u + 3u + 200u) + 5u + (1u + 2u + 1u + 2u + 3u + 130u));
    EXPECT_EQ(toHex({data.begin(), data.begin() + 6}), "0A CB 01 0A C8 01");
    EXPECT_EQ(toHex({data.begin() + 206, data.begin() + 211}), "12 03 0A 01 AB");
    // A nested message's length counts the lengths nested in it.
    EXPECT_EQ(toHex({data.begin() + 211, data.begin() + 220}), "1A 88 01 22 85 01 0A 82 01");
}

TEST(ProtoWriter, SerializingInsideAnEncodingKeepsBothApart) {
    const auto data = bytesOf([](ProtoWriter& w) {
        w.writeMessage(1, Blob{2});
        w.writeBytes(
            2, ProtoWriter::serialized(Written{[](ProtoWriter& inner) { inner.writeMessage(3, Blob{1}); }}));
        w.writeMessage(4, Blob{1});
    });
    EXPECT_EQ(toHex(data), "0A 04 0A 02 AB AB 12 05 1A 03 0A 01 AB 22 03 0A 01 AB");
    // The plan kept between messages starts every message afresh.
    EXPECT_EQ(written([](ProtoWriter& w) { w.writeMessage(5, Blob{1}); }), "2A 03 0A 01 AB");
}

TEST(ProtoFieldDescriptor, DescriptionAndLabels) {
    using Label = ProtoFieldDescriptor::Label;
    EXPECT_EQ((ProtoFieldDescriptor{"points", 7, "Point", Label::repeated}).description(),
              "repeated Point points = 7");
    EXPECT_EQ((ProtoFieldDescriptor{"pressure", 3, "float", Label::optional}).description(),
              "optional float pressure = 3");
    for (const auto label : {Label::singular, Label::optional, Label::repeated, Label::oneof}) {
        EXPECT_EQ(protoFieldLabel(rawValue(label)), label);
    }
    EXPECT_EQ(protoFieldLabel("Repeated"), std::nullopt);
    EXPECT_EQ(protoFieldLabel("required"), std::nullopt);
}
