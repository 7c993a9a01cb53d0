// Scrolling a conversation of 1,000 notes top to bottom in fixed steps, offscreen: the note list's
// lazily built grid of note cards beside a plain icon-mode list view of the same items, whose
// delegate paints the same 900 × 1200 pictures from the same decoded-image cache at the card size.
// Each frame is a scroll step, the paint of the view and one turn of the event loop; each side
// scrolls three times in a fresh process. Printed: the mean and the worst frame and the peak growth
// of the resident memory, ours over the list view's, and how many cards the grid keeps for 10,000
// notes and for 1,000.
#include "Orvi/Conversations/NoteCardView.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "Orvi/Media/DecodedImage.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/LazyGrid.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orvi;

constexpr int noteCount = 1000;
constexpr int distinctPictures = 24;
constexpr int step = 120; // points a frame
constexpr QSize phone(390, 844);
constexpr double cardWidth = (390 - 32 - 12) / 2.0;

// The resident memory, in kilobytes.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

struct Pictures {
    QTemporaryDir folder;
    std::vector<std::filesystem::path> files;
    Pictures() {
        for (int i = 0; i < distinctPictures; ++i) {
            QImage image(900, 1200, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 15, 40, 245));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0x1B, 0x1B, 0x1F), 40, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(QRect(150, 250 + i * 10, 600, 600), 200 * 16, 140 * 16);
            painter.end();
            files.push_back(std::filesystem::path(folder.path().toStdString()) /
                            ("note-" + std::to_string(i) + ".png"));
            image.save(QString::fromStdString(files.back().string()));
        }
    }
    const std::filesystem::path& of(size_t note) const { return files[note % files.size()]; }
};

Pictures& pictures() {
    static Pictures shared;
    return shared;
}

NoteCard cardOf(size_t index) {
    NoteCard card;
    card.note.noteId = EntityID<NoteKind>("n" + std::to_string(index));
    card.note.currentRevisionId = "r" + std::to_string(index % distinctPictures);
    card.note.currentSequence = 1;
    card.note.updatedAt = 1000;
    card.picture = pictures().of(index);
    return card;
}

// The note list's grid of cards over `count` notes.
std::unique_ptr<LazyGrid> noteGrid(size_t count) {
    auto grid = std::make_unique<LazyGrid>(
        LazyGrid::Metrics{.columns = 2, .insets = QMarginsF(16, 8, 16, 88)},
        LazyGrid::Callbacks{.make =
                                [](size_t index) {
                                    return new NoteCardView(
                                        {.card = cardOf(index),
                                         .column = index % 2 ? GridColumn::right : GridColumn::left},
                                        {});
                                }},
        nullptr);
    std::vector<std::string> ids;
    for (size_t i = 0; i < count; ++i) {
        ids.push_back("n" + std::to_string(i));
    }
    grid->resize(phone);
    grid->setItems(ids);
    return grid;
}

// The yardstick: an icon-mode list of the same items, painting each picture from the cache.
class NotesModel : public QAbstractListModel {
  public:
    int rowCount(const QModelIndex&) const override { return noteCount; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

class PictureDelegate : public QStyledItemDelegate {
  public:
    explicit PictureDelegate(QListView* view) : view_(view) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSizeF(cardWidth, cardWidth / 0.75).toSize();
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const NoteCard card = cardOf(static_cast<size_t>(index.row()));
        const std::optional<std::string> version = *card.note.currentRevisionId + "|1000";
        if (auto cached = DecodedDrawingImages::shared().cached(*card.picture, version, 900, 1200)) {
            painter->drawImage(QRectF(option.rect), imageOf(std::move(cached)));
        } else {
            request(*card.picture, version);
        }
    }

  private:
    void request(std::filesystem::path file, std::optional<std::string> version) const {
        decodes_.start([](QListView* view, std::filesystem::path file, std::optional<std::string> version,
                          CancellationToken token) -> QCoro::Task<> {
            co_await DecodedDrawingImages::shared().image(std::move(file), std::move(version), 900, 1200,
                                                          token);
            if (!token.isCancelled()) {
                view->viewport()->update();
            }
        }(view_, std::move(file), std::move(version), decodes_.token()));
    }
    QListView* view_;
    // The decodes a paint asked for end with the delegate, before the view it repaints.
    mutable TaskScope decodes_;
};

struct Frames {
    double meanMs = 0;
    double worstMs = 0;
    long grownKilobytes = 0;
};

constexpr int rounds = 3;

// Scrolls `area` from top to bottom, a step a frame, `rounds` times. Frame times are the last
// round's; the growth is the peak of all rounds over the resident memory at the start. The first
// screen's decodes wait until that has been read.
Frames scroll(QAbstractScrollArea& area) {
    QScrollBar* bar = area.verticalScrollBar();
    DecodedDrawingImages& images = DecodedDrawingImages::shared();
    images.holdDecodes();
    bar->setValue(0);
    area.viewport()->repaint();
    QCoreApplication::processEvents();
    const long before = residentKilobytes();
    images.releaseDecodes();
    long peak = before;
    Frames frames;
    for (int round = 0; round < rounds; ++round) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        frames.worstMs = 0;
        int count = 0;
        double total = 0;
        QElapsedTimer clock;
        for (int at = 0; at <= bar->maximum(); at += step) {
            clock.start();
            bar->setValue(at);
            area.viewport()->repaint();
            QCoreApplication::processEvents();
            // The cells the grid let go, as an app's event loop deletes them between frames.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            total += ms;
            frames.worstMs = std::max(frames.worstMs, ms);
            ++count;
            peak = std::max(peak, residentKilobytes());
        }
        frames.meanMs = count ? total / count : 0;
    }
    frames.grownKilobytes = peak - before;
    return frames;
}

