#include "Orvi/App/NavigationLog.h"

Q_LOGGING_CATEGORY(navigationLog, "app.orvi.navigation")
