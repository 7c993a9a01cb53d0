#include "OrviCore/Support/AtomicFile.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace orvi;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(AtomicFile, WritersOfOneTargetWithStagedFilesOfTheirOwnNeverMeet) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "file";
    auto first = *AtomicFile::Writer::open(target, {folder.path() / "one"});
    auto second = *AtomicFile::Writer::open(target, {folder.path() / "two"});
    ASSERT_TRUE(first.append("first"));
    ASSERT_TRUE(second.append("second"));
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(contents(target), "second");
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(contents(target), "first");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(folder.path() / "one"));
}

TEST(AtomicFile, AStagedFileThatExistsAlreadyIsNotTakenOver) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "file";
    std::ofstream(target) << "old";
    std::ofstream(folder.path() / "staged") << "someone else's";
    const auto refused = AtomicFile::write(target, "new", {folder.path() / "staged"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::errc::file_exists);
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(contents(folder.path() / "staged"), "someone else's");
}
