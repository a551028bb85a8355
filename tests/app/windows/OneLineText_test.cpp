/*
 * Tests that OneLineText turns each line-breaking or control character in UTF-8 text into exactly
 * one space. Other characters are left as they are, and so are malformed byte sequences, which
 * stay as their bytes.
 */
#include "app/windows/OneLineText.h"

#include <gtest/gtest.h>

#include <string>

TEST(OneLineTextTest, EveryLineBreakingOrControlCharacterBecomesOneSpace) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // Each replaced character yields its own space, so two adjacent ones give two spaces. Literals
    // are split after a hex escape because a following hex digit such as b would otherwise be read
    // as part of the escape.
    const Case cases[] = {
        {"line feed and tab", "a\nb\tc", "a b c"},
        {"carriage return and delete",
         "a\r\x7F"
         "b",
         "a  b"},
        {"next line, a C1 control",
         "a\xC2\x85"
         "b",
         "a b"},
        {"last C1 control",
         "a\xC2\x9F"
         "b",
         "a b"},
        {"line separator",
         "a\xE2\x80\xA8"
         "b",
         "a b"},
        {"paragraph separator",
         "a\xE2\x80\xA9"
         "b",
         "a b"},
        {"Qt's frame marks",
         "a\xEF\xB7\x90\xEF\xB7\x91"
         "b",
         "a  b"},
        {"no-break space stays",
         "a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b"},
        {"letters stay", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a character cut short stays as its bytes", "a\xC2", "a\xC2"},
        {"a stray continuation stays",
         "a\x85"
         "b",
         "a\x85"
         "b"},
        {"an overlong next line is no next line",
         "a\xE0\x82\x85"
         "b",
         "a\xE0\x82\x85"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OneLineText(c.text), c.shown);
    }
}
