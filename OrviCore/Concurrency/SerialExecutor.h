#pragma once

#include "OrviCore/Concurrency/Executor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orvi {

// One thread of its own, started with the first job, that runs submitted jobs one at a time, in the
// order they arrived. Dropping the executor runs the jobs still queued, then ends the thread.
class SerialExecutor : public Executor {
  public:
    SerialExecutor();
    ~SerialExecutor() override;
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    void submit(Work work);
    void post(Work work) override { submit(std::move(work)); }
    // Waits until no job is queued or running, the jobs that running ones queue included. Never from
    // the executor's own thread.
    void drain();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable idle_;
    std::deque<Work> jobs_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace orvi
