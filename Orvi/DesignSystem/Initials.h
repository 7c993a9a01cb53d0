#pragma once

#include <QString>

namespace orvi {

// The first characters (whole grapheme clusters) of the first two words of a display name, split at
// Unicode white space and upper-cased by the full case mapping; "?" when the name has no word.
QString initials(const QString& name);

} // namespace orvi
