#pragma once

#include "Orvi/Invites/ScannerController.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

// A camera that records what it is asked, in order; a start waits while the test holds it.
class ScriptedCapture : public QRScanning {
  public:
    struct Script : Gates {
        bool runs = true;
        bool torch = true;
        int configured = 0;
        bool sessionRunning = false;
        std::vector<std::string> calls;
        std::function<void(QString)> onCode;
        std::function<void()> onStopped;
        // The running camera fails on its own, as a device that could not deliver does.
        void fail() {
            sessionRunning = false;
            onStopped();
        }
    };
    explicit ScriptedCapture(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    QCoro::Task<std::optional<Started>> start(std::function<void(QString)> onCode,
                                              std::function<void()> onStopped) override {
        const auto script = script_;
        script->calls.push_back("start");
        script->onCode = std::move(onCode);
        script->onStopped = std::move(onStopped);
        co_await script->pass("start");
        if (!script->runs) {
            co_return std::nullopt;
        }
        if (script->configured == 0) {
            ++script->configured;
        }
        script->sessionRunning = true;
        co_return Started{script->torch};
    }
    void stop() override {
        script_->calls.push_back("stop");
        script_->sessionRunning = false;
    }
    void setTorch(bool on) override { script_->calls.push_back(on ? "torch on" : "torch off"); }

  private:
    std::shared_ptr<Script> script_;
};

} // namespace orvi::testing
