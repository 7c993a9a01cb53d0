#pragma once

#include "Orvi/NewNote/Camera/CameraController.h"
#include "OrviPlatform/App/ScenePhase.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class CameraPreview;
class ScenePhaseWatch;
class VolumeShutter;

// The full-screen camera from which a note starts with a photo: a header with the back button, the
// live picture with its flash and zoom bubbles and notices, or a message that says why the camera
// cannot be used and offers the photo library; the shutter and the camera switch beneath. Each photo
// goes to `captured` as the bytes of one image file; the caller imports it, and closes the screen.
// With a fixture photo it works without a camera. It starts the camera when shown and when the app
// comes to the front, and stops it when hidden or sent back. Main thread.
class CameraView : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> cancel;
        std::function<void()> useGallery;
        std::function<void(std::vector<uint8_t>)> captured;
        // Just before `captured`, for a photo taken with the front camera.
        std::function<void()> selfie;
        // Opens the system's page of the app's permissions; none here, so nothing happens.
        std::function<void()> openSettings;
    };

    CameraView(std::unique_ptr<CameraController> camera, Actions actions,
               std::optional<std::vector<uint8_t>> fixtureShot = std::nullopt, QWidget* parent = nullptr);
    ~CameraView() override;

    CameraController& camera() const { return *camera_; }
    // Ends the work this started, waiting for it: for its parent, while the parent is still whole.
    void endWork() override { tasks_.end(); }
    // The caller adds the last photo to the note.
    void setImporting(bool importing);
    // The key of the caller's last import failure.
    void setImportError(std::optional<std::string> key);
    // What the shutter button and the hardware shutter run.
    void takePhoto();
    // The app's window came to the front or went back.
    void scenePhaseChanged(ScenePhase phase);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    class Header;
    class Message;
    class Viewfinder;
    class ControlBar;

    bool shutterEnabled() const;
    void refresh();
    void place();
    void start();
    QCoro::Task<> shoot(std::optional<std::vector<uint8_t>> fixture);

    std::unique_ptr<CameraController> camera_;
    Actions actions_;
    std::optional<std::vector<uint8_t>> fixtureShot_;
    bool importing_ = false;
    std::optional<std::string> importError_;
    ScenePhase phase_ = ScenePhase::active;
    Header* header_;
    ControlBar* controls_;
    QPointer<Message> message_;
    QPointer<Viewfinder> viewfinder_;
    VolumeShutter* shutter_;
    QPointer<ScenePhaseWatch> phases_;
    TaskScope tasks_;
};

} // namespace orvi
