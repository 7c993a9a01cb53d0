#include "Orvi/DesignSystem/InvitationQR.h"
#include "OrviPlatform/UI/UIEnvironment.h"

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

TEST(InvitationQR, TheCodeOfANewLinkFadesInOverAQuarterSecondAsTheSpinnerFadesOut) {
    ManualFrameClock clock;
    InvitationQR view(std::nullopt, false, nullptr, clock);
    EXPECT_TRUE(view.findChild<QWidget*>("invite.qr")->isHidden());
    const QUrl link("https://orvi.test/invite/Tk-3_a.b");
    view.setLink(link, false);
    EXPECT_TRUE(shows(view, "invite.qr")) << "assistive technologies find the code at once";
    EXPECT_EQ(view.codeOpacity(), 0);
    clock.advance(0);
    clock.advance(InvitationQR::changeSeconds / 2);
    EXPECT_GT(view.codeOpacity(), 0.3);
    EXPECT_LT(view.codeOpacity(), 0.7);
    EXPECT_TRUE(shows(view, "invite.qr-progress")) << "the spinner fades out meanwhile";
    clock.advance(InvitationQR::changeSeconds / 2);
    EXPECT_EQ(view.codeOpacity(), 1);
    EXPECT_FALSE(shows(view, "invite.qr-progress"));
    EXPECT_FALSE(shows(view, "invite.qr-link"));
    EXPECT_EQ(clock.running(), 0);
    EXPECT_EQ(zbarRead(view.grab().toImage()), link.toString());

    // Going, the code fades out and the spinner back in; under Reduce Motion a change is at once.
    view.setLink(std::nullopt, false);
    clock.advance(0);
    clock.advance(InvitationQR::changeSeconds);
    EXPECT_EQ(view.codeOpacity(), 0);
    EXPECT_TRUE(shows(view, "invite.qr-progress"));
    UIEnvironment::shared().setReduceMotion(true);
    view.setLink(link, false);
    EXPECT_EQ(view.codeOpacity(), 1);
    EXPECT_EQ(clock.running(), 0);
    UIEnvironment::shared().reset();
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
