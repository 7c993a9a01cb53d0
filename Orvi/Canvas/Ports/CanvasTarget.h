#pragma once

#include "Orvi/Domain/EntityID.h"

#include <string>
#include <variant>

namespace orvi {

// What a canvas draws for: a new note in a conversation or to a person, a contribution to an
// existing note, or a scratch canvas that is never posted. Each has the key of its saved draft.
class CanvasTarget {
  public:
    struct Scratch {
        friend bool operator==(const Scratch&, const Scratch&) = default;
    };

    static CanvasTarget conversation(EntityID<ConversationKind> id) { return CanvasTarget(std::move(id)); }
    static CanvasTarget peer(EntityID<UserKind> id) { return CanvasTarget(std::move(id)); }
    static CanvasTarget note(EntityID<NoteKind> id) { return CanvasTarget(std::move(id)); }
    static CanvasTarget scratch() { return CanvasTarget(Scratch{}); }

    const EntityID<ConversationKind>* conversation() const {
        return std::get_if<EntityID<ConversationKind>>(&value_);
    }
    const EntityID<UserKind>* peer() const { return std::get_if<EntityID<UserKind>>(&value_); }
    const EntityID<NoteKind>* note() const { return std::get_if<EntityID<NoteKind>>(&value_); }
    bool isScratch() const { return std::holds_alternative<Scratch>(value_); }

    // "draft:" + the conversation id, "peer:" + the user id, the note id as it stands, "scratch".
    std::string draftKey() const;

    friend bool operator==(const CanvasTarget&, const CanvasTarget&) = default;

  private:
    using Value = std::variant<EntityID<ConversationKind>, EntityID<UserKind>, EntityID<NoteKind>, Scratch>;
    explicit CanvasTarget(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace orvi
