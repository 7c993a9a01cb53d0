#pragma once

#include <QFont>

namespace orvi {

// The system font of the widget's texts: fontconfig's default sans face at `points`.
inline QFont widgetFont(int points, QFont::Weight weight) {
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

} // namespace orvi
