#pragma once

#include <cstddef>
#include <functional>

// The pieces of a full paint on the app's thread pool. The calling thread paints pieces too, so a
// caller that is itself a pooled task never waits for a pool that it keeps busy.
namespace orvi::PaintPool {

// The threads a paint is spread over: the cores this process may run on, at most 8.
size_t threads();
// Runs piece(0) ... piece(count - 1) and returns when every one has finished.
void run(size_t count, const std::function<void(size_t)>& piece);

} // namespace orvi::PaintPool
