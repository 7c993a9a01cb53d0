#include "Orvi/Notes/DraftPreview.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Media/RevisionImages.h"

#include <QThreadPool>

namespace orvi {

QCoro::Task<std::optional<std::string>> renderDraftPreview(DrawingDraft draft, CanvasPictures* pictures,
                                                           const PhotoStore* photos) {
    const auto marks = draft.visibleMarks();
    Pictures table;
    for (const auto& mark : marks) {
        const auto* sticker = mark.image();
        if (!pictures || !sticker || !sticker->hasImage() || table.contains(sticker->imageID)) {
            continue;
        }
        auto imageID = sticker->imageID;
        if (auto bitmap = co_await pictures->bitmap(std::move(imageID))) {
            table.emplace(sticker->imageID, bitmap->image);
        }
    }
    std::optional<std::filesystem::path> photoFile;
    if (const auto* photo = draft.background.photo(); photo && photos) {
        photoFile = photos->fileURL(photo->photoID);
    }
    auto rendering = [&]() -> std::optional<std::string> {
        std::optional<PixelSurface> background;
        if (const auto bytes = photoFile ? readFileBytes(*photoFile) : std::nullopt) {
            if (const auto header = ImageDecoder::header(byteSpan(*bytes))) {
                background = ImageDecoder::decode(byteSpan(*bytes), header->width, header->height);
            }
        }
        const auto webp =
            RevisionImages::composite(draft.background.aspectRatio(), background ? &*background : nullptr,
                                      draft.background.colour(), marks, table);
        if (!webp) {
            return std::nullopt;
        }
        return std::string(webp->begin(), webp->end());
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(rendering));
}

} // namespace orvi
