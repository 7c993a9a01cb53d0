#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every test of this program keeps its data, settings and caches in folders of its own, and no
// test reaches the user's Secret Service: the containers it builds never touch the user's files.
class PrivateFolders : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            setenv(variable, home_.filePath(variable).toUtf8().constData(), 1);
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    }

  private:
    QTemporaryDir home_;
};

const auto* const privateFolders = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

} // namespace
