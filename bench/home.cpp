// The home pages beside what they stand on: a move of the carried tile over a home of 60 picture
// tiles, the others dimmed and the cells outlined, beside moving a plain widget that paints the
// same picture, each frame drawing what the move uncovered; a frame of a page turn of six picture
// tiles beside drawing the same decoded pictures at the same places with QPainter::drawImage
// alone; the tile views that live while every page of a 3-page and of a 30-page home is turned to
// (the "tileViews" counter); and the frames of the add menu opening over the screen blurred once,
// beside the same frames with the pages under a QGraphicsBlurEffect of radius 12.
#include "Orvi/Home/HomePager.h"
#include "Orvi/Home/HomeScreen.h"
#include "Orvi/Media/DecodedDrawingImages.h"

#include <QElapsedTimer>
#include <QGraphicsBlurEffect>
#include <QImage>
#include <QPainter>

#include "bench/RatioReport.h"
#include "bench/WidgetProcess.h"
#include "tests/Orvi/Home/FakeHomeReading.h"
#include "tests/Orvi/Home/PicturePages.h"

namespace {

using namespace orvi;

constexpr int pictureCount = 6;
constexpr int tilesPerPage = testing::PicturePages::tilesPerPage;
constexpr QSize screen{390, 780};

// A home of `pages` full pages of one-cell tiles, each showing one of six drawings, offscreen.
struct Home : testing::PicturePages {
    QImage frame{screen, QImage::Format_ARGB32_Premultiplied};

    explicit Home(int pages) : PicturePages(pages, pictureCount, QSize(1200, 900), screen) { settle(); }
    int liveViews() const { return static_cast<int>(pager->findChildren<HomeTileView*>().size()); }
    void draw(const QRect& area) { window.render(&frame, area.topLeft(), QRegion(area)); }
};

// The finger's path: round a small circle, a step a frame.
QPointF fingerAt(int step) {
    const double angle = step * 0.2;
    return {40 * std::cos(angle), 40 * std::sin(angle)};
}

// The tile lifted as the screen lifts it: its look over the pages, which dim the others and outline
// the cells; the first frame draws the whole window.
void carryMove(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Home home(10);
    const QRectF lifted = home.lift("c0");
    home.draw(home.window.rect());
    QWidget* carried = home.pager->carriedView();
    int step = 0;
    for (auto _ : state) {
        const QRect before = carried->geometry();
        home.pager->moveCarried(lifted.translated(fingerAt(++step)));
        home.draw(before.united(carried->geometry()));
    }
}

// The same picture in a plain widget over a plain background, moved by the same steps.
void plainMove(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Home home(1);
    auto* view = home.pager->pageGrid(0)->tileView("c0");
    home.pager->showCarried(view->look(view->size()), QRectF(view->geometry()));
    const QPixmap look = home.pager->carriedView()->grab();
    class Picture : public QWidget {
      public:
        Picture(QPixmap look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
            resize(look_.deviceIndependentSize().toSize());
        }

      protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, look_); }

      private:
        QPixmap look_;
    };
    QWidget window;
    window.resize(screen);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* picture = new Picture(look, &window);
    const QPoint start = home.pager->carriedView()->pos();
    window.show();
    QImage frame(screen, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const QRect before = picture->geometry();
        picture->move(start + fingerAt(++step).toPoint());
        const QRect area = before.united(picture->geometry());
        window.render(&frame, area.topLeft(), QRegion(area));
    }
}

// A frame of a turn from the first page towards the second: both pages move a little further.
void pageTurnFrame(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Home home(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        home.pager->drag(-(++step % 20) * screen.width() / 20.0, false);
        home.draw(home.window.rect());
    }
    state.counters["tileViews"] = home.liveViews();
    for (int page = 0; page < home.pager->count(); ++page) {
        home.pager->setPage(page, false);
        home.settle();
        state.counters["tileViews"] = std::max<double>(state.counters["tileViews"], home.liveViews());
    }
}

