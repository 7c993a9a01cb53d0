#include "Orvi/DesignSystem/Initials.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace orvi {

QString initials(const QString& name) {
    const icu::UnicodeString text(reinterpret_cast<const UChar*>(name.utf16()),
                                  static_cast<int32_t>(name.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return QStringLiteral("?");
    }
    clusters->setText(text);
    icu::UnicodeString letters;
    int words = 0;
    bool inWord = false;
    for (int32_t start = clusters->first(), end = clusters->next();
         end != icu::BreakIterator::DONE && words < 2; start = end, end = clusters->next()) {
        // A cluster is white space by its first code point, as the words are split.
        const bool space = u_hasBinaryProperty(text.char32At(start), UCHAR_WHITE_SPACE);
        if (!space && !inWord) {
            letters.append(text, start, end - start);
            ++words;
        }
        inWord = !space;
    }
    if (letters.isEmpty()) {
        return QStringLiteral("?");
    }
    letters.toUpper(icu::Locale::getRoot());
    return QString(reinterpret_cast<const QChar*>(letters.getBuffer()), letters.length());
}

} // namespace orvi
