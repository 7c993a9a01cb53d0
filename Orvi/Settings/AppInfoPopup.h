#pragma once

#include "OrviPlatform/UI/Overlays.h"

#include <QJsonObject>

#include <functional>
#include <optional>

namespace orvi {

class ResourceBundle;

// The card about the app over a dimmed screen: the app's name, its version and build, the server of
// a build that is not a production one, and the licences and close buttons. A tap on the dimmed area
// closes it too; one on the card outside its buttons does nothing. Main thread.
class AppInfoPopup : public Overlay {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> openLicences;
        std::function<void()> close;
    };

    static constexpr int widest = 480;

    // Reads the bundle's information file anew.
    AppInfoPopup(QWidget* host, const ResourceBundle& bundle, Actions actions);

    // "app_info_version" with the version and the build, "?" for either when it is missing or not a text.
    static QString versionLine(const QJsonObject& info);
    // "app_info_server" with the environment in lower case; none for production or without a text.
    static std::optional<QString> environmentLine(const QJsonObject& info);

    QWidget* card() const { return card_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void layoutContent() override;

  private:
    Actions actions_;
    QWidget* card_;
};

} // namespace orvi
