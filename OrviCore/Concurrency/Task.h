#pragma once

#include "OrviCore/Concurrency/Executor.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// Asynchronous work of the core without Qt: a Task is a lazy coroutine that runs only when awaited
// or started as the root of a Job. Every task awaited inside a job belongs to that job and is
// resumed on its executor, whatever thread finished what it waited for. Cancelling a job destroys its
// coroutines where they wait, on the executor, so nothing of a cancelled job runs again.
namespace orvi {

template <class T = void> class Task;

class Job : public std::enable_shared_from_this<Job> {
  public:
    // The job of `task`, started on `executor`. The job does not keep its executor: once the executor is
    // gone, nothing of the job runs again, and a coroutine of it resumed then is destroyed with the
    // rest of the job, on the thread that resumed it. Its owner holds the job: a job nobody holds
    // could not be cancelled.
    template <class T>
    [[nodiscard]] static std::shared_ptr<Job> start(std::shared_ptr<Executor> executor, Task<T> task);

    explicit Job(std::shared_ptr<Executor> executor) : executor_(std::move(executor)) {}
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job();

    // From any thread: the job's coroutines are destroyed on the executor at their next wait.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }
    // The root task has returned.
    bool isFinished() const { return finished_.load(); }

    // Resumes a coroutine of this job on its executor, unless the job is cancelled or `abandoned`
    // is set by then (the awaiting coroutine went away). Callable from any thread.
    void resume(std::coroutine_handle<> handle, std::shared_ptr<const std::atomic<bool>> abandoned = nullptr);

    // The root task's last step; its frame goes once the step is over.
    void rootReturned(std::exception_ptr exception);

  private:
    std::weak_ptr<Executor> executor_;
    std::coroutine_handle<> root_; // touched only on the executor
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::exception_ptr exception_;

    void post(Executor::Work work);
    void run(std::coroutine_handle<> handle);
    void destroyRoot();
};

namespace task_detail {

struct PromiseBase {
    std::shared_ptr<Job> job;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct Final {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            PromiseBase& promise = self.promise();
            if (promise.continuation) {
                return promise.continuation;
            }
            promise.job->rootReturned(promise.exception);
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T> struct ValuePromise : PromiseBase {
    std::optional<T> value;
    void return_value(T result) { value.emplace(std::move(result)); }
    T take() { return std::move(*value); }
};

template <> struct ValuePromise<void> : PromiseBase {
    void return_void() noexcept {}
    void take() noexcept {}
};

} // namespace task_detail

template <class T> class [[nodiscard]] Task {
  public:
    struct promise_type : task_detail::ValuePromise<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> parent) noexcept {
            child.promise().job = parent.promise().job;
            child.promise().continuation = parent;
            return child;
        }
        T await_resume() {
            if (child.promise().exception) {
                std::rethrow_exception(child.promise().exception);
            }
            return child.promise().take();
        }
    };

    // Runs the task inside the awaiting task's job and gives its result.
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  private:
    friend class Job;
    explicit Task(Handle handle) : handle_(handle) {}
    void reset() {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }

    Handle handle_;
};

template <class T> std::shared_ptr<Job> Job::start(std::shared_ptr<Executor> executor, Task<T> task) {
    auto job = std::make_shared<Job>(std::move(executor));
    auto handle = std::exchange(task.handle_, {});
    // The root frame keeps its job alive until it returns or is cancelled.
    handle.promise().job = job;
    job->root_ = handle;
    job->resume(handle);
    return job;
}

// Inside a task: `co_await currentJob()` gives the job it runs in.
struct CurrentJob {
    std::shared_ptr<Job> job;
    bool await_ready() const noexcept { return false; }
    template <class Promise> bool await_suspend(std::coroutine_handle<Promise> self) noexcept {
        job = self.promise().job;
        return false;
    }
    std::shared_ptr<Job> await_resume() noexcept { return std::move(job); }
};

inline CurrentJob currentJob() {
    return {};
}

} // namespace orvi
