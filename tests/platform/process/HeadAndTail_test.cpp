/*
 * Tests platform::HeadAndTail, which collects appended bytes under a byte limit and answers the
 * start and the end joined by a "\n...\n" mark once the stream outgrows what fits. Each stream is
 * fed whole, a byte at a time and in 7-byte pieces, so the kept text must not depend on how the
 * bytes arrive. A UTF-8 character that a cut would split is dropped whole.
 */
#include "platform/process/HeadAndTail.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A limit of 25 keeps 10 bytes of the start and 10 of the end around the 5 of the mark.
std::string Kept(const std::string& stream, size_t piece = std::string::npos) {
    platform::HeadAndTail kept(25);
    // With piece left at npos, at becomes npos after the first pass and the loop ends; an empty
    // stream never enters it.
    for (size_t at = 0; at < stream.size(); at += piece) {
        const std::string part = stream.substr(at, piece);
        kept.Append(part.data(), part.size());
    }
    return kept.Text();
}

}  // namespace

TEST(HeadAndTail, KeepsAShortStreamWholeAndALongOneByItsStartAndItsEnd) {
    struct Case {
        const char* name;
        std::string stream;
        std::string kept;
    };
    // Twenty bytes is the most kept whole; at 21 the middle byte k gives way to the mark. In the
    // cut-character case the first 10 bytes end inside the é and the last 10 begin inside the €,
    // so both characters go and each side keeps only 9 digits.
    const Case cases[] = {
        {"nothing", "", ""},
        {"short", "short", "short"},
        {"as much as is kept", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"one byte more", "abcdefghijklmnopqrstu", "abcdefghij\n...\nlmnopqrstu"},
        {"much more", "start-----" + std::string(100000, 'm') + "-----(-42)",
         "start-----\n...\n-----(-42)"},
        {"a character cut at either end",
         "123456789\xc3\xa9 middle \xe2\x82\xac"
         "123456789",
         "123456789\n...\n123456789"},
        {"whole characters at both ends",
         "12345678\xc3\xa9 middle \xe2\x82\xac"
         "1234567",
         "12345678\xc3\xa9\n...\n\xe2\x82\xac"
         "1234567"},
        {"a NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kept(c.stream), c.kept);
        // However the stream comes in.
        EXPECT_EQ(Kept(c.stream, 1), c.kept);
        EXPECT_EQ(Kept(c.stream, 7), c.kept);
    }
}

// Appends of 4093 bytes, about 4 MB in all, keep landing across the cut points, and the answer
// must stay within the limit after every one.
TEST(HeadAndTail, NeverAnswersMoreThanItsLimit) {
    platform::HeadAndTail kept(64 * 1024);
    const std::string piece(4093, 'x');
    for (int i = 0; i < 1000; ++i) {
        kept.Append(piece.data(), piece.size());
        ASSERT_LE(kept.Text().size(), 64u * 1024);
    }
}
