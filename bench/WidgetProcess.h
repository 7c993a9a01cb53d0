#pragma once

// The one application of a widget bench: drawing offscreen, with data, settings and cache folders
// of its own so that nothing the bench writes reaches the user's, and no session bus to wait on.
#include "bench/Endings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace orvi::bench {

class WidgetProcess {
  public:
    // The process's application, made on first use and kept until the program's main ends.
    static WidgetProcess& shared() {
        static WidgetProcess* process = [] {
            auto* made = new WidgetProcess;
            atEnd([made] { delete made; });
            return made;
        }();
        return *process;
    }

  private:
    WidgetProcess() {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            qputenv(variable, home_.filePath(variable).toUtf8());
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }

    QTemporaryDir home_;
    int argc_ = 1;
    char name_[8] = "bench";
    char* argv_[1] = {name_};
    std::unique_ptr<QApplication> app_;
};

} // namespace orvi::bench
