#pragma once

#include "OrviPlatform/UI/Overlays.h"

#include <QList>
#include <QUrl>

#include <functional>

namespace orvi {

// The desktop's share sheet: a sheet of the activities this machine offers for the items. "Copy"
// puts the addresses on the clipboard (links also as text, a GIF file also as its "image/gif"
// bytes); "Save as…", for files, asks where in a save dialog that opens in the Pictures folder and
// writes a copy there, beside its place first. Any activity closes the sheet. Main thread.
class ShareSheet : public Sheet {
    Q_OBJECT
  public:
    // The path the person chose, or an empty text when they cancelled.
    using ChooseSavePath = std::function<QString(QWidget* parent, const QString& suggested)>;

    ShareSheet(QWidget* host, QList<QUrl> items, std::function<void()> onDismiss,
               ChooseSavePath chooseSavePath = {});

    static void copy(const QList<QUrl>& items);
    // False when the copy could not be written; nothing is left then.
    static bool saveCopy(const QString& file, const QString& path);

  private:
    QList<QUrl> items_;
};

} // namespace orvi
