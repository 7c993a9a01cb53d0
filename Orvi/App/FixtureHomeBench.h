#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvi {

class AppCoordinator;
class FixtureSessionSource;
class FullScreenCover;

// The row of buttons laid over the home screen in the fixture launch modes: start drawing on the
// scratch canvas, open the settings, sign out of the fixture session. Its texts are fixed English.
class FixtureHomeBench : public QWidget {
    Q_OBJECT
  public:
    FixtureHomeBench(AppCoordinator& coordinator, std::shared_ptr<FixtureSessionSource> fixture,
                     QWidget* parent = nullptr);

    bool drawing() const { return !cover_.isNull(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void startDrawing();

    AppCoordinator& coordinator_;
    std::shared_ptr<FixtureSessionSource> fixture_;
    QPointer<FullScreenCover> cover_;
};

} // namespace orvi
