#include "OrviCore/Json/FastDocument.h"
#include "OrviCore/Json/Json.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

using namespace orvi;

namespace {

// Reads member "v" of the text as T with both readers: the values and the errors' kinds agree.
template <class T> void expectAlike(const std::string& text) {
    const auto fast = json::FastDocument::parse(text);
    ASSERT_TRUE(fast) << text;
    const json::Value parsed = *json::parse(text);
    const json::Reader fastReader(*fast), strictReader(parsed);
    EXPECT_EQ(fastReader["v"].optional<T>(), strictReader["v"].optional<T>()) << text;
    ASSERT_EQ(fastReader.failed(), strictReader.failed()) << text;
    if (fastReader.failed()) {
        EXPECT_EQ(fastReader.error()->kind, strictReader.error()->kind) << text;
    }
}

} // namespace

TEST(FastDocument, TakesOnlyTextBothParsersReadAlike) {
    EXPECT_TRUE(json::FastDocument::parse(R"({"a":[1,-2,3.5,"x",null,true]})"));
    for (const char* text : {"\xEF\xBB\xBF{}", R"({"a":"\u0041"})", "{", "[1,]", "", "{} x"}) {
        EXPECT_FALSE(json::FastDocument::parse(text)) << text;
    }
}

TEST(FastDocument, ReadsValuesAsTheStrictReaderReadsThem) {
    for (const char* number : {"0", "-0", "7", "-7", "18446744073709551615", "9223372036854775808",
                               "-9223372036854775808", "1.0", "2.5e3", "\"7\"", "null", "true"}) {
        const std::string text = std::string(R"({"v":)") + number + "}";
        expectAlike<uint64_t>(text);
        expectAlike<int64_t>(text);
        expectAlike<int32_t>(text);
        expectAlike<uint8_t>(text);
        expectAlike<double>(text);
        expectAlike<float>(text);
        expectAlike<bool>(text);
        expectAlike<std::string>(text);
    }
}

TEST(FastDocument, KeepsTheLastOfEqualKeysInKeyOrder) {
    const std::string text = R"({"b":{"z":1,"y":[0,"s",false,null,{"k":[]}]},"a":2,"a":3})";
    const auto fast = *json::FastDocument::parse(text);
    const json::Value parsed = *json::parse(text);
    const json::Reader reader(fast), strict(parsed);
    EXPECT_EQ(reader["a"].get<int>(), 3);
    EXPECT_EQ(reader.get<json::Value>(), parsed);
    const auto fastMembers = reader.members();
    const auto strictMembers = strict.members();
    ASSERT_EQ(fastMembers.size(), strictMembers.size());
    for (size_t i = 0; i < fastMembers.size(); ++i) {
        EXPECT_EQ(fastMembers[i].first, strictMembers[i].first);
        EXPECT_EQ(fastMembers[i].second.get<json::Value>(), strictMembers[i].second.get<json::Value>());
    }
    EXPECT_EQ(reader["b"]["y"].elements().size(), 5u);
    EXPECT_TRUE(reader["b"]["x"].missing());
    EXPECT_FALSE(reader["b"]["y"].elements()[3].present());
    EXPECT_FALSE(reader.failed());
}

TEST(FastDocument, FieldsFindWhatLookupFindsInAnyOrder) {
    for (const char* text : {R"({"a":1,"b":2,"c":3})", R"({"c":3,"b":2,"a":1})", R"({"b":2,"x":9,"c":3})",
                             R"({"a":1,"a":4,"c":3,"a":5})", R"({"c":1,"a":2,"c":6,"b":7})", R"({})",
                             R"({"ab":1,"b":2,"":3})"}) {
        const json::Value parsed = *json::parse(text);
        const auto fast = *json::FastDocument::parse(text);
        for (const json::Reader& reader : {json::Reader(fast), json::Reader(parsed)}) {
            const auto [a, b, c] = reader.fields({"a", "b", "c"});
            EXPECT_EQ(a.optional<int>(), reader["a"].optional<int>()) << text;
            EXPECT_EQ(b.optional<int>(), reader["b"].optional<int>()) << text;
            EXPECT_EQ(c.optional<int>(), reader["c"].optional<int>()) << text;
            EXPECT_FALSE(reader.failed()) << text;
        }
    }
    // Fields of what is not an object are missing, and reading them records the wrong type.
    const auto fast = *json::FastDocument::parse(R"({"v":[1]})");
    const json::Reader reader(fast);
    const auto [x] = reader["v"].fields({"x"});
    EXPECT_TRUE(x.missing());
    EXPECT_EQ(reader.error()->kind, json::Error::Kind::wrongType);
}

