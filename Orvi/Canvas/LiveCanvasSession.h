#pragma once

#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Drawing/StyleEdit.h"
#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Models/DrawingIdeas.h"

#include <string>

namespace orvi {

// The canvas's side of a live room, the calls it makes; the live co-drawing service implements it
// over the peer links. Every call is queued and answers nothing.
class LiveCanvasSession {
  public:
    virtual ~LiveCanvasSession() = default;

    virtual void join(const std::string& conversationId, const std::string& noteId) = 0;
    virtual void leave(const std::string& noteId, bool keepsWork) = 0;
    // The stroke being drawn, a batch at a time.
    virtual void send(const LiveStrokeOperation& operation) = 0;
    virtual void placeSticker(const Sticker& sticker) = 0;
    virtual void withdrawSticker(const std::string& stickerId) = 0;
    virtual void placeFill(const Fill& fill) = 0;
    virtual void withdrawFill(const std::string& fillId) = 0;
    virtual void editStyle(const StyleEdit& edit) = 0;
    virtual void withdrawStyle(const std::string& editId) = 0;
    // The marks and comments a post took into the note.
    virtual void commit(const IdSet& markIds, const IdSet& commentIds) = 0;
    // Marks the opened note holds already leave the shared canvas.
    virtual void acknowledge(const IdSet& markIds) = 0;
    virtual void forgetDeparted() = 0;
    // The user leaves the canvas for a moment; the room is held for them.
    virtual void stepOut() = 0;
    // The user is drawing now, before a picture source opens.
    virtual void markDrawing() = 0;
    // The idea the user rolled, as its place in the audience's list, so the peers land on it too.
    virtual void sendIdeaRoll(IdeaAudience audience, int64_t index) = 0;
};

} // namespace orvi
