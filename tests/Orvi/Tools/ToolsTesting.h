#pragma once

#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Tools/WheelItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <string>

namespace orvi::testing {

inline BrushPreset brushPreset(std::string id, std::string name, std::string baseTool = "WATERCOLOUR") {
    return {.id = id,
            .version = 1,
            .name = std::move(name),
            .recipe = *BrushRecipe::make(id, 1, baseTool, 1, {})};
}

// Runs what is pending, rows and swatches a rebuild let go of included.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A phone-wide window holding a view, shown so that it lays out and takes input.
struct Window {
    QWidget root;
    explicit Window(QWidget* view, int width = 390, int height = 600) {
        view->setParent(&root);
        root.resize(width, height);
        root.show();
    }
};

} // namespace orvi::testing
