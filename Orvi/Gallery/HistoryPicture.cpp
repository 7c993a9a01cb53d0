#include "Orvi/Gallery/GalleryScreens.h"
#include "Orvi/History/NoteHistoryModel.h"
#include "Orvi/History/NoteHistoryScreen.h"
#include "OrviPlatform/Photos/PhotoLibrary.h"
#include "tests/Orvi/History/FakeHistory.h"

namespace orvi::gallery {

// A note of three revisions by two people, opened at the newest with the hint to draw under it.
Fixture history(const QDir& pictures) {
    auto reads = std::make_shared<testing::FakeHistory>();
    reads->names = {{"mira", "Mira"}};
    const int64_t hour = 3'600'000;
    std::vector<Revision> revisions;
    for (int sequence = 1; sequence <= 3; ++sequence) {
        const std::string id = "r" + std::to_string(sequence);
        Revision revision = testing::revision(id, sequence, sequence == 2 ? "mira" : "me");
        revision.createdAt = now - (4 - sequence) * 5 * hour;
        revisions.push_back(revision);
        reads->pictures[id] = std::filesystem::path(savedNotePicture(
            pictures, QString::fromStdString("history-" + id), 0xFFF4EFE3, 0xFF1B1B1F, sequence - 1));
    }
    reads->stored = revisions;
    reads->server = revisions;
    auto library = std::make_shared<FolderPhotoLibrary>(pictures.path().toStdString());
    auto model = NoteHistoryModel::make("note", reads);
    return {std::make_unique<NoteHistoryScreen>(
                model, std::string("r3"), NoteHistoryScreen::Actions{[] {}, [] {}, {}}, nullptr, library),
            [model] {
                // The cards near the focused newest one fetch their pictures; the oldest waits.
                const auto& entries = model->entries();
                return !model->loading() && entries.size() >= 2 && entries[0].picture && entries[1].picture;
            }};
}

} // namespace orvi::gallery
