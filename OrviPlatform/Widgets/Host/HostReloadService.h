#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>

namespace orvi {

class WidgetHost;

// The host's reload service on the session bus, under "app.orvi.WidgetHost": the app asks it to
// build the timelines of one widget kind, or of all, anew. The name is the host's while it lives.
class HostReloadService : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.orvi.WidgetHost")
  public:
    enum class Claim { owned, taken, noBus };

    explicit HostReloadService(WidgetHost* host);
    ~HostReloadService() override;

    // Owns the service name and serves the host's object; `taken` when another host owns the name.
    static Claim claim(WidgetHost* host);

  public Q_SLOTS:
    void ReloadTimelines(const QString& kind);
    void ReloadAllTimelines();

  private:
    WidgetHost* host_;
};

} // namespace orvi
