#pragma once

#include <QRectF>

#include <map>
#include <optional>
#include <string>

namespace orvi {

// Where a tile last stood outside its page, in window coordinates: a dropped tile leaves its
// rectangle here, and the page that places it next flies it from there to its cell.
class HomeTileMotion {
  public:
    void record(const std::string& id, QRectF windowFrame) { frames_[id] = windowFrame; }
    std::optional<QRectF> take(const std::string& id) {
        const auto found = frames_.find(id);
        if (found == frames_.end()) {
            return std::nullopt;
        }
        const QRectF frame = found->second;
        frames_.erase(found);
        return frame;
    }

  private:
    std::map<std::string, QRectF> frames_;
};

} // namespace orvi
