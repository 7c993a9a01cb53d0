#include "OrviPlatform/Share/ShareSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvi;

namespace {

QString gifFile(const QTemporaryDir& folder) {
    const QString path = folder.filePath("orvi-versions.gif");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("GIF89a-bytes");
    return path;
}

void press(QWidget& host, const char* identifier) {
    auto* button = host.findChild<QAbstractButton*>(identifier);
    ASSERT_TRUE(button) << identifier;
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(ShareSheetTest, CopyPutsTheFileOnTheClipboardAsAnAddressAndAsAGif) {
    QTemporaryDir folder;
    const QString gif = gifFile(folder);
    QWidget host;
    host.resize(390, 844);
    host.show();
    int dismissed = 0;
    auto* sheet = new ShareSheet(&host, {QUrl::fromLocalFile(gif)}, [&] { ++dismissed; });
    press(*sheet, "share.copy");
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(gif)});
    EXPECT_EQ(copied->data("image/gif"), "GIF89a-bytes");
    EXPECT_FALSE(copied->hasFormat("text/plain"));
    EXPECT_EQ(dismissed, 1);

    // A link is copied as its address and as text, to paste anywhere, and offers no saving.
    sheet = new ShareSheet(&host, {QUrl("https://orvi.test/invite/abc")}, {});
    EXPECT_FALSE(sheet->findChild<QAbstractButton*>("share.save-as"));
    press(*sheet, "share.copy");
    EXPECT_EQ(QApplication::clipboard()->mimeData()->urls(),
              QList<QUrl>{QUrl("https://orvi.test/invite/abc")});
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data("text/plain"), "https://orvi.test/invite/abc");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat("image/gif"));
}

TEST(ShareSheetTest, SaveAsWritesACopyWhereThePersonChoseOrNothingWhenTheyCancel) {
    QTemporaryDir folder;
    const QString gif = gifFile(folder);
    QWidget host;
    host.resize(390, 844);
    host.show();
    const QString chosen = folder.filePath("kept.gif");
    auto* sheet =
        new ShareSheet(&host, {QUrl::fromLocalFile(gif)}, {}, [&](QWidget*, const QString& suggested) {
            EXPECT_TRUE(suggested.endsWith("orvi-versions.gif"));
            return chosen;
        });
    press(*sheet, "share.save-as");
    QFile kept(chosen);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "GIF89a-bytes");

    sheet = new ShareSheet(&host, {QUrl::fromLocalFile(gif)}, {},
                           [](QWidget*, const QString&) { return QString(); });
    press(*sheet, "share.save-as");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_FALSE(ShareSheet::saveCopy(folder.filePath("missing.gif"), folder.filePath("copy.gif")));
    EXPECT_FALSE(QFile::exists(folder.filePath("copy.gif")));
}

} // namespace
