#pragma once

#include "Orvi/Groups/GroupMaker.h"
#include "Orvi/Services/ConversationRepository.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <QBuffer>
#include <QImage>

namespace orvi::testing {

// A JPEG of one colour.
inline QByteArray solidJPEG(int width, int height, QRgb colour = 0xFF3366CC) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPEG", 90));
    return bytes;
}

// Alice's wizard services over the development backend, her store and her file areas.
class GroupMakerTest : public NotesTest {
  protected:
    std::shared_ptr<ConversationRepository> conversations =
        std::make_shared<ConversationRepository>(context());
    std::shared_ptr<Contacts> contacts = std::make_shared<Contacts>(context(), conversations);
    std::shared_ptr<GroupMaker> maker = std::make_shared<GroupMaker>(
        contacts, *media, PhotoStore(files, media->cache()), files.disposableRoot() / "uploads");
};

} // namespace orvi::testing
