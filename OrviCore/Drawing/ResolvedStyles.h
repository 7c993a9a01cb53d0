#pragma once

#include "OrviCore/Drawing/Mark.h"

#include <vector>

namespace orvi {

// The marks as they are painted: every restyle removed, and each restylable stroke or fill it targets
// in the colour of the last restyle naming it, wherever that stands in the list. Stickers are never
// recoloured. A list without restyles comes back as it is.
std::vector<Mark> resolvedStyles(std::vector<Mark> marks);

} // namespace orvi
