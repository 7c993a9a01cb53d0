#include "Orvi/CanvasScreen/CommentsKeyboard.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>

#include <algorithm>

namespace orvi {

CommentsKeyboard::CommentsKeyboard(QObject* parent) : ObservableObject(parent) {
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            &CommentsKeyboard::follow);
}

double CommentsKeyboard::liftOf(QRectF keyboard, double screenHeight, double bottomInset) {
    if (keyboard.isEmpty()) {
        return 0;
    }
    const double covered = std::max(0.0, screenHeight - keyboard.top());
    return std::max(0.0, covered - bottomInset);
}

void CommentsKeyboard::follow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double height = screen ? screen->geometry().height() : 0;
    assign(lift_, liftOf(QGuiApplication::inputMethod()->keyboardRectangle(), height,
                         UIEnvironment::shared().safeAreaInsets().bottom()));
}

} // namespace orvi
