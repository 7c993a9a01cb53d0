#pragma once

#include "Orvi/Domain/Note.h"
#include "OrviCore/Drawing/CanvasBackground.h"

#include <functional>
#include <optional>
#include <string>

namespace orvi {

// The server's hold on a live note created for a new note of a conversation, kept while the
// canvas is open; the live co-drawing service implements it.
class FreshNoteHold {
  public:
    virtual ~FreshNoteHold() = default;

    // The canvas's current background, which the hold starts or updates the note with.
    virtual void follow(const CanvasBackground& background) = 0;
    // No further holding; a held note is released, `posted` telling whether the canvas posted.
    virtual void end(bool posted) = 0;
    // The fresh live note held now, if any.
    virtual std::optional<EntityID<NoteKind>> note() const = 0;
    virtual std::optional<Note> heldNote() const = 0;
    // Told the held note once the server holds it live; an empty action tells no one.
    virtual void setOnLive(std::function<void(const Note&)> onLive) = 0;
};

} // namespace orvi
