#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The camera screen's state: where it stands, the flash setting and the zoom chip.
namespace orvi {

class CameraStep {
  public:
    // The live picture, optionally with the localisation key of a notice over it.
    static CameraStep viewfinder(std::optional<std::string> message = std::nullopt);
    static CameraStep capturing();
    static CameraStep unavailable();

    bool isViewfinder() const { return std::holds_alternative<Viewfinder>(step_); }
    bool isCapturing() const { return std::holds_alternative<Capturing>(step_); }
    bool isUnavailable() const { return std::holds_alternative<Unavailable>(step_); }
    // The viewfinder's notice; none for the other steps.
    std::optional<std::string> message() const;

    friend bool operator==(const CameraStep&, const CameraStep&) = default;

  private:
    struct Viewfinder {
        std::optional<std::string> message;
        friend bool operator==(const Viewfinder&, const Viewfinder&) = default;
    };
    struct Capturing {
        friend bool operator==(const Capturing&, const Capturing&) = default;
    };
    struct Unavailable {
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    using Step = std::variant<Viewfinder, Capturing, Unavailable>;

    explicit CameraStep(Step step) : step_(std::move(step)) {}

    Step step_;
};

namespace CameraFlow {

inline constexpr std::string_view takeFailedKey = "camera_take_failed";
inline constexpr std::string_view useFailedKey = "camera_use_failed";

// The shutter: a viewfinder starts capturing; capturing and unavailable stay.
CameraStep shoot(const CameraStep& current);
CameraStep captureFailed();
CameraStep importFailed();

} // namespace CameraFlow

enum class CameraFlash { off, automatic, on };

namespace CameraFlashes {

const std::vector<CameraFlash>& allCases();
// "off", "auto", "on".
std::string_view rawValue(CameraFlash flash);
std::optional<CameraFlash> fromRaw(std::string_view raw);
// off, auto, on, off...
CameraFlash next(CameraFlash flash);

} // namespace CameraFlashes

namespace CameraZoom {

// The chip's text, rounded to a tenth: "1.5×", "2×".
std::string label(float factor);
// Zoomed in means above 1.05.
bool zoomed(float factor);
// Back to 1 when zoomed in, else to 2.
float chipTarget(float factor);
// Within min...max(max, min); a non-finite factor gives min.
float clamp(float factor, float min, float max);

} // namespace CameraZoom

} // namespace orvi
