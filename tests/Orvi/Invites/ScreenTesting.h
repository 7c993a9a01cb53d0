#pragma once

#include "OrviPlatform/UI/Accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvi::testing {

// Lets queued work and finished coroutines run.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// The widget of `identifier` that is on screen in `root`, or null.
template <class T = QWidget> T* shown(QWidget& root, const QString& identifier) {
    for (auto* widget : root.findChildren<T*>(identifier)) {
        if (widget->isVisibleTo(&root)) {
            return widget;
        }
    }
    return nullptr;
}

inline QString textOf(QWidget& root, const QString& identifier) {
    if (auto* label = shown<QLabel>(root, identifier)) {
        return label->text();
    }
    if (auto* button = shown<QAbstractButton>(root, identifier)) {
        return button->text();
    }
    return {};
}

inline void press(QWidget& root, const QString& identifier) {
    auto* button = shown<QAbstractButton>(root, identifier);
    ASSERT_TRUE(button) << identifier.toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
}

// The texts of the buttons on screen, in the order the widgets were made.
inline QStringList buttonTexts(QWidget& root) {
    QStringList texts;
    for (auto* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&root) && !button->text().isEmpty()) {
            texts << button->text();
        }
    }
    return texts;
}

} // namespace orvi::testing
