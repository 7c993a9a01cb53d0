#include "Orvi/Invites/CapturedQR.h"

namespace orvi {

QCoro::Task<std::optional<QRScanning::Started>> CapturedQR::start(std::function<void(QString)> onCode,
                                                                  std::function<void()> onStopped) {
    QRCapture::OnCode texts = [onCode = std::move(onCode)](const std::string& text) {
        onCode(QString::fromStdString(text));
    };
    const auto capture = capture_;
    auto started = co_await capture->start(std::move(texts), std::move(onStopped));
    if (!started) {
        co_return std::nullopt;
    }
    co_return Started{started->hasTorch, started->device};
}

} // namespace orvi
