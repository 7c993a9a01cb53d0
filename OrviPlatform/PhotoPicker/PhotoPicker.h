#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvi {

// What one presentation of the photo picker gave: nothing chosen, the chosen image file's bytes, or
// a chosen file that could not be read.
struct PhotoPick {
    enum class Outcome { cancelled, loaded, unreadable };
    Outcome outcome = Outcome::cancelled;
    QByteArray data;
};

// The platform's photo picker, images only. Main thread.
class PhotoPicker {
  public:
    virtual ~PhotoPicker() = default;
    virtual QCoro::Task<PhotoPick> pick() = 0;

    // A file dialog over the Pictures folder, shown over `parent`.
    static std::shared_ptr<PhotoPicker> fileDialog(QPointer<QWidget> parent);
};

} // namespace orvi
