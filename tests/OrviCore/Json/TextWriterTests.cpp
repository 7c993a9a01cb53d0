#include "OrviCore/Json/Json.h"
#include "OrviCore/Json/TextWriter.h"
#include "OrviCore/Json/ValueWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace orvi;
using Kind = json::Error::Kind;

namespace {

// What both writers make of one description: the text, and the dump of the value.
struct Written {
    json::Result<std::string> text;
    json::Result<std::string> dumped;
};

Written writeBoth(const std::function<void(json::Sink&)>& describe) {
    json::TextWriter text;
    describe(text);
    json::ValueWriter value;
    describe(value);
    return {std::move(text).finish(), json::dump(std::move(value).take())};
}

} // namespace

TEST(TextWriter, FloatsAreWrittenAsDumpWritesThem) {
    std::vector<float> values{0.0f,        -0.0f,  0.1f,     1.0f,  -7.25f,        1e-4f,           1e-5f,
                              123456.0f,   1e15f,  1e16f,    1e17f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                              16777217.0f, 0.001f, 0.00012f, 2e10f, 999999.94f,    1.5e-7f};
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (const float value : values) {
        const Written written = writeBoth([value](json::Sink& out) { out.number(value); });
        ASSERT_EQ(*written.text, *written.dumped) << std::bit_cast<uint32_t>(value);
    }
}

// Stored drafts hold the text the library's own formatting gave: one float pattern in every 4,093,
// across every sign, exponent and significand, is written as it was.
TEST(TextWriter, FloatsAcrossEveryBitPatternAreWrittenAsDumpWritesThem) {
    constexpr uint64_t stride = 4093;
    for (uint64_t pattern = 0; pattern <= UINT32_MAX; pattern += stride) {
        const float value = std::bit_cast<float>(static_cast<uint32_t>(pattern));
        if (!std::isfinite(value)) {
            continue;
        }
        json::TextWriter text;
        text.number(value);
        ASSERT_EQ(*std::move(text).finish(), *json::dump(json::number(value))) << pattern;
    }
}

// A draft's numbers are mostly floats between 2^-27 and 2^24, whose digits are worked out without the
// library: runs of neighbouring floats in each of those binades, and many fractions below 1.
TEST(TextWriter, FloatsOfEveryBinadeADraftUsesAreWrittenAsDumpWritesThem) {
    std::mt19937 random(11);
    std::vector<float> values;
    for (int exponent = -28; exponent <= 25; ++exponent) {
        const uint32_t start = std::bit_cast<uint32_t>(std::ldexp(1.0f, exponent)) +
                               static_cast<uint32_t>(random() % (1u << 22));
        for (uint32_t step = 0; step < 2048; ++step) {
            values.push_back(std::bit_cast<float>(start + step));
            values.push_back(-std::bit_cast<float>(start + step));
        }
    }
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 100000; ++i) {
        values.push_back(unit(random));
    }
    for (const float value : values) {
        json::TextWriter text;
        text.number(value);
        ASSERT_EQ(*std::move(text).finish(), *json::dump(json::number(value)))
            << std::bit_cast<uint32_t>(value);
    }
}

// The floats of an array of objects of numbers have their digits worked out together, many at a
// time: every binade a draft uses, both signs, in arrays whose floats do not fill the last group, and
// fractions of few bits, whose exact decimals lie halfway between two of nine digits.
TEST(TextWriter, FloatsInObjectsOfNumbersAreWrittenAsDumpWritesThem) {
    static constexpr std::string_view keys[]{"pressure", "t", "x", "y"};
    std::vector<json::Number> halves;
    for (int odd = 1; odd < 4096; odd += 2) {
        halves.insert(halves.end(), {std::ldexp(float(odd), -9), int64_t{odd}, std::ldexp(float(odd), -10),
                                     std::ldexp(float(odd), -12)});
    }
    const Written fewBits = writeBoth([&halves](json::Sink& out) { out.numberObjects(keys, halves); });
    ASSERT_EQ(*fewBits.text, *fewBits.dumped);
    for (int exponent = -30; exponent <= 25; ++exponent) {
        const uint32_t start = std::bit_cast<uint32_t>(std::ldexp(1.0f, exponent));
        std::vector<json::Number> numbers;
        for (uint32_t i = 0; i < 1001; ++i) {
            const auto at = [start, i](uint32_t lane) {
                return std::bit_cast<float>(start + (i * 3 + lane) * 2789);
            };
            numbers.insert(numbers.end(), {at(0), int64_t{i}, -at(1), at(2)});
        }
        const Written written = writeBoth([&numbers](json::Sink& out) { out.numberObjects(keys, numbers); });
        ASSERT_EQ(*written.text, *written.dumped) << exponent;
    }
}

// Decimal text with few digits and a small exponent is read by a shortcut; these lie on both sides of
// where it stops, and of every power of ten a float reaches.
TEST(TextWriter, FloatsAroundEveryPowerOfTenAreWrittenAsDumpWritesThem) {
    for (int exponent = -45; exponent <= 38; ++exponent) {
        const float power = std::strtof(("1e" + std::to_string(exponent)).c_str(), nullptr);
        for (const float value : {power, std::nextafter(power, 0.0f), std::nextafter(power, INFINITY),
                                  -power * 1.5f, power * 123456789.0f, power * 0.3f}) {
            if (std::isfinite(value)) {
                const Written written = writeBoth([value](json::Sink& out) { out.number(value); });
                ASSERT_EQ(*written.text, *written.dumped) << std::bit_cast<uint32_t>(value);
            }
        }
    }
}

