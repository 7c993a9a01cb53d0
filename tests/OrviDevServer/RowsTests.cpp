#include "OrviDevServer/Endpoints/Rows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

// A list read row by row either comes whole or not at all: a step that fails after some rows (here
// sqlite's integer overflow, raised only when the second row is computed) is the list's failure.
TEST(Rows, AListIsWholeOrAFailureNeverCutShort) {
    QTemporaryDir folder;
    auto database = SQLiteConnection::open(std::filesystem::path(folder.path().toStdString()) / "rows.sqlite",
                                           SQLiteConnection::Access::readWriteCreate);
    ASSERT_TRUE(database);
    struct Case {
        const char* sql;
        bool whole;
        std::vector<std::string> texts;
    };
    for (const Case& each : {
             Case{"SELECT 'a' UNION ALL SELECT 'b'", true, {"a", "b"}},
             Case{"SELECT 'a' WHERE 0", true, {}},
             Case{"SELECT 'a' UNION ALL SELECT abs(-9223372036854775807 - 1)", false, {}},
             Case{"SELECT nothing FROM nowhere", false, {}},
         }) {
        const auto read = texts(database->query(each.sql));
        ASSERT_EQ(read.has_value(), each.whole) << each.sql;
        if (read) {
            EXPECT_EQ(*read, each.texts) << each.sql;
        }
    }
}

} // namespace
} // namespace orvi::devserver
