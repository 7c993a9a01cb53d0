#pragma once

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace orvi {

class RetrySpinner;

// The conversation's new note while this computer posts it: its picture at 3 : 4, or the dark
// backdrop when there is none to read, with a turning spinner in its top trailing corner.
class PostingNoteCard : public QWidget {
    Q_OBJECT
  public:
    explicit PostingNoteCard(std::optional<std::filesystem::path> file, QWidget* parent = nullptr);

    // Reads the picture again when the file is another one.
    void setFile(std::optional<std::filesystem::path> file);
    const std::optional<QImage>& picture() const { return picture_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<std::filesystem::path> file_;
    std::optional<QImage> picture_;
    RetrySpinner* spinner_;
};

} // namespace orvi
