#include "Orvi/Settings/ProfilePicture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace orvi;

namespace {

std::filesystem::path savedPicture(const QTemporaryDir& folder, const QString& name, QSize size,
                                   QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString file = folder.filePath(name);
    EXPECT_TRUE(picture.save(file));
    return file.toStdString();
}

// The view as a repaint draws it, on a transparent square.
QImage paintedPicture(ProfilePicture& view) {
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    view.paint(painter);
    return target;
}

TEST(ProfilePicture, WithoutAPictureItCanShowTheInitialsStandIn) {
    QTemporaryDir folder;
    const std::filesystem::path garbage = folder.filePath("garbage.jpg").toStdString();
    std::ofstream(garbage, std::ios::binary) << "not a picture";
    const struct {
        const char* name;
        std::optional<std::filesystem::path> file;
    } cases[] = {
        {"no file", std::nullopt},
        {"a missing file", folder.filePath("missing.png").toStdString()},
        {"not a picture", garbage},
    };
    for (const auto& c : cases) {
        ProfilePicture view("Ada Lovelace", c.file, 80);
        EXPECT_FALSE(view.showsPicture()) << c.name;
        EXPECT_EQ(paintedPicture(view).pixelColor(40, 40).alpha(), 0) << c.name << ": the initials draw it";
    }
}

TEST(ProfilePicture, AWidePictureFillsTheCircleAndNothingOutsideIt) {
    QTemporaryDir folder;
    ProfilePicture view("Ada", savedPicture(folder, "wide.png", QSize(300, 100), Qt::red), 80);
    ASSERT_TRUE(view.showsPicture());
    const QImage painted = paintedPicture(view);
    for (const QPoint inside :
         {QPoint(40, 40), QPoint(1, 40), QPoint(78, 40), QPoint(40, 1), QPoint(40, 78)}) {
        EXPECT_EQ(painted.pixelColor(inside).red(), 255) << inside.x() << "," << inside.y();
    }
    for (const QPoint corner : {QPoint(2, 2), QPoint(77, 2), QPoint(2, 77), QPoint(77, 77)}) {
        EXPECT_EQ(painted.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    }
}

TEST(ProfilePicture, ARewrittenFileIsDecodedAgain) {
    QTemporaryDir folder;
    const auto file = savedPicture(folder, "me.png", QSize(120, 120), Qt::red);
    ProfilePicture first("Ada", file, 80);
    EXPECT_EQ(paintedPicture(first).pixelColor(40, 40), QColor(Qt::red));
    savedPicture(folder, "me.png", QSize(120, 120), Qt::blue);
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    ProfilePicture again("Ada", file, 80);
    EXPECT_EQ(paintedPicture(again).pixelColor(40, 40), QColor(Qt::blue));
}

} // namespace
