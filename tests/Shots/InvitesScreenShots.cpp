// The invite screen, the invitation preview, the join preview, the partner celebration and the scanner in a
// 390 × 844 window over fake services, and the viewfinder frame on a 100-point square, saved into
// the build folder (screenshots/) for a person to look at.
#include "Orvi/DesignSystem/PartnerCelebrationView.h"
#include "Orvi/Invites/InvitePreviewScreen.h"
#include "Orvi/Invites/InviteScreen.h"
#include "Orvi/Invites/JoinPreviewScreen.h"
#include "Orvi/Invites/ScannerScreen.h"
#include "tests/Orvi/Invites/FakeInvitations.h"
#include "tests/Orvi/Invites/ScriptedCapture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

const std::string anaId = "0b9f6c1e-3c1a-4f6e-9a51-5d2f1c0e7a11";

void shoot(QWidget& shown, const QString& name) {
    shown.resize(390, 844);
    shown.show();
    QTest::qWait(400);
    const QImage shot = shown.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(shot.save(out + "/invites-" + name + ".png"));
}

// The calls a shot left waiting go on and end, before the fakes they wait on go.
void release(Gates& gates) {
    gates.openAll();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gates.waiting() == 0; }));
}

TEST(InvitesScreenShots, TheInviteScreen) {
    const struct {
        const char* name;
        std::optional<bool> cached;
        bool gated;
        std::optional<NoteFailure> fails;
        bool copy;
    } cases[] = {
        {"checking", std::nullopt, false, std::nullopt, false},
        {"choose", false, false, std::nullopt, false},
        {"waiting", true, true, std::nullopt, false},
        {"link", true, false, std::nullopt, false},
        {"failed", true, false, NoteFailure(DomainError::offline()), false},
        {"copied", true, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        auto invitations = std::make_shared<FakeInvitations>();
        invitations->cached = c.cached;
        invitations->makeFails = c.fails;
        if (!c.cached) {
            invitations->gated("fresh");
        }
        if (c.gated) {
            invitations->gated("make");
        }
        InviteScreen screen(InviteModel::make(invitations), [] {});
        if (c.copy) {
            screen.show();
            QTest::qWait(50);
            screen.copyLink();
        }
        shoot(screen, QString("invite-") + c.name);
        release(*invitations);
    }
}

TEST(InvitesScreenShots, TheInvitationPreview) {
    const InvitationPreview ana{.invitationId = "i",
                                .relationshipType = RelationshipType::partner,
                                .inviterUserId = anaId,
                                .inviterDisplayName = "Ana Lima"};
    auto with = [&](std::optional<RelationshipType> existing, bool own = false) {
        InvitationPreview preview = ana;
        preview.existingRelationshipType = existing;
        preview.isSelfInvite = own;
        return preview;
    };
    const struct {
        const char* name;
        NoteResult<InvitationPreview> preview;
        bool partnered;
        std::optional<AcceptedInvitation> accepted;
    } cases[] = {
        {"checking", ana, false, std::nullopt},
        {"problem-offline", noteFailed(DomainError::offline()), false, std::nullopt},
        {"problem-gone", noteFailed(DomainError::service(404)), false, std::nullopt},
        {"problem-expired", noteFailed(DomainError::service(410)), false, std::nullopt},
        {"problem-unknown", noteFailed(DomainError::service(500)), false, std::nullopt},
        {"offer-partners", with(std::nullopt), false, std::nullopt},
        {"offer-only-friends", with(std::nullopt), true, std::nullopt},
        {"offer-upgrade", with(RelationshipType::friend_), false, std::nullopt},
        {"own", with(std::nullopt, true), false, std::nullopt},
        {"already-connected", with(RelationshipType::friend_), true, std::nullopt},
        {"connected", ana, false,
         AcceptedInvitation{
             .effectiveType = RelationshipType::friend_, .peerUserId = anaId, .peerDisplayName = "Ana Lima"}},
        {"downgraded", ana, false,
         AcceptedInvitation{.requestedType = RelationshipType::partner,
                            .effectiveType = RelationshipType::friend_,
                            .downgraded = true,
                            .peerUserId = anaId,
                            .peerDisplayName = "Ana Lima"}},
        {"celebration", ana, false,
         AcceptedInvitation{.requestedType = RelationshipType::partner,
                            .effectiveType = RelationshipType::partner,
                            .peerUserId = anaId,
                            .peerDisplayName = "Ana Lima"}},
    };
    for (const auto& c : cases) {
        auto invitations = std::make_shared<FakeInvitations>();
        invitations->previewed = c.preview;
        invitations->partnered = c.partnered;
        if (std::string(c.name) == "checking") {
            invitations->gated("preview");
        }
        if (c.accepted) {
            invitations->accepted = *c.accepted;
        }
        InvitePreviewScreen screen(InvitePreviewModel::make("tok", invitations),
                                   {[] {}, [](std::string) {}, [](auto) {}});
        if (c.accepted) {
            screen.show();
            QTest::qWait(50);
            QCoro::waitFor(screen.model()->accept());
        }
        shoot(screen, QString("preview-") + c.name);
        release(*invitations);
    }
}

TEST(InvitesScreenShots, TheJoinPreview) {
    QTemporaryDir folder;
    const QString picture = folder.filePath("group.png");
    QImage square(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            square.setPixel(x, y, qRgb(40 + x / 2, 90 + y / 3, 200 - x / 3));
        }
    }
    square.save(picture);
    const GroupInvitationPreview crew{.conversationId = "5d2f1c0e-7a11-4f6e-9a51-0b9f6c1e3c1a",
                                      .name = "Sunday sketchers",
                                      .memberCount = 7,
                                      .avatarMediaId = "m"};
    auto flagged = [&](bool member, bool removed, bool full) {
        GroupInvitationPreview preview = crew;
        preview.alreadyMember = member;
        preview.removed = removed;
        preview.full = full;
        return preview;
    };
    const struct {
        const char* name;
        NoteResult<GroupInvitationPreview> preview;
    } cases[] = {
        {"checking", crew},
        {"preview", crew},
        {"member", flagged(true, false, false)},
        {"full", flagged(false, false, true)},
        {"removed", flagged(false, true, false)},
        {"problem-expired", noteFailed(DomainError::service(410, "INVITATION_EXPIRED"))},
        {"problem-revoked", noteFailed(DomainError::service(410, "INVITATION_REVOKED"))},
        {"problem-invalid", noteFailed(DomainError::service(404, "INVALID_INVITATION"))},
        {"problem-offline", noteFailed(DomainError::offline())},
        {"problem-unknown", noteFailed(DomainError::unknown())},
    };
    for (const auto& c : cases) {
        auto work = std::make_shared<FakeGroupJoining>();
        work->previewed = c.preview;
        work->picture = std::filesystem::path(picture.toStdString());
        if (std::string(c.name) == "checking") {
            work->gated("preview");
        }
        JoinPreviewScreen screen(
            JoinPreviewModel::make("code", work), [] {}, [](auto) {});
        shoot(screen, QString("join-") + c.name);
        release(*work);
    }
}

