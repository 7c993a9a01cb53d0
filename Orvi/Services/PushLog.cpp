#include "Orvi/Services/PushLog.h"

Q_LOGGING_CATEGORY(pushLog, "app.orvi.push")
