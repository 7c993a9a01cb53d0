#pragma once

#include "OrviPlatform/Camera/CameraFrames.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// What the photo and QR services do to the platform's capture session: the wide-angle camera at each
// position, one input with its can-add check, one output, the run state, the zoom range, the flash
// and the torch, shots that end in bytes, an error or neither, and the live picture. Every call but a
// shot's completion and the frames is made on the session's thread; the completion comes on a
// thread of the session's choosing.
class CaptureSession {
  public:
    enum class Position { back, front };
    enum class FlashMode { off, automatic, on };

    struct Device {
        std::string id;
        Position position = Position::back;
        bool hasFlash = false;
        float minZoom = 1;
        float maxZoom = 1;
        bool hasTorch = false;
        friend bool operator==(const Device&, const Device&) = default;
    };
    // What a shot ended in; the session may report both bytes and an error, or neither.
    struct Shot {
        std::optional<std::vector<uint8_t>> bytes;
        std::optional<std::string> error;
    };
    using ShotDone = std::function<void(Shot)>;

    virtual ~CaptureSession() = default;

    virtual std::optional<Device> camera(Position position) = 0;
    // Whether an input can be made for the device at all (it may be busy or gone).
    virtual bool canMakeInput(const Device& device) = 0;
    virtual void beginConfiguration() = 0;
    virtual void commitConfiguration() = 0;
    virtual std::optional<Device> input() const = 0;
    virtual bool canAddInput(const Device& device) = 0;
    virtual void addInput(const Device& device) = 0;
    virtual void removeInput() = 0;
    virtual bool hasOutput() const = 0;
    virtual bool canAddOutput() = 0;
    virtual void addOutput() = 0;
    virtual bool isRunning() const = 0;
    virtual void startRunning() = 0;
    virtual void stopRunning() = 0;

    // The device of the input, locked while its zoom or torch is set; false when it cannot be locked.
    virtual bool lockForConfiguration() = 0;
    virtual void setZoom(float factor) = 0;
    virtual void setTorch(bool on) = 0;
    virtual void unlockForConfiguration() = 0;

    virtual bool hasVideoConnection() const = 0;
    virtual bool supportsRotation(double degrees) const = 0;
    virtual void setRotation(double degrees) = 0;
    virtual std::vector<FlashMode> supportedFlashModes() const = 0;
    virtual bool offersJPEG() const = 0;
    // Starts a shot with the flash, when given; its identifier is new for every shot.
    virtual int64_t capture(std::optional<FlashMode> flash, bool jpeg, ShotDone done) = 0;

    // The live picture while the session runs; read from any thread.
    virtual CameraFrames& frames() = 0;

    // Told on the session's thread when a started camera stops by itself (it failed to start, failed
    // later or went away); a stop that was asked for is not told. A later listener replaces the one
    // before. A session whose camera never fails on its own need not keep it.
    virtual void onStoppedByItself(std::function<void()> stopped) { (void)stopped; }
};

} // namespace orvi
