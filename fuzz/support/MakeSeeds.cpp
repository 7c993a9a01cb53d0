// Writes the committed seed corpora: make_fuzz_seeds <fuzz/corpus folder>. Each seed is a small
// valid or nearly valid input that reaches one part of a decoder.
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Fill/FillContours.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "tests/OrviCore/Drawing/DraftFixtures.h"
#include "tests/OrviCore/Wire/DrawingSamples.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace orvi;

namespace {

void write(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> prefixed(uint8_t width, uint8_t height, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), {width, height});
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds <corpus folder>\n";
        return 2;
    }
    const std::filesystem::path corpus(argv[1]);
    const CanvasAspectRatio sliver{1, 1536};

    std::vector<std::pair<std::string, std::vector<uint8_t>>> deltas{
        {"stroke",
         hex("08 01 12 04 08 03 10 04 1A 1E 0A 1C 0A 02 73 31 20 02 2D 00 00 00 FF 35 00 00 C0 3F 3A "
             "0A 0D 00 00 00 3F 15 00 00 80 3E")},
        {"empty-operation", hex("08 02 12 04 08 03 10 04 1A 00 22 00")},
        {"packed-glitter", hex("08 08 12 04 08 01 10 01 1A 0E 0A 0C 20 0E 4A 08 00 00 00 FF 00 FF 00 FF")},
        {"unknown-fields",
         hex("08 08 12 02 08 01 12 02 10 01 78 05 31 01 02 03 04 05 06 07 08 45 01 02 03 04")},
    };
    for (uint32_t seed = 0; seed < 3; ++seed) {
        deltas.emplace_back("every-kind-" + std::to_string(seed),
                            RevisionCodec::encode(sliver, samples::everyKind(sliver, seed)));
    }
    for (const auto& [name, bytes] : deltas) {
        write(corpus / "proto_reader", name, bytes);
        write(corpus / "revision_codec", name, bytes);
    }

    const auto ring = hex("F7 80");
    write(corpus / "fill_contours", "square", prefixed(0, 0, *FillContours::encode(hex("80"), 1, 1, false)));
    write(corpus / "fill_contours", "ring", prefixed(2, 2, *FillContours::encode(ring, 3, 3, false)));
    write(corpus / "fill_contours", "diagonal",
          prefixed(1, 1, *FillContours::encode(hex("90"), 2, 2, false)));
    const Fill block = samples::fill("f", {1, 1});
    write(corpus / "fill_contours", "block",
          prefixed(255, 255,
                   *FillContours::encode(block.packedMask, block.gridWidth, block.gridHeight, false)));
    const auto text = [](std::string_view json) { return std::vector<uint8_t>(json.begin(), json.end()); };
    const std::vector<std::pair<std::string, std::string>> drafts{
        {"empty.json", *DraftEnvelope::encode(DrawingDraft::of(Drawing{}))},
        {"with-log.json", *DraftEnvelope::encode(fixtures::draftWithLog())},
        {"with-cleared.json", *DraftEnvelope::encode(fixtures::draftWithCleared())},
        {"minimal.json", R"({"version":2,"aspectWidth":3,"aspectHeight":4,"pending":[]})"},
        {"nested-groups.json",
         R"({"aspectWidth":3,"aspectHeight":4,"pending":[],"undoLog":[{"type":"GROUPED","grouped":[)"
         R"({"type":"GROUPED","grouped":[{"type":"ADDED","markId":"a"}]},{"type":"ERASED"}]}]})"},
    };
    for (const auto& [name, json] : drafts) {
        write(corpus / "draft_envelope", name, text(json));
    }
    std::cout << "seeds written to " << corpus << "\n";
    return 0;
}
