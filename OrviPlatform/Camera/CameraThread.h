#pragma once

#include <QObject>
#include <QThread>

#include <functional>

namespace orvi {

// One thread with its own event loop, named after its label, on which posted work runs one item at a
// time in the order posted; the objects made there live there. Work posted before it goes still
// runs first.
class CameraThread {
  public:
    explicit CameraThread(const QString& label = QStringLiteral("app.orvi.camera"));
    ~CameraThread();
    CameraThread(const CameraThread&) = delete;
    CameraThread& operator=(const CameraThread&) = delete;

    void post(std::function<void()> work);
    // Whether the caller runs on this thread.
    bool isCurrent() const;

  private:
    QThread thread_;
    QObject* context_;
};

} // namespace orvi
