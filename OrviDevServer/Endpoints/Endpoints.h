#pragma once

#include "OrviDevServer/Routing/Router.h"

// The API's routes, one function per family of the catalogue.
namespace orvi::devserver {

void addAccountEndpoints(Router& router);
void addAppDataEndpoints(Router& router);
void addRelationshipEndpoints(Router& router);
void addConversationEndpoints(Router& router);
void addGroupEndpoints(Router& router);
void addMediaEndpoints(Router& router);
void addNoteEndpoints(Router& router);
void addCommentEndpoints(Router& router);
void addLiveEndpoints(Router& router);
void addLiveInviteEndpoints(Router& router);
void addPushEndpoints(Router& router);

} // namespace orvi::devserver