Frames scrollGrid() {
    auto grid = noteGrid(noteCount);
    grid->show();
    return scroll(*grid);
}

Frames scrollListView() {
    QListView view;
    NotesModel model;
    PictureDelegate delegate(&view);
    view.setViewMode(QListView::IconMode);
    view.setUniformItemSizes(true);
    view.setResizeMode(QListView::Adjust);
    view.setMovement(QListView::Static);
    view.setSpacing(6);
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(phone);
    view.show();
    return scroll(view);
}

constexpr const char* sideOption = "--scroll-side=";

// Each side scrolls in a process of its own, so that both start alike: neither finds pictures the
// other decoded, nor raster blocks it gave back, nor heap it left.
Frames scrolledApart(const char* side) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString(sideOption) + side});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        return {};
    }
    Frames frames;
    const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(' ');
    if (figures.size() == 3) {
        frames.meanMs = figures[0].toDouble();
        frames.worstMs = figures[1].toDouble();
        frames.grownKilobytes = figures[2].toLong();
    }
    return frames;
}

Frames ours;
Frames theirs;

void report(benchmark::State& state, const Frames& frames) {
    if (frames.meanMs <= 0) {
        state.SkipWithError("the scrolling process failed");
    }
    state.counters["mean_ms"] = frames.meanMs;
    state.counters["worst_ms"] = frames.worstMs;
    state.counters["grown_kB"] = static_cast<double>(frames.grownKilobytes);
}

void BM_NoteGridScroll(benchmark::State& state) {
    for (auto _ : state) {
        ours = scrolledApart("grid");
    }
    report(state, ours);
}

void BM_PlainListViewScroll(benchmark::State& state) {
    for (auto _ : state) {
        theirs = scrolledApart("list");
    }
    report(state, theirs);
}

BENCHMARK(BM_NoteGridScroll)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainListViewScroll)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    UIEnvironment::shared().setReduceMotion(true);
    if (argc == 2 && std::string_view(argv[1]).starts_with(sideOption)) {
        const std::string_view side = std::string_view(argv[1]).substr(std::string_view(sideOption).size());
        const Frames frames = side == "grid" ? scrollGrid() : scrollListView();
        std::printf("%f %f %ld", frames.meanMs, frames.worstMs, frames.grownKilobytes);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("ratio mean frame, note grid / list view: %.3f (goal <= 1.5)\n",
                ratio(ours.meanMs, theirs.meanMs));
    std::printf("ratio worst frame, note grid / list view: %.3f (goal <= 1.5)\n",
                ratio(ours.worstMs, theirs.worstMs));
    std::printf(
        "ratio resident growth, note grid / list view: %.3f (goal <= 1.3)\n",
        ratio(double(std::max(1L, ours.grownKilobytes)), double(std::max(1L, theirs.grownKilobytes))));
    const auto thousand = noteGrid(1000);
    const auto tenThousand = noteGrid(10000);
    std::printf("cards built, 10,000 notes / 1,000 notes: %d / %d\n", tenThousand->builtCount(),
                thousand->builtCount());
    benchmark::Shutdown();
    return 0;
}
