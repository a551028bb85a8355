#include "platform/plist/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether every character is one XML 1.0 holds, and none is a carriage return.
bool XmlHolds(const std::string& text) {
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = platform::XmlCharacterAt(text, i, c);
        if (length == 0 || c == 0xD) {
            return false;
        }
        i += length;
    }
    return true;
}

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
        EXPECT_TRUE(XmlHolds(filed));
        EXPECT_EQ(platform::TextFromFile(filed), text);
    }
}

TEST(XmlText, TextsXmlHoldsGoOutUnchanged) {
    for (const std::string text : {"Sarventide", "caf\xC3\xA9", "\xEF\x9B\xBF\xEF\xA0\x80"}) {
        EXPECT_EQ(platform::TextForFile(text), text);
        EXPECT_TRUE(platform::KeptAsItIsInFiles(text));
    }
    EXPECT_FALSE(platform::KeptAsItIsInFiles("mapped \xEF\x9C\x80"));
    EXPECT_EQ(platform::TextForFile("a\x01"), "a\xEF\x9C\x81");
    EXPECT_EQ(platform::TextForFile("\xFF"), "\xEF\x9F\xBF");
}

TEST(XmlText, ATextWrittenRawReadsAsItWas) {
    const std::string raw = "raw \x01\x0D\xFF\xFE name";
    EXPECT_EQ(platform::TextFromFile(raw), raw);
    EXPECT_FALSE(platform::KeptAsItIsInFiles(raw));
}

}  // namespace
