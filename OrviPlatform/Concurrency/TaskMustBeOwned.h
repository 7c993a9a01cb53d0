#pragma once

// Read before any other header of every file of ours (the build passes it with -include): a task
// whose result is let fall is work that nobody owns, so the compiler says so wherever one is started
// and dropped. The declaration comes before QCoro's own, which the attribute then marks.
namespace QCoro {
template <typename T> class [[nodiscard("hold a started task in its owner's TaskScope")]] Task;
} // namespace QCoro
