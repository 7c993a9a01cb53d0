#include "OrviCore/Widget/WidgetLink.h"

#include <gtest/gtest.h>

#include <set>

using namespace orvi;

namespace {

const std::string conversationId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string noteId = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string key = std::string(64, 'a');

std::string link(std::string_view rest) {
    return "orvi://widget/" + conversationId + std::string(rest);
}

} // namespace

TEST(WidgetLink, BuildsAndParsesTargets) {
    const WidgetLink::Target startNew{conversationId, std::nullopt, true};
    const auto built = WidgetLink::url(startNew, key);
    EXPECT_EQ(built, link("?start=new&key=" + key));
    EXPECT_EQ(WidgetLink::target(built, key), startNew);

    const WidgetLink::Target withNote{conversationId, noteId, false};
    EXPECT_EQ(WidgetLink::url(withNote, key), link("?note=" + noteId + "&key=" + key));
    EXPECT_EQ(WidgetLink::target(WidgetLink::url(withNote, key), key), withNote);

    const WidgetLink::Target plain{conversationId, std::nullopt, false};
    EXPECT_EQ(WidgetLink::target(WidgetLink::url(plain, key), key), plain);
    // Query items may come in any order.
    EXPECT_EQ(WidgetLink::target(link("?key=" + key + "&note=" + noteId), key), withNote);
}

TEST(WidgetLink, BuildingEscapesWhatALinkCannotHold) {
    const WidgetLink::Target odd{"a b", "x&key=y", false};
    EXPECT_EQ(WidgetLink::url(odd, "k#1"), "orvi://widget/a%20b?note=x%26key%3Dy&key=k%231");
}

TEST(WidgetLink, CaseRules) {
    EXPECT_TRUE(WidgetLink::target("ORVI://WIDGET/" + conversationId + "?key=" + key, key));
    EXPECT_TRUE(WidgetLink::target("Orvi://Widget/" + conversationId + "?key=" + key, key));
    std::string upper = conversationId;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_FALSE(WidgetLink::target("orvi://widget/" + upper + "?key=" + key, key));
    EXPECT_FALSE(WidgetLink::target(link("?KEY=" + key), key));
    EXPECT_FALSE(WidgetLink::target(link("?start=NEW&key=" + key), key));
    // Percent-decoding happens before matching.
    EXPECT_TRUE(WidgetLink::target(link("?%6Bey=" + key), key));
}

TEST(WidgetLink, RefusesTamperedOrMalformedLinks) {
    std::string wrongByte = key;
    wrongByte[40] = 'b';
    const std::string refused[] = {
        link("?key=" + wrongByte),
        link("?key=" + key + "a"),
        link("?key=" + key.substr(1)),
        link(""),
        link("?"),
        link("?key="),
        link("?key"),
        link("/extra?key=" + key),
        "orvi://widget?key=" + key,
        "orvi://widget/?key=" + key,
        "orvi://widget//" + conversationId + "?key=" + key,
        link("?key=" + key + "#top"),
        link("?key=" + key + "#"),
        "orvi://widget:80/" + conversationId + "?key=" + key,
        "orvi://me@widget/" + conversationId + "?key=" + key,
        "orvi://me:secret@widget/" + conversationId + "?key=" + key,
        "https://widget/" + conversationId + "?key=" + key,
        "orvi://widgets/" + conversationId + "?key=" + key,
        "orvi:widget/" + conversationId + "?key=" + key,
        link("?note=" + noteId + "&start=new&key=" + key),
        link("?start=old&key=" + key),
        link("?note=" + noteId + "&note=" + noteId + "&key=" + key),
        link("?key=" + key + "&key=" + key),
        link("?other=1&key=" + key),
        link("?note=not-a-uuid&key=" + key),
        link("?note=" + noteId.substr(0, 35) + "&key=" + key),
        "orvi://widget/0f8fad5bd9cb-469f-a165-70867728950e-?key=" + key,
        link("?key=" + key + "%"),
        link("?key=" + key + "%4"),
        link("?key=" + key + " "),
        "orvi://widget/" + conversationId + "?key=" + key + "\xc3\xa9",
    };
    for (const auto& text : refused) {
        EXPECT_FALSE(WidgetLink::target(text, key)) << text;
    }
    EXPECT_FALSE(WidgetLink::target(link("?key="), ""));
    EXPECT_FALSE(WidgetLink::target(link("?key=" + key), std::nullopt));
    EXPECT_FALSE(WidgetLink::target(link("?key=" + key), ""));
}

TEST(WidgetLink, LengthLimitIs512Bytes) {
    const std::string prefix = link("?key=");
    const std::string longKey(WidgetLink::maxLinkBytes - prefix.size(), 'k');
    EXPECT_EQ(WidgetLink::target(prefix + longKey, longKey),
              (WidgetLink::Target{conversationId, std::nullopt, false}));
    const std::string longerKey = longKey + "k";
    EXPECT_FALSE(WidgetLink::target(prefix + longerKey, longerKey));
}

TEST(WidgetLink, NewKeysAreRandomHex) {
    std::set<std::string> keys;
    for (int i = 0; i < 8; ++i) {
        const auto made = WidgetLink::newKey();
        ASSERT_EQ(made.size(), 64u);
        EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos) << made;
        keys.insert(made);
    }
    EXPECT_EQ(keys.size(), 8u);
}
