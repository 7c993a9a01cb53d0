#pragma once

#include <QCoroTask>

#include <utility>

namespace orvi::testing {

// The result of a task, awaited on the test's own event loop.
template <class Task> auto run(Task&& task) {
    return QCoro::waitFor(std::forward<Task>(task));
}

} // namespace orvi::testing
