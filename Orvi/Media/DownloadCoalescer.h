#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Domain/NoteFailure.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// One download per key however many ask for it: a request for a key already being fetched waits
// for that fetch and shares its file or failure. A waiter whose token is cancelled stops waiting at
// once and fails as cancelled; the fetch goes on for the others, and ends on the coalescer's own
// token when the coalescer goes. Main thread.
class DownloadCoalescer {
  public:
    using Result = NoteResult<std::filesystem::path>;
    // Runs the fetch, which ends on the token it is handed.
    using Operation = std::function<QCoro::Task<Result>(CancellationToken)>;

    QCoro::Task<Result> run(std::string key, Operation operation, CancellationToken cancellation);

    bool isRunning(const std::string& key) const { return running_.contains(key); }

  private:
    struct Shared {
        Latch fetched;
        std::optional<Result> result;
    };
    QCoro::Task<void> fetch(std::shared_ptr<Shared> shared, Operation operation, std::string key,
                            CancellationToken cancellation);

    std::map<std::string, std::shared_ptr<Shared>> running_;
    TaskScope fetches_;
};

} // namespace orvi
