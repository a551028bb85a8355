#include "platform/base/TextSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Text.h"

namespace {

using namespace std::string_literals;

// Names that meet or miss one another only through case folding, non-ASCII letters, letters
// with more than one lower-case form, bytes that are not UTF-8, and near misses.
const std::vector<std::string> kTrickyNames = {
    "Foo.app",
    "FOO.APP",
    "foo.app",
    "Foo.app ",
    "Foo.ap",
    "",
    "\xC3\x89t\xC3\xA9.app",         // Été.app
    "\xC3\xA9T\xC3\x89.APP",         // éTÉ.APP
    "E\xCC\x81t\xC3\xA9.app",        // Été.app with a combining accent
    "\xCE\xA3\xCE\x99\xCE\xA3.app",  // ΣΙΣ.app
    "\xCF\x83\xCE\xB9\xCF\x82.app",  // σις.app, final sigma
    "\xCF\x83\xCE\xB9\xCF\x83.app",  // σισ.app
    "stra\xC3\x9F"
    "e.app",  // straße.app
    "STRASSE.app",
    "\xE2\x84\xAA.app",  // Kelvin sign
    "k.app",
    "K.app",
    "\xC4\xB1.app",
    "\xC4\xB0.app",
    "i.app",
    "I.app",  // dotless i, dotted I
    "\xC7\x85.app",
    "\xC7\x84.app",
    "\xC7\x86.app",  // Dž, DŽ, dž
    "A\xFF.app",
    "a\xFF.app",
    "a\xFE.app",
    "\xC3.app",
    "\xC3\x83.app",
    "\xE2\x82.app",
    "\xED\xA0\x80.app",  // cut, doubled, surrogate
    "\xC0\xAF.app",
    "/.app",  // overlong "/"
    "a\0b.app"s,
    "A\0B.APP"s,
    "a.app",
};

TEST(TextSet, HoldsATextExactlyWhenIndexOfFindsIt) {
    // Every part of the table as the stored names, with duplicates, against every name.
    for (std::size_t split = 0; split <= kTrickyNames.size(); split += 3) {
        std::vector<std::string> stored(kTrickyNames.begin(),
                                        kTrickyNames.begin() + static_cast<long>(split));
        stored.insert(stored.end(), stored.begin(), stored.end());
        const platform::TextSet set(stored);
        for (const std::string& name : kTrickyNames) {
            EXPECT_EQ(set.Contains(name), platform::IndexOf(stored, name) != -1)
                << "\"" << name << "\" among the first " << split;
        }
    }
}

TEST(TextSet, EveryPairMeetsAsTextEqualsSays) {
    for (const std::string& stored : kTrickyNames) {
        const platform::TextSet set(std::vector<std::string>{stored});
        for (const std::string& name : kTrickyNames) {
            EXPECT_EQ(set.Contains(name), platform::TextEquals(stored, name))
                << "\"" << stored << "\" and \"" << name << "\"";
        }
    }
}

TEST(TextSet, FindsTheSameBytesBeforeATextEqualIgnoringCase) {
    const platform::TextSet set(std::vector<std::string>{"foo.app", "Bar.app", "Foo.app"});
    EXPECT_EQ(set.Find("Foo.app"), 2u);
    EXPECT_EQ(set.Find("foo.app"), 0u);
    EXPECT_EQ(set.Texts()[set.Find("FOO.APP")], "foo.app");
    EXPECT_EQ(set.Find("Baz.app"), platform::TextSet::npos);
}

TEST(TextSet, GivesItsTextsBackInTheirOrder) {
    const std::vector<std::string> texts = {"b", "A", "b", "\xC3\x89"};
    platform::TextSet set(texts);
    EXPECT_EQ(set.Texts(), texts);
    EXPECT_EQ(set.TakeTexts(), texts);
    EXPECT_TRUE(set.Texts().empty());
    EXPECT_FALSE(set.Contains("b"));
}

TEST(TextSet, AnEmptySetHoldsNothing) {
    const platform::TextSet set(std::vector<std::string>{});
    EXPECT_FALSE(set.Contains(""));
    EXPECT_FALSE(set.Contains("Foo.app"));
}

}  // namespace
