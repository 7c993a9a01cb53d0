#pragma once

#include "OrviDevServer/Control/FaultControl.h"
#include "OrviDevServer/Database/ServerDatabase.h"
#include "OrviDevServer/Routing/ServerClock.h"
#include "OrviDevServer/ServerSettings.h"
#include "OrviDevServer/Storage/ObjectStore.h"
#include "OrviDevServer/Storage/StorageSigner.h"

class QNetworkAccessManager;

namespace orvi::devserver {

class LiveRooms;
class PushRelay;

// What every handler may reach of the running server.
struct ServerContext {
    const ServerSettings& settings;
    SQLiteConnection& database;
    ServerClock& clock;
    FaultControl& faults;
    QNetworkAccessManager& network;
    const StorageSigner& storage;
    ObjectStore& objects;
    LiveRooms& rooms;
    PushRelay& pushes;
    // The storage port's base address, "https://127.0.0.1:<port>/".
    std::string storageBase;
};

} // namespace orvi::devserver
