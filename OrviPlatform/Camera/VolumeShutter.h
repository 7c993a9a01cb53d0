#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvi {

// The hardware shutter: the camera key or a volume key, pressed and released while the host's
// window has the keyboard, shoots once, on the release. A press whose focus moves or whose window
// goes inactive before the release is cancelled. Main thread.
class VolumeShutter : public QObject {
    Q_OBJECT
  public:
    explicit VolumeShutter(QWidget* host);
    ~VolumeShutter() override;

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // What the next release runs.
    void setShoot(std::function<void()> shoot) { shoot_ = std::move(shoot); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool inHostWindow(QObject* watched) const;

    QPointer<QWidget> host_;
    bool enabled_ = true;
    std::function<void()> shoot_;
    std::optional<int> pressed_;
};

} // namespace orvi
