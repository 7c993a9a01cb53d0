#pragma once

#include "Orvi/Canvas/Ports/CanvasTarget.h"
#include "Orvi/CanvasScreen/CanvasScreenState.h"
#include "Orvi/Domain/Route.h"

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace orvi {

class AppContainer;
class AppCoordinator;
class Contacts;
class ConversationRepository;

// Which ideas fit a drawing, for the user `me`: its conversation from the cached list, the cached
// relationships when there are contacts. Without a conversation list the conversation is unknown.
CanvasScreenState::IdeaAudienceSource
ideaAudienceSource(std::shared_ptr<ConversationRepository> conversations, std::shared_ptr<Contacts> contacts,
                   std::string me);

// The drawing screen of the draft, peer-draft, note and note-comments routes: its author, a new
// model over the container's services for the target, a new colour book, and actions that reach
// the coordinator, which do nothing without one. A paper start goes to the screen only; a camera or
// library start to the model as well. Main thread.
QWidget* canvasDestination(AppContainer& container, CanvasTarget target, std::optional<NewNoteStart> start,
                           AppCoordinator* coordinator, bool opensWithComments);

// The coordinator's paper hand-off as a drawing screen takes part in it: none, or active and growing
// until its progress animation completes.
ScreenHandoff screenHandoff(const AppCoordinator& coordinator);
// Keeps the screen's hand-off in step with the coordinator's for as long as both live, so that the
// screen takes input once the hand-off it opened under is over.
void followPaperHandoff(AppCoordinator& coordinator, CanvasScreenState& screen);
// After a send has closed the drawing screen: shows the conversation the note went into, unless it is
// the screen the drawing was opened from, which shows again (opened from home, under whatever title).
void showPostedConversation(AppCoordinator& coordinator, EntityID<ConversationKind> conversation);

} // namespace orvi
