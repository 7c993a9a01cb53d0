#pragma once

#include "OrviPlatform/Widgets/WidgetExtension.h"

#include <QPoint>
#include <QString>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// One widget a person placed on the desktop: which widget, its family, where it stands, and the
// entity chosen for it, kept as chosen so that every request hands it back unchanged.
struct PlacedWidget {
    std::string kind;
    widgets::Family family = widgets::Family::small;
    QPoint position;
    widgets::Configuration configuration;
    friend bool operator==(const PlacedWidget&, const PlacedWidget&) = default;
};

// The host's placed widgets in "widget-host.json" of the user's configuration folder, replaced in one
// step on every change.
class PlacedWidgets {
  public:
    struct ReadError {
        // Where the unreadable file was set aside; empty when it could not be moved.
        std::filesystem::path setAside;
    };

    // $XDG_CONFIG_HOME/orvi/widget-host.json.
    static std::filesystem::path standardFile();

    explicit PlacedWidgets(std::filesystem::path file) : file_(std::move(file)) {}

    // None stored: an empty list. A file that cannot be read is moved aside, so that the next save
    // loses nothing of it, and the host starts empty.
    std::expected<std::vector<PlacedWidget>, ReadError> load() const;
    bool save(const std::vector<PlacedWidget>& widgets) const;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};

} // namespace orvi
