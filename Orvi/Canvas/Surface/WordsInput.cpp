#include "Orvi/Canvas/Surface/WordsInput.h"

#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMimeData>

namespace orvi {

WordsInput::WordsInput(QWidget* parent) : QTextEdit(parent) {
    // Neither the text nor the caret shows: the canvas draws the box.
    auto* faint = new QGraphicsOpacityEffect(this);
    faint->setOpacity(0.011);
    setGraphicsEffect(faint);
    QPalette clear = palette();
    for (QPalette::ColorRole role :
         {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText}) {
        clear.setColor(role, Qt::transparent);
    }
    setPalette(clear);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    // The canvas gives it the focus while a text box is written; Tab never lands here, and from
    // here it goes on to the next control rather than into the text.
    setFocusPolicy(Qt::ClickFocus);
    setTabChangesFocus(true);
    accessibility::setIdentifier(this, "canvas.words");
    accessibility::setLabel(this, localized("tool_write"));
}

bool WordsInput::pasteOffered() const {
    return canPaste();
}

bool WordsInput::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void WordsInput::insertFromMimeData(const QMimeData* source) {
    if (!source->hasImage() || source->hasText()) {
        // Text wins over a picture.
        QTextEdit::insertFromMimeData(source);
        return;
    }
    const QImage image = qvariant_cast<QImage>(source->imageData());
    if (image.isNull()) {
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || !onPasteImage) {
        return;
    }
    onPasteImage(std::vector<uint8_t>(png.begin(), png.end()));
}

void WordsInput::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    Q_EMIT editingEnded();
}

} // namespace orvi
