#include "Orvi/History/NoteDescription.h"

#include "OrviPlatform/Resources/Localization.h"

#include <QLocale>

#include <unicode/datefmt.h>

#include <memory>
#include <string>

namespace orvi {

QString noteDescription(int64_t updatedAtMillis) {
    // The date abbreviated and the time short, as ICU writes them for the user's locale.
    const icu::Locale locale(QLocale().name().toStdString().c_str());
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
    std::string text;
    if (format) {
        icu::UnicodeString written;
        format->format(static_cast<UDate>(updatedAtMillis), written);
        written.toUTF8String(text);
    }
    return localizedFormat("note_description", {QString::fromStdString(text)});
}

} // namespace orvi
