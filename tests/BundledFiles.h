#pragma once

#include "TestFolders.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvi::testing {

// The installed names (the fourth column) of a lock file of `./dev setup` that `folder` lacks; the
// lock itself when it cannot be read.
inline std::vector<std::string> missingFetchedFiles(const std::filesystem::path& lock,
                                                    const std::filesystem::path& folder) {
    std::ifstream in(lock);
    if (!in) {
        return {lock.string()};
    }
    std::vector<std::string> missing;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string package, hash, path, name;
        if (fields >> package >> hash >> path >> name && !package.starts_with('#') &&
            !std::filesystem::is_regular_file(folder / name)) {
            missing.push_back(name);
        }
    }
    return missing;
}

inline ::testing::AssertionResult fetchedFilesPresent(const char* kind, const char* lock,
                                                      const char* folder) {
    const std::filesystem::path root(ORVI_SOURCE_DIR);
    const std::vector<std::string> missing = missingFetchedFiles(root / lock, root / folder);
    if (missing.empty()) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "bundled " << kind << " missing: run ./dev setup (";
    const size_t named = std::min<size_t>(missing.size(), 3);
    for (size_t index = 0; index < named; ++index) {
        failure << (index ? ", " : "") << missing[index];
    }
    if (missing.size() > named) {
        failure << " and " << missing.size() - named << " more";
    }
    return failure << ")";
}

// Tests that draw or measure with the bundled fonts or icons assert these first: without the files
// they would compare against whatever the system has, and say nothing of the cause.
inline ::testing::AssertionResult bundledFontsPresent() {
    static const ::testing::AssertionResult present =
        fetchedFilesPresent("fonts", "Resources/fonts.lock", "Resources/Fonts/fetched");
    return present;
}

inline ::testing::AssertionResult bundledIconsPresent() {
    static const ::testing::AssertionResult present =
        fetchedFilesPresent("icons", "Resources/icons.lock", "Resources/Icons/fetched");
    return present;
}

} // namespace orvi::testing
