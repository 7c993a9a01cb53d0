#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace orvi::testing {

// Collects the navigation log while it lives.
struct LogCapture {
    static inline std::vector<std::string> messages;
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (std::string(context.category ? context.category : "") == "app.orvi.navigation") {
            messages.push_back(message.toStdString());
        }
    }
    QtMessageHandler previous;
    LogCapture() : previous(qInstallMessageHandler(handler)) { messages.clear(); }
    ~LogCapture() { qInstallMessageHandler(previous); }
};

} // namespace orvi::testing
