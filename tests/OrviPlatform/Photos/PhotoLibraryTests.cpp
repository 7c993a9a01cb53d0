#include "OrviPlatform/Photos/PhotoLibrary.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace orvi;

namespace {

QString write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray read(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(FolderPhotoLibraryTest, EveryFileGoesInUnderANewNameAndNothingThereIsReplaced) {
    QTemporaryDir root;
    const QString folder = root.filePath("Pictures");
    FolderPhotoLibrary library(folder.toStdString());
    EXPECT_EQ(QCoro::waitFor(library.requestAddOnlyAuthorization()), PhotoAuthorization::authorized);
    const QString first = write(root.filePath("orvi-replay.gif"), "first");
    EXPECT_TRUE(QCoro::waitFor(library.addFile(first.toStdString())));
    write(first, "second");
    EXPECT_TRUE(QCoro::waitFor(library.addFile(first.toStdString())));
    QStringList added = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(added.size(), 2) << added.join(", ").toStdString();
    QList<QByteArray> contents;
    for (const QString& name : added) {
        EXPECT_TRUE(name.startsWith("Orvi ") && name.endsWith(".gif")) << name.toStdString();
        contents << read(QDir(folder).filePath(name));
    }
    std::ranges::sort(contents);
    EXPECT_EQ(contents, (QList<QByteArray>{"first", "second"}));

    EXPECT_FALSE(QCoro::waitFor(library.addFile(root.filePath("missing.gif").toStdString())));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing half-written";
}

TEST(FolderPhotoLibraryTest, TakenNamesAreSkipped) {
    QTemporaryDir root;
    const auto folder = std::filesystem::path(root.path().toStdString());
    EXPECT_EQ(FolderPhotoLibrary::freeName(folder, "2026-12-16 at 09.30.05", ".gif", 1),
              folder / "Orvi 2026-12-16 at 09.30.05.gif");
    EXPECT_EQ(FolderPhotoLibrary::freeName(folder, "2026-12-16 at 09.30.05", ".gif", 3),
              folder / "Orvi 2026-12-16 at 09.30.05 3.gif");
}

} // namespace
