#pragma once

#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <string>

namespace orvi {

// What a tap on a placed widget opens: a widget link goes to the running app over its single-instance
// socket, as a later start of the app hands over its links; with no instance, the app is started
// without arguments (a command line is readable by every local user, and the link holds its key)
// and the link follows once its socket answers. Without a link the app is started or raised. Any
// other link opens nothing. Ends once the taps it started have.
class WidgetTap {
  public:
    static constexpr size_t maxLinkBytes = 512;

    // `instanceFolder`: where the app's single-instance socket lies; `program`: the app to start.
    WidgetTap(QString instanceFolder, QString program);

    // Whether `url` is a link this tap follows: "orvi://widget/…", at most 512 bytes.
    static bool isWidgetLink(const std::string& url);

    // Runs on a worker thread; false when the link is refused.
    bool open(const std::optional<std::string>& url) const;

  private:
    QString instanceFolder_;
    QString program_;
    // Threads of its own: a tap waits up to 15 s for the app it started, and the shared pool's few
    // threads build the widgets' timelines meanwhile.
    std::unique_ptr<QThreadPool> waits_ = std::make_unique<QThreadPool>();
};

} // namespace orvi
