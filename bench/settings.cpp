#include "Orvi/Admin/AdminPersonRow.h"
#include "Orvi/Admin/AdminScreen.h"
#include "Orvi/Settings/LicencesScreen.h"
#include "Orvi/Settings/ProfilePicture.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "bench/RatioReport.h"

// The profile picture's repaint at 80 points and pixel ratio 2 from a 4032 × 3024 JPEG (the view's
// own paint, once the photo is decoded) beside drawing a ready 160-pixel image, each through a
// painter made for it; 50 people appended to the 500 the console shows beside building
// those 50 rows alone; opening the largest licence beside setting its text on a plain text view.

namespace {

using namespace orvi;

constexpr int pictureSide = 80;
constexpr qreal pixelRatio = 2;

const std::filesystem::path& photoFile() {
    static QTemporaryDir folder;
    static const std::filesystem::path file = [] {
        const std::filesystem::path path = folder.filePath("photo.jpg").toStdString();
        QImage photo(4032, 3024, QImage::Format_RGB32);
        QPainter painter(&photo);
        painter.fillRect(photo.rect(), QLinearGradient(0, 0, 4032, 3024));
        painter.setBrush(Qt::red);
        painter.drawEllipse(800, 400, 2400, 2200);
        painter.end();
        photo.save(QString::fromStdString(path.string()), "JPEG", 90);
        return path;
    }();
    return file;
}

QImage frame() {
    QImage image(int(pictureSide * pixelRatio), int(pictureSide * pixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

void BM_ProfilePictureRepaint(benchmark::State& state) {
    ProfilePicture picture("Ada Lovelace", photoFile(), pictureSide);
    QImage target = frame();
    {
        QPainter painter(&target);
        picture.paint(painter); // the one decode at this pixel ratio
    }
    if (!picture.showsPicture()) {
        state.SkipWithError("the photo did not decode");
    }
    for (auto _ : state) {
        QPainter painter(&target);
        picture.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_DrawReadyImage(benchmark::State& state) {
    QImage ready(int(pictureSide * pixelRatio), int(pictureSide * pixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    ready.fill(Qt::darkGreen);
    QImage target = frame();
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QRectF(0, 0, pictureSide, pictureSide), ready);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

AdminPerson person(int index) {
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", index);
    return {EntityID<UserKind>(id), "Person " + std::to_string(index),
            "person" + std::to_string(index) + "@orvi.test",
            index % 7 == 0 ? std::optional(AdminRole::admin) : std::nullopt};
}

// The first page of 500 people, and a second one of 50.
class PagedSource : public AdminSource {
  public:
    QCoro::Task<std::expected<std::optional<AdminRole>, APIError>> ownRole() override {
        co_return std::optional(AdminRole::owner);
    }
    QCoro::Task<std::expected<AdminSummary, APIError>> summary() override {
        co_return AdminSummary{AdminRole::owner, 550, std::nullopt};
    }
    QCoro::Task<std::expected<AdminPage, APIError>> people(std::string, std::optional<std::string> cursor,
                                                           CancellationToken) override {
        AdminPage page;
        const int first = cursor ? 500 : 0;
        for (int index = first; index < first + (cursor ? 50 : 500); ++index) {
            page.people.push_back(person(index));
        }
        if (!cursor) {
            page.nextCursor = "more";
        }
        co_return std::move(page);
    }
    QCoro::Task<std::expected<void, APIError>> setRole(EntityID<UserKind>, bool) override {
        co_return std::expected<void, APIError>{};
    }
};

void settleLayout(QWidget& widget) {
    for (auto* layout : widget.findChildren<QLayout*>()) {
        layout->activate();
    }
    QApplication::sendPostedEvents();
}

void BM_AppendFiftyToFiveHundred(benchmark::State& state) {
    const auto source = std::make_shared<PagedSource>();
    for (auto _ : state) {
        state.PauseTiming();
        AdminScreen screen(AdminModel::make(source), [] {});
        AdminModel& model = screen.model();
        screen.resize(390, 844);
        screen.show();
        QCoro::waitFor(model.load());
        settleLayout(screen);
        state.ResumeTiming();
        QCoro::waitFor(model.loadMore());
        settleLayout(screen);
        state.PauseTiming();
        if (model.people().size() != 550) {
            state.SkipWithError("the next page did not arrive");
        }
        state.ResumeTiming();
    }
}

void BM_BuildFiftyRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        scroll.setWidget(content);
        scroll.resize(390, 844);
        scroll.show();
        settleLayout(scroll);
        state.ResumeTiming();
        for (int index = 500; index < 550; ++index) {
            rows->addWidget(new AdminPersonRow(person(index), [] {}));
        }
        settleLayout(scroll);
    }
}

const LicenceEntry& largestLicence() {
    static const LicenceEntry largest = [] {
        const auto entries = LicenceEntry::load(ResourceBundle::main());
        const auto found = std::ranges::max_element(
            entries, {}, [](const LicenceEntry& entry) { return entry.text(ResourceBundle::main()).size(); });
        return found == entries.end() ? LicenceEntry{} : *found;
    }();
    return largest;
}

void BM_OpenLargestLicence(benchmark::State& state) {
    LicencesScreen screen(ResourceBundle::main(), [] {});
    screen.resize(390, 844);
    screen.show();
    QApplication::processEvents();
    const LicenceEntry& entry = largestLicence();
    state.SetLabel(entry.id.toStdString() + ", " + std::to_string(entry.text(ResourceBundle::main()).size()) +
                   " characters");
    for (auto _ : state) {
        screen.openLicence(entry);
        settleLayout(screen);
        state.PauseTiming();
        screen.back();
        settleLayout(screen);
        state.ResumeTiming();
    }
}

void BM_SetPlainText(benchmark::State& state) {
    const QString text = largestLicence().text(ResourceBundle::main());
    QPlainTextEdit view;
    view.setReadOnly(true);
    view.resize(390, 780);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.setPlainText(text);
        settleLayout(view);
        state.PauseTiming();
        view.clear();
        settleLayout(view);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ProfilePictureRepaint);
BENCHMARK(BM_DrawReadyImage);
BENCHMARK(BM_AppendFiftyToFiveHundred)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFiftyRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestLicence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPlainText)->Unit(benchmark::kMillisecond);

} // namespace

ORVI_QT_RATIOS_MAIN(QApplication, {"BM_ProfilePictureRepaint", "BM_DrawReadyImage"},
                    {"BM_AppendFiftyToFiveHundred", "BM_BuildFiftyRows"},
                    {"BM_OpenLargestLicence", "BM_SetPlainText"})
