#pragma once

// What a benchmark program tears down before its main returns, newest first: Qt's objects have to
// go while Qt's own static data still exists, which is no longer so once static destruction runs.
#include <functional>
#include <utility>
#include <vector>

namespace orvi::bench {

inline std::vector<std::function<void()>>& endings() {
    static std::vector<std::function<void()>> registered;
    return registered;
}

inline void atEnd(std::function<void()> ending) {
    endings().push_back(std::move(ending));
}

inline void runEndings() {
    while (!endings().empty()) {
        const std::function<void()> ending = std::move(endings().back());
        endings().pop_back();
        ending();
    }
}

} // namespace orvi::bench
