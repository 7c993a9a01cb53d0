#pragma once

#include <QLoggingCategory>

// "app.orvi.identity": the device key and what signing out erases.
Q_DECLARE_LOGGING_CATEGORY(identityLog)
