#include "OrviCore/Live/FillAssembly.h"
#include "OrviCore/Live/FillCodec.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Support/Sha256.h"
#include "OrviCore/Wire/FillGeometryCompression.h"
#include "tests/OrviCore/Live/LiveTesting.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvi;
using LiveWire::FillBegin;
using LiveWire::FillChunk;

namespace {

// A fill of a painted rectangle in the middle of its grid: its contours are short.
Fill rectangleFill(int64_t width, int64_t height, std::string id = "f1") {
    std::vector<bool> cells(static_cast<size_t>(width * height));
    for (int64_t y = height / 4; y < height * 3 / 4; ++y) {
        for (int64_t x = width / 4; x < width * 3 / 4; ++x) {
            cells[static_cast<size_t>(x + y * width)] = true;
        }
    }
    return *Fill::make(std::move(id), "user-a", "device-a", width, height, 1, 0xFF336699,
                       Fill::packed(cells));
}

// A fill of seeded noise: its contours are longer than the mask.
Fill noiseFill(int64_t width, int64_t height) {
    std::mt19937 random(7);
    std::vector<bool> cells(static_cast<size_t>(width * height));
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i] = random() % 2 == 0;
    }
    return *Fill::make("f1", "user-a", "device-a", width, height, 2, 0xFF336699, Fill::packed(cells));
}

// A fill whose mask is set directly, for sizes and bits that no grid fill makes.
Fill rawFill(int64_t width, int64_t height, std::vector<uint8_t> mask) {
    Fill fill = rectangleFill(8, 8);
    fill.gridWidth = width;
    fill.gridHeight = height;
    fill.packedMask = std::move(mask);
    return fill;
}

const FillBegin& beginOf(const std::vector<FillCodec::Frame>& frames) {
    return std::get<FillBegin>(frames.front());
}

// Every frame through the bytes of the channel, the decoders and one assembly.
std::optional<Fill> received(const std::vector<FillCodec::Frame>& frames, FillAssembly& assembly) {
    std::optional<Fill> result;
    for (const FillCodec::Frame& frame : frames) {
        const auto envelope =
            LiveProtocol::decode(LiveProtocol::encode(FillCodec::encode(frame, liveTemplate())));
        if (auto begin = FillCodec::decodeBegin(*envelope)) {
            assembly.begin(*begin);
        } else if (auto chunk = FillCodec::decodeChunk(*envelope)) {
            result = assembly.accept(*chunk);
        }
    }
    return result;
}

std::optional<Fill> received(const std::vector<FillCodec::Frame>& frames) {
    FillAssembly assembly;
    return received(frames, assembly);
}

FillBegin validBegin() {
    return beginOf(FillCodec::frames(rectangleFill(3, 3), {}));
}

} // namespace

TEST(FillCodec, EachGeometryKindArrivesWhole) {
    struct Case {
        Fill fill;
        std::set<uint32_t> peerReads;
        uint32_t kind;
    };
    const Case cases[] = {
        {rectangleFill(300, 200), {1, 3}, FillCodec::deflatedKind},
        {rectangleFill(300, 200), {3}, FillCodec::deflatedKind},
        {rectangleFill(300, 200), {1}, FillCodec::contourKind},
        {noiseFill(64, 48), {1}, FillCodec::maskKind},
        {rectangleFill(300, 200), {}, FillCodec::maskKind},
        {rectangleFill(1536, 1536), {3}, FillCodec::deflatedKind},
    };
    for (const Case& c : cases) {
        const auto frames = FillCodec::frames(c.fill, c.peerReads);
        ASSERT_FALSE(frames.empty());
        const FillBegin& begin = beginOf(frames);
        EXPECT_EQ(begin.geometryKind, c.kind);
        EXPECT_EQ(frames.size(), 1 + begin.chunkCount);
        EXPECT_EQ(received(frames), c.fill) << c.kind;
    }
    const Fill mask = rectangleFill(300, 200);
    const FillBegin plain = beginOf(FillCodec::frames(mask, {}));
    EXPECT_EQ(plain.totalBytes, mask.packedMask.size());
    const auto digest = Sha256::digest(mask.packedMask);
    EXPECT_EQ(plain.sha256, std::vector<uint8_t>(digest.begin(), digest.end()));
    // The deflated kind hashes the mask, not the stream.
    EXPECT_EQ(beginOf(FillCodec::frames(mask, {3})).sha256, plain.sha256);
}

