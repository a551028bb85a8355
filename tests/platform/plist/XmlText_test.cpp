#include "platform/plist/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlText, AnyTextGoesOutAsXmlAndComesBackAsItWas) {
    const std::string cases[] = {
        "plain name",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",  // two-, three-, four-byte
        "tab\tand line\nfeed",
        std::string("nul\0inside", 10),
        "\x01\x08\x0B\x0C\x0D\x1F controls",
        "latin-1 \xE9t\xE9",                   // no UTF-8
        "cut \xE6\x97",                        // a sequence cut short
        "overlong \xC0\xAF and \xE0\x80\xAF",  // "/" in two and three bytes
        "surrogate \xED\xA0\x80\xED\xBF\xBF",
        "not characters \xEF\xBF\xBE\xEF\xBF\xBF",
        "beyond \xF4\x90\x80\x80",
        "already mapped \xEF\x9C\x80\xEF\x9F\xBF and \xEF\x9C\x81",  // U+F700, U+F7FF, U+F701
        "\xFF",
        "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string filed = platform::TextForFile(text);
        EXPECT_TRUE(platform::XmlHoldsAsItIs(filed));
        EXPECT_EQ(platform::TextFromFile(filed), text);
    }
}

TEST(XmlText, TextsXmlHoldsGoOutUnchanged) {
    for (const std::string text :
         {"Sarventide", "caf\xC3\xA9", "\xEF\x9B\xBF\xEF\xA0\x80", "carriage\rreturn"}) {
        EXPECT_EQ(platform::TextForFile(text), text);
        EXPECT_EQ(platform::TextFromFile(text), text);
    }
    EXPECT_TRUE(platform::XmlHoldsAsItIs("mapped \xEF\x9C\x80"));
    EXPECT_NE(platform::TextForFile("mapped \xEF\x9C\x80"), "mapped \xEF\x9C\x80");
    EXPECT_EQ(platform::TextForFile("a\x01"), "a\xEF\x9C\x81");
    EXPECT_EQ(platform::TextForFile("\xFF"), "\xEF\x9F\xBF");
}

TEST(XmlText, ATextWrittenRawReadsAsItWas) {
    const std::string raw = "raw \x01\x0D\xFF\xFE name";
    EXPECT_EQ(platform::TextFromFile(raw), raw);
    EXPECT_FALSE(platform::XmlHoldsAsItIs(raw));
}

// Another program's text holding characters of the mapped range, in a form TextForFile never
// writes, reads as it is: only what the writer makes is turned back into bytes.
TEST(XmlText, ACharacterOfTheMappedRangeAnotherProgramWroteStaysItself) {
    const std::string cases[] = {
        "\xEF\x9C\xA9",                      // U+F729 alone, not ")"
        "Jos\xEF\x9F\xA9 and \xEF\x9C\xA9",  // U+F7E9 then U+F729
        "\xEF\x9F\x83\xEF\x9E\xA9",          // U+F7C3 U+F7A9, which the writer writes "é"
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(platform::TextFromFile(text), text);
    }
    // The writer's own forms still read as their bytes, a carriage return of earlier writers too.
    EXPECT_EQ(platform::TextFromFile("Jos\xEF\x9F\xA9"), "Jos\xE9");
    EXPECT_EQ(platform::TextFromFile("a\xEF\x9C\x8D\xEF\x9C\x81"), "a\r\x01");
    EXPECT_EQ(platform::TextFromFile(platform::TextForFile("\xEF\x9C\xA9")), "\xEF\x9C\xA9");
}

}  // namespace
