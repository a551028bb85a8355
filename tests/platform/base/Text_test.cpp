/*
 * Checks the case-insensitive text helpers one at a time: equality under Unicode case folding and
 * with bytes that are not UTF-8, one-based searching, replacing only the first match, splitting
 * into fields, joining, number patterns and finding an item in a list.
 */
#include "platform/base/Text.h"

#include <gtest/gtest.h>

using platform::TextEquals;

TEST(TextEquals, IgnoresCaseForAllOfUnicode) {
    EXPECT_TRUE(TextEquals("-TrashChanged", "-trashchanged"));
    EXPECT_TRUE(TextEquals("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));  // Été, éTÉ
    EXPECT_TRUE(TextEquals("\xCE\xA3\xCE\x99\xCE\xA3", "\xCF\x83\xCE\xB9\xCF\x82"));  // ΣΙΣ, σις
    EXPECT_FALSE(TextEquals("-TrashChanged", "--TrashChanged"));
    // A letter and the same letter with an accent stay different, because folding changes only
    // case.
    EXPECT_FALSE(TextEquals("a", "\xC3\xA1"));
}

TEST(TextEquals, KeepsInvalidBytesApart) {
    // Only the ASCII letter folds here; the invalid bytes must match byte for byte, and a sequence
    // that is cut short never equals a whole one.
    EXPECT_TRUE(TextEquals("A\xFF", "a\xFF"));
    EXPECT_FALSE(TextEquals("a\xFF", "a\xFE"));
    EXPECT_FALSE(TextEquals("\xC3", "\xC3\x83"));
}

TEST(InStr, FindsIgnoringCaseOneBased) {
    // Positions count from 1 and 0 means not found; a start of 0 searches from the beginning, just
    // as a start of 1 does.
    EXPECT_EQ(platform::InStr(0, "Everything is No Error here", "no error"), 15);
    EXPECT_EQ(platform::InStr(1, "abc", "a"), 1);
    EXPECT_EQ(platform::InStr(2, "abca", "a"), 4);
    EXPECT_EQ(platform::InStr(0, "", "."), 0);
    EXPECT_EQ(platform::InStr(0, "52 MB", "."), 0);
    // The position counts characters, not bytes: the two-byte letter is one character, so the dot
    // is at 2, not 3.
    EXPECT_EQ(platform::InStr(0, "\xC3\xA9.", "."), 2);
}

TEST(Replace, ReplacesTheFirstOccurrenceOnly) {
    EXPECT_EQ(platform::Replace("^0 and ^0", "^0", "x"), "x and ^0");
    EXPECT_EQ(platform::Replace("1.0 MB", ".0 ", " "), "1 MB");
    EXPECT_EQ(platform::Replace("1.5 MB", ".0 ", " "), "1.5 MB");
}

TEST(NthField, SplitsAtEverySeparator) {
    EXPECT_EQ(platform::NthField("104.9 MB", ".", 1), "104");
    EXPECT_EQ(platform::NthField("104.9 MB", " ", 2), "MB");
    // Fields count from 1, and an empty field lies between two adjacent separators, so "b" is the
    // third; a field past the end is empty.
    EXPECT_EQ(platform::NthField("a..b", ".", 3), "b");
    EXPECT_EQ(platform::NthField("a", ".", 2), "");
}

TEST(Join, JoinsInOrder) {
    EXPECT_EQ(platform::Join({}, "\n"), "");
    EXPECT_EQ(platform::Join({"a", "b", "c"}, platform::EndOfLine), "a\nb\nc");
}

TEST(Format, WritesBothPatterns) {
    const std::string whole = "-###,###,###,###,###,###,##0";
    const std::string oneDecimal = "-###,###,###,###,###,###,##0.0";
    // 0.4 rounds to the whole number 0, and 52.4288 keeps one decimal as 52.4.
    EXPECT_EQ(platform::Format(0.4, whole), "0");
    EXPECT_EQ(platform::Format(1536, whole), "1,536");
    EXPECT_EQ(platform::Format(1234567, whole), "1,234,567");
    EXPECT_EQ(platform::Format(-1234, whole), "-1,234");
    EXPECT_EQ(platform::Format(1000, oneDecimal), "1,000.0");
    EXPECT_EQ(platform::Format(0.04, oneDecimal), "0.0");
    EXPECT_EQ(platform::Format(52.4288, oneDecimal), "52.4");
}

TEST(IndexOf, FindsTheFirstEqualItemIgnoringCase) {
    EXPECT_EQ(platform::IndexOf({"a.app", "Mail.APP", "mail.app"}, "mail.app"), 1);
    EXPECT_EQ(platform::IndexOf({}, "x"), -1);
    EXPECT_EQ(platform::IndexOf({"x"}, "y"), -1);
}
