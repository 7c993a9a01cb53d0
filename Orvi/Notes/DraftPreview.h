#pragma once

#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Media/PhotoStore.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <QCoroTask>

#include <optional>
#include <string>

namespace orvi {

// The picture a note shows while its revision is on the way: the draft's visible marks over its
// paper, colour or photo, rendered as the revision's composite will be. Pictures that cannot be had
// are left out, as is a photo whose file is gone. None when the rendering fails. Off the main
// thread; the picture store and the photo store outlive the call.
QCoro::Task<std::optional<std::string>> renderDraftPreview(DrawingDraft draft, CanvasPictures* pictures,
                                                           const PhotoStore* photos);

} // namespace orvi
