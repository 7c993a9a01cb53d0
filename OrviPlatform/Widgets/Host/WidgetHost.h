#pragma once

#include "OrviPlatform/Widgets/Host/PlacedWidgets.h"
#include "OrviPlatform/Widgets/Host/WidgetTap.h"
#include "OrviPlatform/Widgets/WidgetModule.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QMenu;

namespace orvi {

class HostClock;
class HostedTimeline;
class StayAbove;
class WidgetTileWindow;

// The desktop's widget system: the placed widgets of one extension, each a tile window showing its
// timeline, kept in the host's file; timelines are asked for at start, on a change of a widget's
// configuration and when the app asks. Main thread.
class WidgetHost : public QObject {
    Q_OBJECT
  public:
    struct Hosted {
        PlacedWidget placed;
        const widgets::Widget* widget = nullptr;
        HostedTimeline* timeline = nullptr;
        QPointer<WidgetTileWindow> window;
    };

    WidgetHost(const WidgetModule& module, PlacedWidgets store, HostClock& clock, WidgetTap tap,
               QObject* parent = nullptr);
    ~WidgetHost() override;

    // Places the stored widgets, or one small widget of the first kind when none is stored. Says once
    // on the error stream when the stored file could not be read and was set aside.
    void start();

    void reloadTimelines(const QString& kind);
    void reloadAllTimelines();

    // What the menu offers.
    void addWidget(const std::string& kind);
    void choose(size_t index, widgets::Configuration configuration);
    void setFamily(size_t index, widgets::Family family);
    void remove(size_t index);
    void tap(size_t index);
    // The menu of a placed widget: add, the conversation choice, the family, remove.
    QMenu* menu(size_t index);

    const std::vector<std::unique_ptr<Hosted>>& hosted() const { return hosted_; }

  private:
    void place(PlacedWidget placed);
    void save() const;
    size_t indexOf(const Hosted* hosted) const;

    const WidgetModule& module_;
    PlacedWidgets store_;
    HostClock& clock_;
    WidgetTap tap_;
    std::vector<std::unique_ptr<Hosted>> hosted_;
    StayAbove* above_ = nullptr;
};

} // namespace orvi
