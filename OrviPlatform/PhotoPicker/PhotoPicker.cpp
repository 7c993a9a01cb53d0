#include "OrviPlatform/PhotoPicker/PhotoPicker.h"

#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

namespace orvi {

namespace {

class FileDialogPicker : public PhotoPicker {
  public:
    explicit FileDialogPicker(QPointer<QWidget> parent) : parent_(std::move(parent)) {}

    QCoro::Task<PhotoPick> pick() override {
        const QString path = QFileDialog::getOpenFileName(
            parent_, {}, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            "Images (*.png *.jpg *.jpeg *.heic *.webp *.gif)");
        if (path.isEmpty()) {
            co_return PhotoPick{};
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            co_return PhotoPick{PhotoPick::Outcome::unreadable, {}};
        }
        QByteArray data = file.readAll();
        co_return PhotoPick{data.isEmpty() ? PhotoPick::Outcome::unreadable : PhotoPick::Outcome::loaded,
                            data};
    }

  private:
    QPointer<QWidget> parent_;
};

} // namespace

std::shared_ptr<PhotoPicker> PhotoPicker::fileDialog(QPointer<QWidget> parent) {
    return std::make_shared<FileDialogPicker>(std::move(parent));
}

} // namespace orvi
