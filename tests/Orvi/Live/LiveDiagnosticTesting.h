#pragma once

#include "Orvi/Live/LiveDiagnosticModel.h"
#include "Orvi/Live/LiveDiagnosticScreen.h"
#include "tests/OrviLive/Support/EngineFixture.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace orvi::testing {

// The diagnostic model, and the screen that takes it, over a real engine on the virtual runtime.
class LiveDiagnosticTest : public EngineFixture {
  protected:
    // The model, until the screen takes it; `model` reaches it either way.
    std::unique_ptr<LiveDiagnosticModel> made = std::make_unique<LiveDiagnosticModel>(
        LinksAccess{std::shared_ptr<LiveLinks>(engine.get(), [](LiveLinks*) {}), runtime->executor()},
        nullptr, "0123456789abcdef");
    LiveDiagnosticModel* model = made.get();
    std::unique_ptr<LiveDiagnosticScreen> screen;

    LiveDiagnosticScreen& show(std::function<void()> back) {
        screen = std::make_unique<LiveDiagnosticScreen>(std::move(made), std::move(back));
        screen->show();
        return *screen;
    }
    void settle() {
        for (int round = 0; round < 10; ++round) {
            runtime->drain();
            QCoreApplication::processEvents();
        }
    }
    void TearDown() override {
        model->stopFollowing();
        settle();
        screen.reset();
        made.reset();
        EngineFixture::TearDown();
    }
};

} // namespace orvi::testing
