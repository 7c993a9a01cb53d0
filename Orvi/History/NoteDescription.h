#pragma once

#include <QString>

#include <cstdint>

namespace orvi {

// What a drawing is to a screen reader: "note_description" with its update time, the date
// abbreviated and the time short, in the user's locale and time zone.
QString noteDescription(int64_t updatedAtMillis);

} // namespace orvi
