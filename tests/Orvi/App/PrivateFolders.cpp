#include "tests/Support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Every test of this program keeps its data, settings and caches in folders of its own, made as it
// starts and removed as it ends, and no test reaches the user's Secret Service: the containers it
// builds never touch the user's files, nor what an earlier test of the same run left (an enrolment,
// a setting).
class PrivateFolders : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override {
        home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(home_->isValid());
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            pointed_.emplace_back(variable, home_->filePath(variable).toStdString());
        }
        pointed_.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        pointed_.clear();
        home_.reset();
    }

  private:
    std::unique_ptr<QTemporaryDir> home_;
    std::vector<orvi::testing::EnvironmentOverride> pointed_;
};

const bool privateFolders = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateFolders);
    return true;
}();

} // namespace