TEST(InvitesScreenShots, TheScanner) {
    const struct {
        const char* name;
        CameraAccess access;
        bool fixture;
        bool runs;
        std::function<void(ScannerScreen&, ScriptedCapture::Script&)> then;
    } cases[] = {
        {"not-asked", CameraAccess::notAsked, false, true, {}},
        {"denied", CameraAccess::denied, false, true, {}},
        {"restricted", CameraAccess::restricted, false, true, {}},
        {"viewfinder", CameraAccess::allowed, false, true, {}},
        {"fixture", CameraAccess::denied, true, true, {}},
        {"unavailable", CameraAccess::allowed, false, false, {}},
        {"notice", CameraAccess::allowed, false, true,
         [](ScannerScreen&, ScriptedCapture::Script& camera) { camera.onCode("4006381333931"); }},
        {"torch-on", CameraAccess::allowed, false, true,
         [](ScannerScreen& screen, ScriptedCapture::Script&) { screen.controller().toggleTorch(); }},
    };
    for (const auto& c : cases) {
        auto camera = std::make_shared<ScriptedCapture::Script>();
        camera->runs = c.runs;
        const CameraAccess access = c.access;
        auto controller = std::make_unique<ScannerController>(
            "orvi.test", std::make_unique<ScriptedCapture>(camera),
            CameraPermission{[access] { return access; },
                             [access]() -> QCoro::Task<CameraAccess> { co_return access; }});
        std::optional<std::vector<QString>> codes;
        if (c.fixture) {
            codes = std::vector<QString>{"4006381333931"};
        }
        ScannerScreen screen(std::move(controller), nullptr, {[] {}, [](Route) {}, [] {}}, codes);
        screen.resize(390, 844);
        screen.show();
        QTest::qWait(50);
        if (c.then) {
            c.then(screen, *camera);
        }
        shoot(screen, QString("scanner-") + c.name);
    }
    QWidget backdrop;
    backdrop.setStyleSheet("background:#171C18;");
    (new ScanFrame(&backdrop))->resize(100, 100);
    backdrop.resize(100, 100);
    backdrop.show();
    QTest::qWait(50);
    const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
    EXPECT_TRUE(backdrop.grab().toImage().save(out + "/invites-scan-frame-100.png"));
}

} // namespace
} // namespace orvi::testing
