#include "OrviPlatform/Camera/QtCaptureSession.h"

#include <QBuffer>
#include <QCameraDevice>
#include <QCoroFuture>
#include <QCoroTask>
#include <QMediaDevices>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvi;
using Position = CaptureSession::Position;

namespace {

std::optional<std::vector<uint8_t>> pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class QtCaptureSessionTest : public ::testing::Test {
  protected:
    template <class Work> auto onThread(Work work) {
        return QCoro::waitFor([](CameraThread& on, Work job) -> QCoro::Task<std::invoke_result_t<Work&>> {
            auto future = on.run(std::move(job));
            co_return co_await future;
        }(*thread, std::move(work)));
    }

    std::shared_ptr<CameraThread> thread = std::make_shared<CameraThread>();
    std::shared_ptr<QtCaptureSession> session = QtCaptureSession::make(thread, &pngOf);
};

} // namespace

TEST_F(QtCaptureSessionTest, WithoutACameraThereIsNothingToStartAndAShotFailsAtOnce) {
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    const auto answer = onThread([session = session] {
        EXPECT_FALSE(session->camera(Position::back));
        EXPECT_FALSE(session->camera(Position::front));
        EXPECT_FALSE(session->canMakeInput({"gone"}));
        session->addInput({"gone"});
        EXPECT_FALSE(session->input());
        EXPECT_FALSE(session->isRunning());
        EXPECT_FALSE(session->lockForConfiguration());
        EXPECT_TRUE(session->supportedFlashModes().empty());
        session->addOutput();
        EXPECT_FALSE(session->hasVideoConnection());
        std::optional<CaptureSession::Shot> shot;
        session->capture(std::nullopt, true, [&shot](CaptureSession::Shot done) { shot = std::move(done); });
        return shot;
    });
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->bytes);
    EXPECT_TRUE(answer->error);
}

TEST_F(QtCaptureSessionTest, AWebcamTakesAPhotoThatDecodes) {
    if (QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "no camera on this machine";
    }
    const bool running = onThread([session = session] {
        const auto device = session->camera(Position::back);
        if (!device || !session->canAddInput(*device)) {
            return false;
        }
        session->addInput(*device);
        session->addOutput();
        session->startRunning();
        return session->isRunning();
    });
    ASSERT_TRUE(running);
    auto shot = std::make_shared<std::optional<CaptureSession::Shot>>();
    // The output is ready for a photo once the picture flows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->frames().newest().isValid(); }, 10000));
    thread->post([session = session, shot] {
        session->capture(std::nullopt, true, [shot](CaptureSession::Shot done) { *shot = std::move(done); });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return onThread([shot] { return shot->has_value(); }); }, 10000));
    ASSERT_TRUE((*shot)->bytes) << (*shot)->error.value_or("");
    const QByteArray bytes(reinterpret_cast<const char*>((*shot)->bytes->data()),
                           qsizetype((*shot)->bytes->size()));
    EXPECT_FALSE(QImage::fromData(bytes).isNull());
    onThread([session = session] {
        session->stopRunning();
        return 0;
    });
}
