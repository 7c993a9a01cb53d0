#include "Orvi/History/NoteDescription.h"

#include "OrviPlatform/Resources/Localization.h"

#include <QDateTime>
#include <QLocale>

namespace orvi {

QString noteDescription(int64_t updatedAtMillis) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(updatedAtMillis);
    const QLocale locale;
    const QString text = locale.toString(when.date(), QLocale::ShortFormat) + ", " +
                         locale.toString(when.time(), QLocale::ShortFormat);
    return localizedFormat("note_description", {text});
}

} // namespace orvi
