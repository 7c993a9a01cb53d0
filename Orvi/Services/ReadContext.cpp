#include "Orvi/Services/ReadContext.h"

#include <QLoggingCategory>

namespace orvi {

Q_LOGGING_CATEGORY(cacheLog, "app.orvi.cache")

void logCacheWriteFailure() {
    qCInfo(cacheLog) << "A cache write failed; the answer stands";
}

} // namespace orvi
