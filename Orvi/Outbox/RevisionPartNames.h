#pragma once

#include "Orvi/Domain/EntityID.h"

#include <string>
#include <string_view>

namespace orvi {

// The media cache's names of a revision's parts ("delta", "overlay", "composite", a sticker's), and
// of the preview a note shows until its revision is on the server.
inline std::string revisionPartName(const EntityID<RevisionKind>& revisionId, std::string_view word) {
    return "revision-" + revisionId.rawValue + "-" + std::string(word);
}

inline std::string notePreviewName(const EntityID<NoteKind>& noteId) {
    return "note-" + noteId.rawValue + "-composite";
}

} // namespace orvi
