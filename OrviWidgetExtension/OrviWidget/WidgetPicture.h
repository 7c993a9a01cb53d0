#pragma once

#include <QImage>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace orvi {

// A picture the widget shows, decoded once through the core's decoders within their pixel limits.
struct WidgetPicture {
    QImage image;
    // Some pixel of the 256 × 256 sample of the decoded image is not fully opaque.
    bool transparent = false;

    // A picture of the group folder: only a regular file directly inside a pictures folder that is
    // itself no symbolic link; none for anything else, or bytes that do not decode.
    static std::optional<WidgetPicture> read(const std::filesystem::path& file);
    // One of the extension's compiled-in images ("orvi_mascot_hey.webp", "streak-bloom.png").
    static std::optional<WidgetPicture> resource(std::string_view name);
    static std::optional<WidgetPicture> decode(std::string_view bytes);
};

// A picture read on first use and shared by every copy of the entry that holds it.
class LazyWidgetPicture {
  public:
    explicit LazyWidgetPicture(std::filesystem::path file) : file_(std::move(file)) {}
    const std::optional<WidgetPicture>& get() const;

  private:
    std::filesystem::path file_;
    mutable std::once_flag read_;
    mutable std::optional<WidgetPicture> picture_;
};

} // namespace orvi
