#include "Orvi/Conversations/CardPicture.h"
#include "Orvi/Conversations/NoteCardView.h"
#include "OrviPlatform/UI/Shapes.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace orvi {
namespace {

// A drawing as the cache decodes it for a card, 900 × 1200: on paper, or a sticker on clear pixels.
QImage picture(bool transparent) {
    QImage image(900, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? QColor(Qt::transparent) : QColor(0xF4, 0xEF, 0xE3));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1B, 0x1B, 0x1F), 40, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRect(150, 250, 600, 600), 200 * 16, 140 * 16);
    // Hairlines, which a downscale samples most unevenly.
    painter.setPen(QPen(QColor(0xD8, 0x1B, 0x60), 1));
    for (int i = 0; i < 40; ++i) {
        painter.drawLine(QPointF(20 + i * 21.3, 30), QPointF(880 - i * 7.7, 1170));
    }
    return image;
}

// A card's face as it paints its picture: inside the rounded corners, at `opacity` while a new
// picture fades in.
class Face : public QWidget {
  public:
    Face(QImage image, double opacity, QWidget* page)
        : QWidget(page), image_(std::move(image)), opacity_(opacity) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        painter.setClipPath(continuousRoundedRect(frame, NoteCardView::corner));
        painter.setOpacity(opacity_);
        CardPicture::paint(painter, frame, image_);
    }

  private:
    QImage image_;
    double opacity_;
};

// The face at `at` on the conversation's dark page, as the screen shows it.
QImage shown(const QImage& image, QPointF at, QSizeF size, double opacity) {
    QWidget page;
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(400, 600);
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(QColor(13, 16, 14)));
    auto* face = new Face(image, opacity, &page);
    face->setGeometry(QRectF(at, size).toRect());
    page.show();
    return page.grab().toImage();
}

struct Difference {
    int largest = 0;           // in levels of a colour channel
    int outsideTheCorners = 0; // pixels that differ away from the face's rounded corners
};

Difference difference(const QImage& a, const QImage& b, const QRectF& face) {
    const double reach = NoteCardView::corner + 1;
    Difference found;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q) {
                continue;
            }
            found.largest = std::max({found.largest, std::abs(qRed(p) - qRed(q)),
                                      std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            const bool nearASide = x < face.left() + reach || x >= face.right() - reach;
            const bool nearAnEnd = y < face.top() + reach || y >= face.bottom() - reach;
            found.outsideTheCorners += !(nearASide && nearAnEnd);
        }
    }
    return found;
}

// Painted in the picture's stead, the laid-out picture gives its pixels, but for a few antialiased
// ones of the rounded corners, where the picture has detail, by a step or two of coverage.
TEST(CardPicture, APictureLaidOutForItsFramePaintsAsThePictureItself) {
    for (const bool transparent : {false, true}) {
        const QImage image = picture(transparent);
        for (const auto& [at, size] : {std::pair{QPointF(0, 0), QSizeF(173, 231)},
                                       {QPointF(16, 72), QSizeF(169, 226)},
                                       {QPointF(197, 309), QSizeF(170, 226)}}) {
            const QImage laid = CardPicture::laidOut(image, size, 1);
            EXPECT_EQ(laid.size(), size.toSize());
            EXPECT_TRUE(CardPicture::isLaidOutFor(laid, size, 1));
            EXPECT_FALSE(CardPicture::isLaidOutFor(laid, size + QSizeF(1, 0), 1));
            EXPECT_FALSE(CardPicture::isLaidOut(image));
            EXPECT_EQ(CardPicture::hasTransparency(laid), transparent);
            for (const double opacity : {1.0, 0.4}) {
                const Difference found = difference(shown(laid, at, size, opacity),
                                                    shown(image, at, size, opacity), QRectF(at, size));
                EXPECT_EQ(found.outsideTheCorners, 0)
                    << transparent << " at " << at.x() << "," << at.y() << " opacity " << opacity;
                EXPECT_LE(found.largest, 4)
                    << transparent << " at " << at.x() << "," << at.y() << " opacity " << opacity;
            }
        }
    }
}

// The card keeps no more of its picture than its face shows, and lays it out again when its face
// takes another size.
TEST(CardPicture, ACardKeepsItsPictureAtTheSizeOfItsFace) {
    QTemporaryDir folder;
    const QString file = folder.filePath("note.png");
    ASSERT_TRUE(picture(false).save(file));
    NoteCard card;
    card.note.noteId = "laid-out";
    card.note.currentRevisionId = "r1";
    card.note.currentSequence = 1;
    card.picture = file.toStdString();
    NoteCardView view({.card = card}, {});
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setGeometry(0, 0, 173, 231);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.currentImage().has_value(); }, 10000));
    EXPECT_EQ(view.currentImage()->size(), QSize(173, 231));
    view.resize(169, 226);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.currentImage()->size() == QSize(169, 226); }, 10000));
}

} // namespace
} // namespace orvi