TEST(FillCodec, PiecesAndTheGeometryLimit) {
    const auto exact = FillCodec::frames(rawFill(512, 256, std::vector<uint8_t>(16384, 0xFF)), {});
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_EQ(std::get<FillChunk>(exact[1]).data.size(), 16384u);
    const auto over = FillCodec::frames(rawFill(1160, 113, std::vector<uint8_t>(16385, 0x80)), {});
    ASSERT_EQ(over.size(), 3u);
    EXPECT_EQ(std::get<FillChunk>(over[2]), (FillChunk{"f1", 1, 2, {0x80}}));
    EXPECT_TRUE(FillCodec::frames(rawFill(8, 8, std::vector<uint8_t>(1048577, 1)), {}).empty());
    EXPECT_TRUE(FillCodec::frames(rawFill(8, 8, {}), {}).empty());

    // An empty mask still travels; the receiver refuses it.
    const auto blank = FillCodec::frames(rawFill(8, 8, std::vector<uint8_t>(8, 0)), {});
    ASSERT_EQ(blank.size(), 2u);
    EXPECT_EQ(received(blank), std::nullopt);
}

TEST(FillCodec, DecodingBegins) {
    using Change = void (*)(FillBegin&);
    struct Case {
        const char* name;
        Change change;
        bool accepted;
    };
    const Case cases[] = {
        {"as made", [](FillBegin&) {}, true},
        {"no id", [](FillBegin& b) { b.fillId = ""; }, false},
        {"no author", [](FillBegin& b) { b.authorUserId = ""; }, false},
        {"no device", [](FillBegin& b) { b.authorDeviceId = ""; }, false},
        {"algorithm 3", [](FillBegin& b) { b.algorithmVersion = 3; }, false},
        {"short hash", [](FillBegin& b) { b.sha256.pop_back(); }, false},
        {"kind 0", [](FillBegin& b) { b.geometryKind = 0; }, false},
        {"kind 4", [](FillBegin& b) { b.geometryKind = 4; }, false},
        {"no bytes", [](FillBegin& b) { b.totalBytes = 0; }, false},
        {"two pieces of 16384",
         [](FillBegin& b) {
             b.geometryKind = 3;
             b.totalBytes = 16384;
             b.chunkCount = 2;
         },
         false},
        {"over 1 MiB",
         [](FillBegin& b) {
             b.geometryKind = 3;
             b.totalBytes = 1048577;
             b.chunkCount = 65;
         },
         false},
        {"grid 1537 x 10",
         [](FillBegin& b) {
             b.geometryKind = 3;
             b.gridWidth = 1537;
             b.gridHeight = 10;
         },
         false},
        {"mask of the wrong length", [](FillBegin& b) { b.totalBytes = 3; }, false},
        {"deflated of any length",
         [](FillBegin& b) {
             b.geometryKind = 3;
             b.totalBytes = 3;
         },
         true},
    };
    for (const Case& c : cases) {
        FillBegin begin = validBegin();
        ASSERT_EQ(begin.totalBytes, 2u);
        c.change(begin);
        EXPECT_EQ(FillCodec::decodeBegin(liveEnvelope(begin)).has_value(), c.accepted) << c.name;
    }
    EXPECT_EQ(FillCodec::decodeBegin(liveEnvelope(LiveWire::FillWithdraw{"f1"})), std::nullopt);
}

