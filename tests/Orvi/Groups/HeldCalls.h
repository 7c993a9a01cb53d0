#pragma once

#include "Orvi/Concurrency/Latch.h"

#include <QCoroTask>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvi::testing {

// The calls a fake was asked, in order; the next call of a name can be held until the test lets it go.
class HeldCalls {
  public:
    std::vector<std::string> asked;

    std::shared_ptr<Latch> hold(const std::string& name) {
        auto latch = std::make_shared<Latch>();
        held_[name].push_back(latch);
        return latch;
    }
    long count(std::string_view name) const { return std::ranges::count(asked, name); }

  protected:
    // A view, as a temporary of a class with a destructor must not be built inside a co_await.
    QCoro::Task<> pass(std::string_view name) {
        asked.emplace_back(name);
        auto& queue = held_[std::string(name)];
        if (!queue.empty()) {
            auto latch = queue.front();
            queue.pop_front();
            co_await latch->wait();
        }
    }

  private:
    std::map<std::string, std::deque<std::shared_ptr<Latch>>> held_;
};

} // namespace orvi::testing