TEST(FastDocument, PlainNumbersAreWhatTheReaderWouldRead) {
    using Numbers = std::array<json::PlainNumber, 2>;
    const auto plainNumbers = [](const json::Reader& array) {
        return array.mapPlainNumbers<Numbers>({"a", "b"}, [](const Numbers& numbers, Numbers& into) {
            into = numbers;
            return true;
        });
    };
    // Each member as a float and as a 32-bit integer is what a reader reads without an error, or none.
    for (const char* text :
         {R"({"a":1,"b":-2.5})", R"({"b":2})", R"({"a":1e39,"b":3.0})", R"({"a":4294967296})",
          R"({"b":1,"x":"y","b":-7})", R"({"x":{"a":1},"a":2,"y":[1,[2]],"z":null,"b":3})",
          R"({"a":-2147483649,"b":2147483647})", R"({})"}) {
        const auto fast = *json::FastDocument::parse(std::string("[{},") + text + "]");
        const auto plain = plainNumbers(json::Reader(fast));
        ASSERT_TRUE(plain) << text;
        ASSERT_EQ(plain->size(), 2u) << text;
        EXPECT_FALSE(plain->front()[0].there || plain->front()[1].there) << text;
        const json::Value parsed = *json::parse(text);
        for (size_t i = 0; const char* key : {"a", "b"}) {
            const json::Reader asFloat(parsed), asInteger(parsed);
            const auto number = asFloat[key].optional<float>();
            const auto integer = asInteger[key].optional<int32_t>();
            const json::PlainNumber& read = plain->back()[i];
            EXPECT_EQ(read.as<float>(), asFloat.failed() ? std::nullopt : number) << text << key;
            EXPECT_EQ(read.as<int32_t>(), asInteger.failed() ? std::nullopt : integer) << text << key;
            EXPECT_EQ(read.there, !asFloat[key].missing()) << text << key;
            ++i;
        }
    }
    EXPECT_EQ(plainNumbers(json::Reader(*json::FastDocument::parse("[]")))->size(), 0u);
    // Keys are told apart by every byte, past the eighth too, and a key is not one it begins.
    const auto longKeys =
        json::Reader(
            *json::FastDocument::parse(R"([{"pressure1":1,"pressure":2,"pressur":3,"pressure12":4}])"))
            .mapPlainNumbers<std::array<double, 3>>(
                {"pressure", "pressure12", "pressure2"},
                [](const std::array<json::PlainNumber, 3>& numbers, std::array<double, 3>& into) {
                    into = {numbers[0].number, numbers[1].number, numbers[2].there ? 1.0 : 0.0};
                    return true;
                });
    ASSERT_TRUE(longKeys);
    EXPECT_EQ(longKeys->front(), (std::array<double, 3>{2, 4, 0}));

    // An array holding anything but objects of numbers is left to the reader's rules, whole.
    for (const char* text : {R"([{"a":1},{"a":null}])", R"([{"b":"1"}])", R"([{"a":[1]}])",
                             R"([{"a":18446744073709551615}])", R"([{"a":1},[1]])", R"({"a":1})", R"(1)"}) {
        EXPECT_FALSE(plainNumbers(json::Reader(*json::FastDocument::parse(text)))) << text;
    }
    EXPECT_FALSE(plainNumbers(json::Reader(*json::parse(R"([{"a":1}])"))));
    // And so is one whose numbers the caller refuses.
    const auto refusingSecond =
        json::Reader(*json::FastDocument::parse(R"([{"a":1},{"a":2},{"a":3}])"))
            .mapPlainNumbers<double>({"a", "b"}, [](const Numbers& numbers, double& into) {
                into = numbers[0].number;
                return into != 2;
            });
    EXPECT_FALSE(refusingSecond);
}
