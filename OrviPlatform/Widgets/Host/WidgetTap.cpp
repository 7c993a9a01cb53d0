#include "OrviPlatform/Widgets/Host/WidgetTap.h"

#include "OrviPlatform/App/SingleInstance.h"

#include <QProcess>
#include <QUrl>

namespace orvi {

namespace {

// How long a running instance has to answer before it counts as none, and a started one to come up.
constexpr int runningAnswer = 500;
constexpr int startedAnswer = 15000;

} // namespace

WidgetTap::WidgetTap(QString instanceFolder, QString program)
    : instanceFolder_(std::move(instanceFolder)), program_(std::move(program)) {}

bool WidgetTap::isWidgetLink(const std::string& url) {
    if (url.empty() || url.size() > maxLinkBytes) {
        return false;
    }
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().compare("orvi", Qt::CaseInsensitive) == 0 &&
           parsed.host().compare("widget", Qt::CaseInsensitive) == 0 && parsed.path().startsWith('/');
}

bool WidgetTap::open(const std::optional<std::string>& url) const {
    if (url && !isWidgetLink(*url)) {
        return false;
    }
    const QStringList links = url ? QStringList{QString::fromStdString(*url)} : QStringList{};
    waits_->start([folder = instanceFolder_, program = program_, links] {
        if (SingleInstance::forward(folder, links, runningAnswer)) {
            return;
        }
        // Started bare; the link travels over the socket once the instance listens.
        if (QProcess::startDetached(program, {})) {
            SingleInstance::forward(folder, links, startedAnswer);
        }
    });
    return true;
}

} // namespace orvi
