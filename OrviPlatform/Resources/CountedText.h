#pragma once

#include "OrviPlatform/Resources/Localization.h"

#include <cstdint>

namespace orvi {

// The text of `key` for `count` in the language of `strings`, filled with the count as that
// language's locale writes it: the variant "<key>.<category>" for the count's plural category by
// ICU's rules of the language ("one", "few", "other"…) where the table has one, else the text of
// `key`.
QString countedText(const Localization& strings, const QString& key, int64_t count);

// The text of `key` for `count` in the app's language.
inline QString localizedCount(const QString& key, int64_t count) {
    return countedText(Localization::shared(), key, count);
}

} // namespace orvi
