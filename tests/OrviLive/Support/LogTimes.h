#pragma once

#include <cstdint>
#include <string>
#include <vector>

// When each line equal to `line` was logged, from a log and the times of its lines.
inline std::vector<int64_t> logTimes(const std::vector<std::string>& logged,
                                     const std::vector<int64_t>& loggedAt, const std::string& line) {
    std::vector<int64_t> times;
    for (size_t index = 0; index < logged.size(); ++index) {
        if (logged[index] == line) {
            times.push_back(loggedAt[index]);
        }
    }
    return times;
}
