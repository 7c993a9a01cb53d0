#pragma once

#include "Orvi/Invites/ScannerController.h"
#include "OrviPlatform/Barcode/QRCapture.h"

#include <memory>

namespace orvi {

// The scanner's camera work on the app's QR reader.
class CapturedQR final : public QRScanning {
  public:
    explicit CapturedQR(std::shared_ptr<QRCapture> capture) : capture_(std::move(capture)) {}

    QCoro::Task<std::optional<Started>> start(std::function<void(QString)> onCode,
                                              std::function<void()> onStopped) override;
    void stop() override { capture_->stop(); }
    void setTorch(bool on) override { capture_->setTorch(on); }

  private:
    std::shared_ptr<QRCapture> capture_;
};

} // namespace orvi
