#include "Orvi/DesignSystem/Initials.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

TEST(Initials, TheFirstClustersOfTheFirstTwoWordsUpperCased) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "?"},
        {QString::fromUtf8(" \t\n  \n"), "?"},
        {"anna", "A"},
        {"anna maria lopez", "AM"},
        {"  bo   ek  ", "BE"},
        {"jean-luc picard", "JP"},
        {QString::fromUtf8("jean\u00A0luc"), "JL"},
        {QString::fromUtf8("jean\u3000luc"), "JL"},
        {QString::fromUtf8("e\u0301mile zola"), QString::fromUtf8("E\u0301Z")},
        {QString::fromUtf8("\U0001F3A8 studio"), QString::fromUtf8("\U0001F3A8S")},
        {QString::fromUtf8("\U0001F44B\U0001F3FD hi"), QString::fromUtf8("\U0001F44B\U0001F3FDH")},
        {QString::fromUtf8("\U0001F1EB\U0001F1F7 club"), QString::fromUtf8("\U0001F1EB\U0001F1F7C")},
        {"3d club", "3C"},
        {QString::fromUtf8("\u00DFtra\u00DFe"), "SS"},
        {QString::fromUtf8("\u00E9mile"), QString::fromUtf8("\u00C9")},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(initials(name), expected) << name.toStdString();
    }
}

} // namespace
} // namespace orvi