TEST(FillCodec, DecodingChunks) {
    struct Case {
        FillChunk chunk;
        bool accepted;
    };
    const Case cases[] = {
        {{"f1", 64, 65, {1}}, true},
        {{"f1", 0, 1, std::vector<uint8_t>(16384)}, true},
        {{"f1", 0, 66, {1}}, false},
        {{"f1", 0, 0, {1}}, false},
        {{"f1", 2, 2, {1}}, false},
        {{"f1", 0, 1, {}}, false},
        {{"f1", 0, 1, std::vector<uint8_t>(16385)}, false},
        {{"", 0, 1, {1}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillCodec::decodeChunk(liveEnvelope(c.chunk)).has_value(), c.accepted)
            << c.chunk.index << "/" << c.chunk.count;
    }
    // No begin the assembly accepts has 65 pieces.
    FillAssembly assembly;
    assembly.begin(validBegin());
    EXPECT_EQ(assembly.accept(FillChunk{"f1", 64, 65, {1}}), std::nullopt);
    EXPECT_EQ(assembly.pendingCount(), 1u);

    EXPECT_EQ(FillCodec::withdraw("f1", liveTemplate()).payloadAs<LiveWire::FillWithdraw>()->fillId, "f1");
}

TEST(FillAssembly, KeepsTheEightNewestAndStartsAgainOnARepeatedBegin) {
    FillAssembly assembly;
    std::vector<std::vector<FillCodec::Frame>> fills;
    for (int i = 0; i < 9; ++i) {
        fills.push_back(FillCodec::frames(rectangleFill(8, 8, "f" + std::to_string(i)), {}));
        assembly.begin(beginOf(fills.back()));
    }
    EXPECT_EQ(assembly.pendingCount(), 8u);
    EXPECT_EQ(assembly.accept(std::get<FillChunk>(fills[0][1])), std::nullopt);
    EXPECT_EQ(assembly.accept(std::get<FillChunk>(fills[8][1])), rectangleFill(8, 8, "f8"));
    EXPECT_EQ(assembly.pendingCount(), 7u);

    // A repeated begin throws away the pieces that came before it.
    const auto two = FillCodec::frames(rawFill(1160, 113, std::vector<uint8_t>(16385, 0x80)), {});
    FillAssembly again;
    again.begin(beginOf(two));
    EXPECT_EQ(again.accept(std::get<FillChunk>(two[1])), std::nullopt);
    again.begin(beginOf(two));
    EXPECT_EQ(again.accept(std::get<FillChunk>(two[2])), std::nullopt);
    EXPECT_EQ(again.accept(std::get<FillChunk>(two[1])).has_value(), true);

    again.begin(beginOf(two));
    again.withdraw("f1");
    EXPECT_EQ(again.pendingCount(), 0u);
    assembly.clear();
    EXPECT_EQ(assembly.pendingCount(), 0u);
}

TEST(FillAssembly, RefusesWhatDoesNotVerify) {
    // A wrong hash: refused and forgotten, so its pieces sent again find nothing.
    auto frames = FillCodec::frames(rectangleFill(40, 40), {});
    std::get<FillBegin>(frames[0]).sha256[0] ^= 1;
    FillAssembly assembly;
    EXPECT_EQ(received(frames, assembly), std::nullopt);
    EXPECT_EQ(assembly.pendingCount(), 0u);
    EXPECT_EQ(assembly.accept(std::get<FillChunk>(frames[1])), std::nullopt);

    // A total that the pieces do not make.
    auto longer = FillCodec::frames(rectangleFill(40, 40), {3});
    std::get<FillBegin>(longer[0]).totalBytes += 1;
    EXPECT_EQ(received(longer), std::nullopt);

    // Nine cells use the top bit of the second byte; any lower bit set is refused.
    EXPECT_EQ(received(FillCodec::frames(rawFill(3, 3, {0xFF, 0x80}), {})), rawFill(3, 3, {0xFF, 0x80}));
    for (const uint8_t stray : {0x01, 0x40, 0x81}) {
        EXPECT_EQ(received(FillCodec::frames(rawFill(3, 3, {0xFF, stray}), {})), std::nullopt) << int(stray);
    }

    // A piece whose count differs from the begin's leaves the fill waiting.
    FillAssembly waiting;
    waiting.begin(validBegin());
    EXPECT_EQ(waiting.accept(FillChunk{"f1", 0, 2, {0xFF, 0x80}}), std::nullopt);
    EXPECT_EQ(waiting.pendingCount(), 1u);
}

TEST(FillAssembly, AnInflateBombComesOutAbsent) {
    // A megabyte of zeros deflates to a few hundred bytes; its begin claims an 8 x 8 grid.
    const std::vector<uint8_t> huge(1 << 20, 0);
    const auto bomb = *FillGeometryCompression::deflate(huge);
    const auto digest = Sha256::digest(huge);
    const FillBegin begin{"f1",
                          8,
                          8,
                          1,
                          0xFF000000,
                          FillCodec::deflatedKind,
                          static_cast<uint32_t>(bomb.size()),
                          std::vector<uint8_t>(digest.begin(), digest.end()),
                          1,
                          "user-a",
                          "device-a"};
    ASSERT_TRUE(FillCodec::decodeBegin(liveEnvelope(begin)).has_value());
    FillAssembly assembly;
    assembly.begin(begin);
    EXPECT_EQ(assembly.accept(FillChunk{"f1", 0, 1, bomb}), std::nullopt);
}
