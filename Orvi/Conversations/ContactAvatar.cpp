#include "Orvi/Conversations/ContactAvatar.h"

#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>
#include <QRegularExpression>

namespace orvi {

QString initials(const QString& name) {
    const QStringList words = name.split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
        // The first character as a person reads it, a surrogate pair whole.
        const QString& word = words[i];
        letters += word.left(word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1);
    }
    return letters.isEmpty() ? QStringLiteral("?") : letters.toUpper();
}

ContactAvatar::ContactAvatar(QString name, int size, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), size_(size) {
    setFixedSize(size, size);
    accessibility::setHidden(this);
}

void ContactAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xA6, 0xD9, 0x6A));
    painter.drawEllipse(rect());
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(size_ * 0.36)));
    painter.setFont(font);
    painter.setPen(QColor(0x0D, 0x10, 0x0E));
    painter.drawText(rect(), Qt::AlignCenter, initials(name_));
}

} // namespace orvi
