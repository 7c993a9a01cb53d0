#pragma once

#include "OrviCore/Render/PixelSurface.h"
#include "tests/OrviCore/Media/RevisionTesting.h"

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace orvi::testing {

// A GIF as giflib's own decoder reads it.
struct DecodedGif {
    struct Frame {
        int delayHundredths = -1;
        std::vector<uint32_t> rgb; // 0xRRGGBB, the whole screen, rows top-down
        uint32_t at(int x, int y, int width) const { return rgb[static_cast<size_t>(y * width + x)]; }
        // An opaque picture of the frame, for people to look at.
        PixelSurface surface(int width, int height) const {
            return pixelwise(width, height, [&](int x, int y) { return 0xFF000000u | at(x, y, width); });
        }
    };
    int width = 0;
    int height = 0;
    std::optional<int> loopCount; // from the NETSCAPE2.0 extension
    std::vector<Frame> frames;
};

inline std::optional<DecodedGif> decodeGif(const std::filesystem::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        return std::nullopt;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    DecodedGif decoded{gif->SWidth, gif->SHeight, std::nullopt, {}};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        DecodedGif::Frame frame;
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            frame.delayHundredths = control.DelayTime;
        }
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
                data.Bytes[0] == 1) {
                decoded.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
            }
        }
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        frame.rgb.assign(static_cast<size_t>(decoded.width * decoded.height), 0);
        const GifImageDesc& desc = image.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const GifColorType colour = map->Colors[image.RasterBits[y * desc.Width + x]];
                frame.rgb[static_cast<size_t>((desc.Top + y) * decoded.width + desc.Left + x)] =
                    static_cast<uint32_t>(colour.Red) << 16 | static_cast<uint32_t>(colour.Green) << 8 |
                    colour.Blue;
            }
        }
        decoded.frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

} // namespace orvi::testing
