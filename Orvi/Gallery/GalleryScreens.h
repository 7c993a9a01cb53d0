#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The main screens over fixture data held in memory, for the gallery's pictures. Each screen owns
// what it shows: its model holds the fixture's sources. `pictures` is a folder the fixtures may
// write their drawings into; it outlives the screens.
namespace orvi::gallery {

// The moment every fixture is seen at, so that ages and streaks read the same in every run.
inline constexpr int64_t now = 1'767'225'600'000; // 2026-01-01 00:00 UTC

// A note's picture: a paper of `paper` with a few strokes in `ink`.
QImage notePicture(uint32_t paper, uint32_t ink, int variant);
// Writes notePicture(...) as a PNG into `folder`; its path.
std::string savedNotePicture(const QDir& folder, const QString& name, uint32_t paper, uint32_t ink,
                             int variant);

// A screen and when it has shown all it loads.
struct Fixture {
    std::unique_ptr<QWidget> screen;
    std::function<bool()> ready = [] { return true; };
};

Fixture homeWithTiles(const QDir& pictures);
Fixture conversationWithCards(const QDir& pictures);
Fixture history(const QDir& pictures);
Fixture settingsWithProfile();
Fixture contacts();
Fixture group();

} // namespace orvi::gallery
