#include "tests/Orvi/Store/StoreTesting.h"

#include "Orvi/Store/StoreValues.h"

using namespace orvi;
using namespace orvi::testing;

namespace {

TEST_F(StoreTest, AJsonListReadsBackInSQLAsItsTextsInOrder) {
    store();
    auto db = raw();
    const std::vector<std::string> texts{
        "note-1",
        "",
        "say \"hi\"",
        "back\\slash",
        "tab\tnew\nline\x01\x1f",
        "\x7f",
        "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80",
        "[\"], '); DROP TABLE DrawingDraft; --",
    };
    const auto read = StoreValues::rowsOf(
        db, "SELECT value FROM json_each(?) ORDER BY key",
        [](const SQLiteStatement& row) { return row.text(0); }, StoreValues::jsonList(texts));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, texts);

    // Bytes that are not UTF-8 read back as U+FFFD: a lead byte cut short, a stray continuation byte,
    // and an overlong form, two bytes no reader accepts.
    const auto replaced = StoreValues::rowsOf(
        db, "SELECT value FROM json_each(?) ORDER BY key",
        [](const SQLiteStatement& row) { return row.text(0); },
        StoreValues::jsonList(std::vector<std::string>{"a\xC3", "\x80z", "\xC0\xAF", "ok"}));
    ASSERT_TRUE(replaced) << replaced.error().message;
    EXPECT_EQ(*replaced,
              (std::vector<std::string>{"a\xEF\xBF\xBD", "\xEF\xBF\xBDz", "\xEF\xBF\xBD\xEF\xBF\xBD", "ok"}));
}

} // namespace
