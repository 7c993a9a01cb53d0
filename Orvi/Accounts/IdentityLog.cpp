#include "Orvi/Accounts/IdentityLog.h"

Q_LOGGING_CATEGORY(identityLog, "app.orvi.identity")
