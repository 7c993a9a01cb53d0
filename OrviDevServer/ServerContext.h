#pragma once

#include "OrviDevServer/Control/FaultControl.h"
#include "OrviDevServer/Database/ServerDatabase.h"
#include "OrviDevServer/Routing/ServerClock.h"
#include "OrviDevServer/ServerSettings.h"

class QNetworkAccessManager;

namespace orvi::devserver {

// What every handler may reach of the running server.
struct ServerContext {
    const ServerSettings& settings;
    SQLiteConnection& database;
    ServerClock& clock;
    FaultControl& faults;
    QNetworkAccessManager& network;
};

} // namespace orvi::devserver
