#include "Orvi/Invites/InvitationQR.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

using namespace orvi;

namespace {

bool shows(const InvitationQR& view, const char* part) {
    const auto* widget = view.findChild<QWidget*>(part);
    return widget && widget->isVisibleTo(&view);
}

// What another project's decoder reads in a picture of the view.
QString zbarRead(const QImage& picture) {
    QTemporaryDir folder;
    const QString file = folder.filePath("qr.png");
    picture.save(file);
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", "-Sbinary", file});
    zbar.waitForFinished(20000);
    QByteArray read = zbar.readAllStandardOutput();
    if (read.endsWith('\n')) {
        read.chop(1);
    }
    return QString::fromUtf8(read);
}

TEST(InvitationQR, ShowsTheCodeOfTheLinkOnceThereIsOne) {
    InvitationQR view(std::nullopt, false);
    EXPECT_TRUE(view.findChild<QWidget*>("invite.qr")->isHidden());
    const QUrl link("https://orvi.test/invite/Tk-3_a.b");
    view.setLink(link, false);
    EXPECT_TRUE(shows(view, "invite.qr"));
    EXPECT_EQ(zbarRead(view.grab().toImage()), link.toString());
}

TEST(InvitationQR, ShowsTheLinkIconWhenThereIsNoCode) {
    const struct {
        std::optional<QUrl> url;
        bool failed;
        bool code;
        bool icon;
        bool spinner;
    } cases[] = {
        {std::nullopt, false, false, false, true},
        {std::nullopt, true, false, true, false},
        {QUrl("https://orvi.test/invite/abc"), false, true, false, false},
        // Too long for a level-M code: the link is still there to copy and share.
        {QUrl(QString::fromStdString("https://orvi.test/invite/" + std::string(2400, 'a'))), false, false,
         true, false},
    };
    for (const auto& c : cases) {
        const InvitationQR view(c.url, c.failed);
        EXPECT_EQ(shows(view, "invite.qr"), c.code);
        EXPECT_EQ(shows(view, "invite.qr-link"), c.icon);
        EXPECT_EQ(shows(view, "invite.qr-progress"), c.spinner);
    }
}

} // namespace
