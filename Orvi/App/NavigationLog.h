#pragma once

#include <QLoggingCategory>

// "app.orvi.navigation": routes, links and what the coordinator shows.
Q_DECLARE_LOGGING_CATEGORY(navigationLog)
