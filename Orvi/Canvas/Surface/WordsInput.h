#pragma once

#include <QTextEdit>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The invisible text view through which the keyboard types into the text box on the canvas. Its
// focus is the keyboard; a picture pasted or dropped without text reaches `onPasteImage` as PNG
// bytes, while text always wins over a picture.
class WordsInput : public QTextEdit {
    Q_OBJECT
  public:
    explicit WordsInput(QWidget* parent = nullptr);

    // The sticker id of the text box whose text this holds.
    std::optional<std::string> holding;
    std::function<void(std::vector<uint8_t>)> onPasteImage;

    // Paste is offered whenever the clipboard holds a picture.
    bool pasteOffered() const;

  Q_SIGNALS:
    void editingEnded();

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace orvi
