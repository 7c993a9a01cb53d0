#include "Orvi/App/ContainerCanvasServices.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/Canvas/StoredCanvasDrafts.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "Orvi/Notes/NoteContributions.h"

namespace orvi {

ContainerCanvasServices containerCanvasServices(const AppContainer& container) {
    return {container.canvasDrafts(), container.newNotePoster(), container.noteContributions()};
}

} // namespace orvi
