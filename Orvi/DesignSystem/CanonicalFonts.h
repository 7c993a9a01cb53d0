#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"

#include <QRawFont>
#include <QStringList>

#include <optional>

namespace orvi {

class ResourceBundle;

// The app's font services: registering the bundled font files with the process, and the faces the
// written text of drawings is drawn with, read from their files once and cached.
struct CanonicalFonts {
    // A face of a written-text font: the file it came from and the face loaded from it.
    struct GraphicsFont {
        QString path;
        QRawFont value;
    };

    // The interface family's files first, then the fifteen written-text faces in case order.
    static const QStringList& fontFileNames();

    // Registers every font file with the process and the written-text faces with the core's text
    // layout; returns the names that failed, which are also logged in one entry. A file registered
    // before is not a failure.
    static QStringList registerFonts(const ResourceBundle& bundle);

    // The face of `font` (`unspecified` and unknown numbers are `classic`), or none when its file is
    // missing or unreadable. Any thread.
    static std::optional<GraphicsFont> graphicsFont(RevisionWire::TextFont font,
                                                    const ResourceBundle& bundle);

    // The face the core draws a written-text font with, from the main bundle.
    static std::optional<GraphicsFont> textFace(RevisionWire::TextFont font);
};

} // namespace orvi
