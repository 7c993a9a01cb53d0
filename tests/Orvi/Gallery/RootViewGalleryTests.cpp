#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// `orvi-gallery --screenshots` as `./dev gallery` runs it: one picture of every root-view state and
// of the main screens over their fixtures, each with something drawn on it, written with folders of
// its own.
namespace {

TEST(RootViewGallery, WritesAPictureOfEveryRootViewState) {
    QTemporaryDir home;
    QProcess gallery;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        environment.insert(variable, home.filePath(variable));
    }
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    gallery.setProcessEnvironment(environment);
    gallery.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gallery.start(ORVI_GALLERY_PROGRAM, {"--screenshots", home.filePath("gallery")});
    ASSERT_TRUE(gallery.waitForFinished(60000));
    EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gallery.exitCode(), 0);

    const QStringList states{"storage-disk-full",
                             "storage-newer-data",
                             "storage-failed",
                             "loading",
                             "onboarding",
                             "home",
                             "route",
                             "sheet",
                             "handoff-0",
                             "handoff-0.5",
                             "handoff-1",
                             "screen-home",
                             "screen-conversation",
                             "screen-history",
                             "screen-settings",
                             "screen-contacts",
                             "screen-group",
                             "screen-new-note",
                             "screen-canvas",
                             "screen-canvas-fan"};
    for (const QString& state : states) {
        const QImage picture(QDir(home.filePath("gallery")).filePath(state + ".png"));
        ASSERT_FALSE(picture.isNull()) << state.toStdString();
        EXPECT_EQ(picture.size(), QSize(390, 844)) << state.toStdString();
        const QImage plain = picture.convertToFormat(QImage::Format_RGB32);
        bool drawn = false;
        for (int y = 0; y < plain.height() && !drawn; y += 4) {
            for (int x = 0; x < plain.width() && !drawn; x += 4) {
                drawn = plain.pixel(x, y) != plain.pixel(0, 0);
            }
        }
        EXPECT_TRUE(drawn) << state.toStdString() << " shows only its background";
    }
    const QDir written(home.filePath("gallery"));
    EXPECT_NE(QImage(written.filePath("screen-canvas.png")),
              QImage(written.filePath("screen-canvas-fan.png")))
        << "the tool fan opened";
}

} // namespace
