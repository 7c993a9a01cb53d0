#include "OrviCore/Wire/FillGeometryCompression.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace orvi::FillGeometryCompression {

namespace {

enum class Direction { compress, decompress };

struct StreamResult {
    std::vector<uint8_t> output;
    bool ended = false;
    bool inputUsed = false;
};

constexpr size_t chunkBytes = 65536;
constexpr int rawWindowBits = -15; // negative: raw DEFLATE without header or trailer

// Runs the whole input through one zlib stream, keeping at most `limit` + 1 output bytes; none on
// an initialisation or data error.
std::optional<StreamResult> runStream(Direction direction, std::span<const uint8_t> input, size_t limit) {
    z_stream stream{};
    const int initialised =
        direction == Direction::compress
            ? deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, rawWindowBits, 8, Z_DEFAULT_STRATEGY)
            : inflateInit2(&stream, rawWindowBits);
    if (initialised != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());

    StreamResult result;
    if (direction == Direction::decompress) {
        // The one allocation an inflate makes, however far the stream would grow.
        result.output.reserve(limit + 1);
    }
    std::array<uint8_t, chunkBytes> chunk;
    bool failed = false;
    bool cutOff = false;
    while (true) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int status =
            direction == Direction::compress ? ::deflate(&stream, Z_FINISH) : ::inflate(&stream, Z_NO_FLUSH);
        const size_t produced = chunk.size() - stream.avail_out;
        if (result.output.size() + produced > limit) {
            result.output.insert(result.output.end(), chunk.begin(),
                                 chunk.begin() +
                                     static_cast<std::ptrdiff_t>(limit + 1 - result.output.size()));
            cutOff = true;
            break;
        }
        result.output.insert(result.output.end(), chunk.begin(),
                             chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (status == Z_STREAM_END) {
            result.ended = true;
            break;
        }
        if (status == Z_BUF_ERROR || (status == Z_OK && produced == 0)) {
            break; // no progress possible: the input ended before the stream did
        }
        if (status != Z_OK) {
            failed = true;
            break;
        }
    }
    result.inputUsed = !cutOff && stream.avail_in == 0;
    if (direction == Direction::compress) {
        deflateEnd(&stream);
    } else {
        inflateEnd(&stream);
    }
    if (failed) {
        return std::nullopt;
    }
    return result;
}

} // namespace

std::optional<std::vector<uint8_t>> deflate(std::span<const uint8_t> bytes) {
    auto result = runStream(Direction::compress, bytes, bytes.size() + 1024);
    // A stream cut off at the output limit could never be inflated, so it is no answer either.
    if (!result || !result->ended) {
        return std::nullopt;
    }
    return std::move(result->output);
}

std::optional<std::vector<uint8_t>> inflate(std::span<const uint8_t> bytes, int64_t expectedSize) {
    if (expectedSize <= 0) {
        return std::nullopt;
    }
    auto result = runStream(Direction::decompress, bytes, static_cast<size_t>(expectedSize));
    if (!result || !result->ended || !result->inputUsed ||
        result->output.size() != static_cast<size_t>(expectedSize)) {
        return std::nullopt;
    }
    return std::move(result->output);
}

} // namespace orvi::FillGeometryCompression
