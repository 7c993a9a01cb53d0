#pragma once

#include "Orvi/Canvas/Model/CanvasAuthor.h"
#include "Orvi/Store/Preferences.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;

namespace orvi {

class AppCoordinator;
class CanvasDrafts;
class CanvasPictures;
class FixtureSessionSource;
class FullScreenCover;

// The row of buttons laid over the home screen in the fixture launch modes: resume the scratch
// drawing (once its draft has a picture), start drawing on the scratch canvas, open the settings,
// sign out of the fixture session. Its texts are fixed English. The scratch canvas belongs to no
// conversation and can never send; without a draft store nothing is saved and nothing resumes.
class FixtureHomeBench : public QWidget {
    Q_OBJECT
  public:
    // The key the scratch canvas saves its draft under.
    static constexpr char scratchKey[] = "scratch";
    static constexpr int resumeHeight = 36;

    // `author`, `preferences` and `pictures` are the scratch canvas's.
    FixtureHomeBench(AppCoordinator& coordinator, std::shared_ptr<FixtureSessionSource> fixture,
                     CanvasAuthor author, std::shared_ptr<CanvasDrafts> drafts,
                     std::optional<Preferences> preferences, std::shared_ptr<CanvasPictures> pictures,
                     QWidget* parent = nullptr);

    bool drawing() const { return !cover_.isNull(); }
    // The last saved picture of the scratch draft; none before the first load or without one.
    const std::optional<QPixmap>& resume() const { return resume_; }

    // Loads the resume picture soon, on the main thread.
    void reloadResume();
    void loadResume();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void startDrawing();
    void showResume();

    AppCoordinator& coordinator_;
    std::shared_ptr<FixtureSessionSource> fixture_;
    CanvasAuthor author_;
    std::shared_ptr<CanvasDrafts> drafts_;
    std::optional<Preferences> preferences_;
    std::shared_ptr<CanvasPictures> pictures_;
    std::optional<QPixmap> resume_;
    QPushButton* resumeButton_;
    QPointer<FullScreenCover> cover_;
};

} // namespace orvi
