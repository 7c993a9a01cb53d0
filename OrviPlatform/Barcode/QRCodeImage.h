#pragma once

#include <QImage>

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvi {

// QR codes as pictures of one pixel per module, black on white and without a quiet zone: the bytes
// of a text in 8-bit mode at error correction level M. Whoever shows one enlarges it without
// smoothing and leaves the margin around it. Any thread.
namespace QRCodeImage {

// The most bytes a level-M code holds (at its largest version).
inline constexpr std::size_t maxBytes = 2331;

// None for more than `maxBytes` bytes or when the encoder fails.
std::optional<QImage> make(std::string_view text);

} // namespace QRCodeImage

} // namespace orvi
