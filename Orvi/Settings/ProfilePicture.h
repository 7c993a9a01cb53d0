#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

#include <filesystem>
#include <optional>

namespace orvi {

class ContactAvatar;

// The person's own picture in a circle of `size` points: the local file, decoded once per file,
// modification time and pixel size through the core's capped decoder, cropped to fill the square
// and cut to the circle once; the initials avatar of `name` when there is no file or it does not
// decode.
class ProfilePicture : public QWidget {
    Q_OBJECT
  public:
    ProfilePicture(QString name, std::optional<std::filesystem::path> file, int size,
                   QWidget* parent = nullptr);

    void setPicture(QString name, std::optional<std::filesystem::path> file);
    bool showsPicture() const { return !picture_.isNull(); }
    QSize sizeHint() const override { return {size_, size_}; }

    // The file filling a square of `side` pixels; a null image when it cannot be shown.
    static QImage decodedSquare(const std::filesystem::path& file, int side);
    // What a repaint draws, at the pixel ratio of the painter's device.
    void paint(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage pictureAt(qreal ratio) const;
    void refresh(qreal ratio);

    QString name_;
    std::optional<std::filesystem::path> file_;
    int size_;
    QImage picture_;
    ContactAvatar* initials_;
};

} // namespace orvi
