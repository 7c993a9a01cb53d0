#pragma once

#include "Orvi/Canvas/CanvasDrafts.h"
#include "Orvi/Canvas/NewNotePoster.h"
#include "Orvi/Canvas/NoteContributing.h"

#include <memory>

namespace orvi {

class AppContainer;

// The container's services a canvas sends and saves through, as the canvas's interfaces. Kept
// apart from the canvas's own headers: the notes service's photo store and the canvas's photo
// interface share a name.
struct ContainerCanvasServices {
    std::shared_ptr<CanvasDrafts> drafts;
    std::shared_ptr<NewNotePoster> poster;
    std::shared_ptr<NoteContributing> contributions;
};

ContainerCanvasServices containerCanvasServices(const AppContainer& container);

} // namespace orvi
