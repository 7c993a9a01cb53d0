#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace orvi {

// A group's picture in a square tile clipped to a rounded shape (a circle without a corner radius):
// the picture read from a local file, filling the tile, or the people icon on the dark green tile
// while there is none. The file is decoded once per change of file, off the main thread, at the
// tile's device pixels; a read for a file no longer shown is dropped.
class GroupPicture : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    GroupPicture(std::optional<std::filesystem::path> file, int size, std::optional<double> corner,
                 QWidget* parent = nullptr);

    void setFile(std::optional<std::filesystem::path> file);
    const std::optional<std::filesystem::path>& file() const { return file_; }
    bool showsPicture() const { return !image_.isNull(); }
    QSize sizeHint() const override { return {size_, size_}; }
    void endWork() override { tasks_.end(); }

  Q_SIGNALS:
    // A read ended, with or without a picture.
    void loaded();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QCoro::Task<> load(std::filesystem::path file);
    void showImage(QImage image);

    std::optional<std::filesystem::path> file_;
    int size_;
    std::optional<double> corner_;
    QImage image_;
    TaskScope tasks_;
};

} // namespace orvi
