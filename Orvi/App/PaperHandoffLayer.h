#pragma once

#include "Orvi/App/PaperHandoff.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <memory>

class QPainter;
class QVariantAnimation;

namespace orvi {

class AppCoordinator;

// The travelling picture of the coordinator's paper hand-off, drawn over the home stack between
// the tile it left and the drawing screen's paper: at progress p its rectangle lies p of the way
// from the source to the target and its corners round from 20 points on the tile to 12 on the
// paper. It takes no touches and is hidden from accessibility; it is shown only while a hand-off
// exists. Progress flies back in 0.18 s, on to the paper in 0.24 s once committed, and follows the
// finger unanimated while carried; a new paper frame glides in 0.24 s once committed. Under Reduce
// Motion nothing animates. Main thread.
class PaperHandoffLayer : public QWidget {
    Q_OBJECT
  public:
    explicit PaperHandoffLayer(AppCoordinator& coordinator, QWidget* parent = nullptr);
    ~PaperHandoffLayer() override;

    // The picture's width over its height, a height of 1 point or less counting as 1.
    static double aspect(const QImage& image);
    static QRectF frame(QRectF source, QRectF target, double progress);
    static double cornerRadius(double progress);
    // Draws `picture` filling `drawn` without distortion (scaled to cover it, the overflow cropped)
    // inside a rounded rectangle of the progress's corner radius.
    static void drawPicture(QPainter& painter, const QPixmap& picture, QRectF drawn, double progress);

    // The picture as drawn now, in window coordinates; empty without a hand-off.
    QRectF drawnFrame() const;

    // Shown only while a hand-off exists, whatever a layout or a parent asks.
    void setVisible(bool visible) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void follow(std::shared_ptr<PaperHandoff> handoff);
    void update(const std::shared_ptr<PaperHandoff>& handoff);
    void animate(QPointer<QVariantAnimation>& animation, double& shown, double to, double seconds);
    QRectF container() const;
    // Where the picture heads: the reported destination, else where the drawing screen, laid out
    // over this layer, will show a paper of the picture's aspect; mid-glide, on the way between.
    QRectF shownTarget() const;

    AppCoordinator& coordinator_;
    std::shared_ptr<PaperHandoff> handoff_;
    QMetaObject::Connection handoffChanges_;
    // Cached per hand-off: the picture is converted once, not at every frame.
    QUuid pictureOf_;
    QPixmap picture_;
    double shownProgress_ = 0;
    // From the last shown target (0) to the current one (1), while the destination glides.
    double shownGlide_ = 1;
    QRectF glideFrom_;
    std::optional<QRectF> destination_;
    QPointer<QVariantAnimation> progressAnimation_;
    QPointer<QVariantAnimation> glideAnimation_;
};

} // namespace orvi
