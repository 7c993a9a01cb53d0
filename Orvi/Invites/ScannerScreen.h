#pragma once

#include "Orvi/Invites/ScannerController.h"
#include "OrviPlatform/App/ScenePhase.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace orvi {

class CameraPreview;
class CaptureSession;
class Label;
class OrviText;

// The viewfinder's drawn corners and guide line.
class ScanFrame : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
    // The corner marks and the guide line of a frame of that size.
    static QPainterPath corners(QSizeF size);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The full-screen QR scanner for invitations: the live back camera in a rounded area under the
// viewfinder frame, a torch button when the camera has one, the notice that a code is no
// invitation, and a permission panel while the camera may not be used. An accepted invitation
// stops the camera and goes to `open`. With fixture codes a black area stands in for the camera.
class ScannerScreen : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> back;
        std::function<void(Route)> open;
        std::function<void()> openSettings;
    };

    // `session` is the camera's, whose live picture shows while it runs; none shows black.
    ScannerScreen(std::unique_ptr<ScannerController> controller, std::shared_ptr<CaptureSession> session,
                  Actions actions, std::optional<std::vector<QString>> fixtureCodes,
                  QWidget* parent = nullptr);

    ScannerController& controller() const { return *controller_; }
    void scenePhaseChanged(ScenePhase phase);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* makePanel(const QString& buttonKey, std::function<void()> action);
    void refresh();

    std::unique_ptr<ScannerController> controller_;
    Actions actions_;
    std::optional<std::vector<QString>> fixtureCodes_;
    bool opened_ = false;
    QStackedLayout* area_ = nullptr;
    QWidget* nothing_ = nullptr;
    QWidget* viewfinder_ = nullptr;
    QWidget* askPanel_ = nullptr;
    QWidget* settingsPanel_ = nullptr;
    QWidget* restrictedPanel_ = nullptr;
    CameraPreview* preview_ = nullptr;
    OrviText* unavailable_ = nullptr;
    QWidget* notice_ = nullptr;
    QWidget* torch_ = nullptr;
    TaskScope tasks_;
};

} // namespace orvi