// Each side of every power of ten, where the count of digits changes, and the widest integers.
TEST(TextWriter, IntegersAreWrittenAsDumpWritesThem) {
    const Written written = writeBoth([](json::Sink& out) {
        out.beginArray();
        for (int64_t power = 1;; power *= 10) {
            for (const int64_t value : {power - 1, power, power + 1}) {
                out.integer(value);
                out.integer(-value);
            }
            if (power > std::numeric_limits<int64_t>::max() / 10) {
                break;
            }
        }
        out.integer(std::numeric_limits<int64_t>::max());
        out.integer(std::numeric_limits<int64_t>::min());
        out.endArray();
    });
    EXPECT_EQ(*written.text, *written.dumped);
}

// Every length modulo three, so each padding, and a long run of every byte value.
TEST(TextWriter, BytesAreWrittenAsTheirBase64String) {
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    const Written written = writeBoth([&bytes](json::Sink& out) {
        out.beginObject();
        out.key("b");
        out.beginArray();
        for (const size_t length : {0, 1, 2, 3, 4, 5, 1000}) {
            out.bytesAsBase64(std::span(bytes).first(length));
        }
        out.endArray();
        out.key("a");
        out.bytesAsBase64(std::span(bytes).first(2));
        out.endObject();
    });
    EXPECT_EQ(*written.text, *written.dumped);
    EXPECT_TRUE(written.text->starts_with(R"({"a":"AAc=","b":["","AA==","AAc=","AAcO",)"));
}

TEST(TextWriter, ObjectsComeOutInKeyOrderWhateverTheWritingOrder) {
    const Written written = writeBoth([](json::Sink& out) {
        out.beginObject();
        out.member("zeta", 1);
        out.key("list");
        out.beginArray();
        out.beginObject();
        out.member("y", 2.5f);
        out.member("x", true);
        out.endObject();
        out.beginArray();
        out.endArray();
        out.string("a/b \"q\" \\ \n\t\x01\x1f caf\xC3\xA9");
        out.endArray();
        out.key("empty");
        out.beginObject();
        out.endObject();
        out.member("Upper", int64_t{-9007199254740993});
        out.endObject();
    });
    EXPECT_EQ(*written.text, *written.dumped);
    EXPECT_EQ(*written.text, "{\"Upper\":-9007199254740993,\"empty\":{},\"list\":[{\"x\":true,\"y\":2.5},[],"
                             "\"a/b \\\"q\\\" \\\\ \\n\\t\\u0001\\u001f caf\xC3\xA9\"],\"zeta\":1}");
}

TEST(TextWriter, FailsAsDumpFails) {
    // The first NaN in key order is named, though it was written last.
    const Written nonFinite = writeBoth([](json::Sink& out) {
        out.beginObject();
        out.key("b");
        out.beginArray();
        out.number(1);
        out.number(INFINITY);
        out.endArray();
        out.member("a", std::nanf(""));
        out.member("c", "\xFF");
        out.endObject();
    });
    ASSERT_FALSE(nonFinite.text);
    EXPECT_EQ(nonFinite.text.error(), nonFinite.dumped.error());
    EXPECT_EQ(nonFinite.text.error().path, "a");

    const Written notUTF8 = writeBoth([](json::Sink& out) {
        out.beginArray();
        out.string("caf\xC3");
        out.endArray();
    });
    ASSERT_FALSE(notUTF8.text);
    EXPECT_EQ(notUTF8.text.error(), notUTF8.dumped.error());
}

// An array of objects of numbers comes out as their members written one by one would: in key order
// whatever the order given, without absent members, and failing at the first non-finite number's path.
TEST(TextWriter, ObjectsOfNumbersAreWrittenAsTheirMembersWouldBe) {
    const auto none = json::Number();
    struct Case {
        std::vector<std::string_view> keys;
        std::vector<json::Number> numbers;
    };
    const std::vector<Case> cases{
        {{"pressure", "t", "x", "y"},
         {0.5f, int64_t{16}, 0.1f, -3e-7f, none, none, 1e20f, 123456.0f, 1.0f, int64_t{0}, 2.0f, 3.0f}},
        {{"pressure", "t", "x", "y"},
         {none, int64_t{-7}, 0.25f, 0.75f, none, int64_t{99999999}, 0.0f, -0.0f, none, int64_t{100000000},
          1.0f, 1.0f, none, int64_t{-9223372036854775807 - 1}, 1.0f, 1.0f}},
        {{"y", "x"}, {2.0f, 1.0f, 4.0f, 3.0f}},
        {{"b", "a", "a\n"}, {int64_t{-1}, 0.25f, 1.0f}},
        {{"aVeryLongKeyName", "b"}, {0.5f, int64_t{7}}},
        {{"x", "y"}, {}},
        {{}, {}},
        {{"x", "y"}, {1.0f, 2.0f, 1.0f, INFINITY}},
    };
    for (const Case& objects : cases) {
        const Written written = writeBoth([&objects](json::Sink& out) {
            out.beginArray();
            out.numberObjects(objects.keys, objects.numbers);
            out.endArray();
        });
        ASSERT_EQ(written.text.has_value(), written.dumped.has_value());
        if (written.text) {
            EXPECT_EQ(*written.text, *written.dumped);
        } else {
            EXPECT_EQ(written.text.error(), written.dumped.error());
            EXPECT_EQ(written.text.error().path, "[0][1].y");
        }
    }
}
