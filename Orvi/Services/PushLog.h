#pragma once

#include <QLoggingCategory>

// "app.orvi.push": registration, delivery and presentation of notifications.
Q_DECLARE_LOGGING_CATEGORY(pushLog)
