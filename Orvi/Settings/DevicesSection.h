#pragma once

#include "Orvi/Settings/SettingsModel.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orvi {

class SignOut;

// The account's devices in a card, this computer first with its sign-out control, or the sign-out as a
// text action above the card when the list has no row for this computer; placeholder bars while the
// first load runs and a failure text after a failed one. Without a sign-out service neither entry
// shows. Main thread.
class DevicesSection : public QWidget {
    Q_OBJECT
  public:
    DevicesSection(SettingsModel& model, std::shared_ptr<SignOut> signOut, std::function<void()> askSignOut,
                   QWidget* parent = nullptr);

    // The label of a device: its name when it has one, else the generic phone name.
    static QString deviceLabel(const DeviceSummary& device);

  private:
    void rebuild();

    SettingsModel& model_;
    std::shared_ptr<SignOut> signOut_;
    std::function<void()> askSignOut_;
    QWidget* content_ = nullptr;
};

} // namespace orvi