// The same frames drawn with the decoded pictures alone, cropped into the same cells.
void pageTurnPainter(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Home home(2);
    std::vector<QImage> pictures;
    for (int picture = 0; picture < pictureCount; ++picture) {
        pictures.emplace_back(home.path(picture));
    }
    std::vector<QRect> cells;
    for (int index = 0; index < 2 * tilesPerPage; ++index) {
        const auto* page = home.pager->pageGrid(index / tilesPerPage);
        const auto* view = page->tileView("c" + std::to_string(index));
        cells.push_back(view->geometry().translated(home.pager->gridFrame().x() - HomePageGrid::overhang,
                                                    home.pager->gridFrame().y() - HomePageGrid::overhang) +
                        QMargins());
        cells.back().moveLeft(cells.back().left() + (index / tilesPerPage) * screen.width());
    }
    QImage frame(screen, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const int dx = -(++step % 20) * screen.width() / 20;
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(frame.rect(), QColor(0x0D, 0x10, 0x0E));
        for (size_t index = 0; index < cells.size(); ++index) {
            const auto& picture = pictures[index % pictureCount];
            const QRect cell = cells[index].translated(dx, 0);
            const QSizeF scaled = QSizeF(picture.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
            QRectF target(QPointF(0, 0), scaled);
            target.moveCenter(QRectF(cell).center());
            painter.save();
            painter.setClipRect(cell);
            painter.drawImage(target, picture);
            painter.restore();
        }
    }
}

// The home screen of six picture tiles over data in memory, shown offscreen with its pictures.
struct Screen {
    Home pictures{1};
    std::shared_ptr<testing::FakeHomeReading> reads = std::make_shared<testing::FakeHomeReading>();
    QWidget window;
    HomeScreen* screen = nullptr;
    QImage frame{QSize(390, 844), QImage::Format_ARGB32_Premultiplied};

    Screen() {
        for (int index = 0; index < tilesPerPage; ++index) {
            const auto id = "c" + std::to_string(index);
            const auto revision = "r" + std::to_string(index);
            reads->conversations.push_back({.conversationId = EntityID<ConversationKind>(id),
                                            .updatedAt = 1000 - index,
                                            .name = "Tile " + id});
            reads->notes[id] = {Note{.noteId = EntityID<NoteKind>("n" + id),
                                     .conversationId = EntityID<ConversationKind>(id),
                                     .currentRevisionId = revision,
                                     .currentSequence = 1,
                                     .updatedAt = 1000 - index}};
            reads->pictures[revision] = pictures.path(index).toStdString();
        }
        screen =
            new HomeScreen(std::make_unique<HomeModel>(reads), {[](const Route&) {}, {}, {}}, {}, &window);
        window.resize(frame.size());
        screen->resize(frame.size());
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            QCoreApplication::processEvents();
            const auto views = screen->findChildren<HomeTileView*>();
            if (views.size() >= tilesPerPage &&
                std::ranges::all_of(views, [](HomeTileView* view) { return view->picture().has_value(); })) {
                break;
            }
        }
    }
    void draw() { window.render(&frame); }
};

constexpr int menuFrames = 11; // the fade's 0.18 s at 60 frames a second

// The menu opened, its fade drawn frame by frame, and closed again.
void menuOpening(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Screen home;
    for (auto _ : state) {
        home.screen->setMenuOpen(true);
        auto* fade = home.screen->findChild<QWidget*>("home.backdrop")->findChild<QVariantAnimation*>();
        fade->pause();
        for (int frame = 0; frame < menuFrames; ++frame) {
            fade->setCurrentTime(frame * fade->duration() / (menuFrames - 1));
            home.draw();
        }
        home.screen->setMenuOpen(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The same frames with the open menu over the pages blurred afresh by Qt's effect.
void menuOverBlurEffect(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Screen home;
    home.screen->setMenuOpen(true);
    home.screen->findChild<QWidget*>("home.backdrop")->hide();
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(12);
    home.screen->pager()->setGraphicsEffect(blur);
    for (auto _ : state) {
        for (int frame = 0; frame < menuFrames; ++frame) {
            home.draw();
        }
    }
}

BENCHMARK(carryMove);
BENCHMARK(plainMove);
BENCHMARK(pageTurnFrame)->Arg(3)->Arg(30);
BENCHMARK(pageTurnPainter);
BENCHMARK(menuOpening);
BENCHMARK(menuOverBlurEffect);

} // namespace

ORVI_RATIOS_MAIN({"carryMove", "plainMove"}, {"pageTurnFrame/3", "pageTurnPainter"},
                 {"menuOpening", "menuOverBlurEffect"})
