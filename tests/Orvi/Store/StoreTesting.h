#pragma once

#include "Orvi/Store/OrviModel.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "Orvi/Store/Storage.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvi::testing {

// The result of a store task, awaited on the test's own event loop.
template <class Task> auto await(Task&& task) {
    return QCoro::waitFor(std::forward<Task>(task));
}

// The value of a store task that must succeed; a failure fails the test with the error's text.
template <class Task> auto value(Task&& task) {
    auto result = QCoro::waitFor(std::forward<Task>(task));
    if (!result) {
        throw std::runtime_error("store task failed: " + result.error().text());
    }
    return std::move(*result);
}

// The first `count` model versions, for stores of an older version.
inline std::vector<StoreModel> firstVersions(size_t count) {
    const auto& all = OrviModel::versions();
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)};
}

// A store on a real file in a fresh folder, and a connection of the test's own to look inside it.
class StoreTest : public ::testing::Test {
  protected:
    std::filesystem::path folder() const {
        return std::filesystem::path(temporary.path().toStdString()) / "Store";
    }
    std::filesystem::path storeFile() const { return folder() / "Orvi.sqlite"; }

    Storage& store() {
        if (!storage) {
            auto opened = Storage::open(storeFile(), OrviModel::versions());
            EXPECT_TRUE(opened) << opened.error().text();
            storage = std::move(*opened);
        }
        return *storage;
    }
    void close() { storage.reset(); }

    // Statements of the test's own on the store's file, for rows the store's operations never write.
    SQLiteConnection raw() const {
        auto connection = SQLiteConnection::open(storeFile(), SQLiteConnection::Access::readWrite);
        if (!connection) {
            throw std::runtime_error("no store to look into: " + connection.error().message);
        }
        return std::move(*connection);
    }
    void execute(const std::string& sql) const { ASSERT_TRUE(raw().execute(sql)) << sql; }
    int64_t count(const std::string& table) const { return **raw().integer("SELECT count(*) FROM " + table); }

    QTemporaryDir temporary;
    std::unique_ptr<Storage> storage;
};

} // namespace orvi::testing
