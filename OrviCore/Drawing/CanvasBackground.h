#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace orvi {

// The canvas's proportions, never reduced: 6:8 stays 6:8.
struct CanvasAspectRatio {
    int64_t width = 3;
    int64_t height = 4;

    // None when either side is below 1.
    static std::optional<CanvasAspectRatio> make(int64_t width, int64_t height);
    // 3:4, portrait.
    static constexpr CanvasAspectRatio defaultRatio() { return CanvasAspectRatio{3, 4}; }

    float ratio() const { return static_cast<float>(width) / static_cast<float>(height); }

    friend bool operator==(const CanvasAspectRatio&, const CanvasAspectRatio&) = default;
};

// A photo or paper picture under the marks.
struct CanvasPhoto {
    std::string photoID;
    int64_t widthPx = 1;
    int64_t heightPx = 1;
    bool isPaper = false;

    // None unless both pixel sides are at least 1; the id is not checked.
    static std::optional<CanvasPhoto> make(std::string photoID, int64_t widthPx, int64_t heightPx,
                                           bool isPaper);

    // The pixel size reduced by its greatest common divisor: 4032 x 3024 gives 4:3.
    CanvasAspectRatio aspectRatio() const;

    friend bool operator==(const CanvasPhoto&, const CanvasPhoto&) = default;
};

// What lies under the marks: a colour, a photo, or nothing.
class CanvasBackground {
  public:
    static CanvasBackground colour(uint32_t argb) { return CanvasBackground(argb); }
    static CanvasBackground photo(CanvasPhoto photo) { return CanvasBackground(std::move(photo)); }
    static CanvasBackground blank() { return CanvasBackground(Blank{}); }

    std::optional<uint32_t> colour() const;
    const CanvasPhoto* photo() const { return std::get_if<CanvasPhoto>(&value_); }
    bool isBlank() const { return std::holds_alternative<Blank>(value_); }

    // The photo's for a photo, else the default 3:4.
    CanvasAspectRatio aspectRatio() const;

    friend bool operator==(const CanvasBackground&, const CanvasBackground&) = default;

  private:
    struct Blank {
        friend bool operator==(Blank, Blank) = default;
    };
    using Value = std::variant<uint32_t, CanvasPhoto, Blank>;
    explicit CanvasBackground(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace orvi

template <> struct std::hash<orvi::CanvasAspectRatio> {
    size_t operator()(const orvi::CanvasAspectRatio& ratio) const noexcept {
        return std::hash<int64_t>{}(ratio.width) * 31 + std::hash<int64_t>{}(ratio.height);
    }
};
