#pragma once

#include <QPalette>
#include <QString>

class QApplication;

namespace orvi {

// What every widget of the app wears unless it paints itself: the interface face at the body size,
// and thin scroll bars without arrows that sit quietly on the dark screens.
QString orviStyleSheet();
// The dark palette behind everything the screens do not paint themselves.
QPalette orviPalette();
// The palette, face and style sheet, the desktop's keyboard ways and the focus ring, for the application.
void applyOrviAppearance(QApplication& application);

} // namespace orvi
