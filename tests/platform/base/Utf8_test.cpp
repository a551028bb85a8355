/*
 * Decodes single UTF-8 characters from a byte string at a given position. It checks each boundary
 * of the one- to four-byte forms and the sequences that must be refused. It also checks that
 * encoding a code point and decoding it again gives the same code point, with the expected length
 * and kinds of byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Utf8.h"

namespace {

// One decoding case; codePoint is compared only when length is nonzero.
struct DecodeCase {
    const char* what;
    std::string bytes;
    char32_t codePoint;  // when valid
    std::size_t length;  // 0: no character
};

const DecodeCase kDecodeCases[] = {
    {"ASCII", "A", U'A', 1},
    {"NUL", std::string(1, '\0'), 0, 1},
    {"least two-byte", "\xC2\x80", 0x80, 2},
    {"most two-byte", "\xDF\xBF", 0x7FF, 2},
    {"least three-byte", "\xE0\xA0\x80", 0x800, 3},
    {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
    {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3},
    {"U+FFFF", "\xEF\xBF\xBF", 0xFFFF, 3},
    {"least four-byte", "\xF0\x90\x80\x80", 0x10000, 4},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"a character followed by more", "\xC3\xA9z", 0xE9, 2},
    {"stray continuation", "\x80", 0, 0},
    {"overlong two-byte", "\xC1\xBF", 0, 0},
    {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
    {"first surrogate", "\xED\xA0\x80", 0, 0},
    {"last surrogate", "\xED\xBF\xBF", 0, 0},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0},
    {"FF", "\xFF", 0, 0},
    {"two-byte cut short", "\xC3", 0, 0},
    {"four-byte cut short", "\xF0\x9F\x98", 0, 0},
    {"continuation missing", "\xE2\x82z", 0, 0},
};

}  // namespace

TEST(Utf8Test, DecodesEachCharacterAndRefusesWhatIsNoUtf8) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        const platform::Utf8Character character = platform::DecodeUtf8At(c.bytes, 0);
        EXPECT_EQ(character.length, c.length);
        // Validity follows from the length alone: a refused sequence has length 0.
        EXPECT_EQ(character.Valid(), c.length != 0);
        if (c.length != 0) {
            EXPECT_EQ(character.codePoint, c.codePoint);
        }
    }
}

TEST(Utf8Test, DecodesAtAPositionAndNotBeyondTheText) {
    const std::string text = "a\xE2\x82\xAC\xF0\x9F";
    // The three-byte character that starts at offset 1 decodes whole; offset 2 lands on one of its
    // continuation bytes, which starts no character.
    EXPECT_EQ(platform::DecodeUtf8At(text, 1).codePoint, 0x20AC);
    EXPECT_EQ(platform::DecodeUtf8At(text, 1).length, 3u);
    EXPECT_FALSE(platform::DecodeUtf8At(text, 2).Valid());
    // The four-byte lead at the end has only one byte after it.
    EXPECT_FALSE(platform::DecodeUtf8At(text, 4).Valid());
}

TEST(Utf8Test, EveryEncodedCodePointDecodesToItself) {
    for (char32_t c : {U'\0', U'A', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF},
                       char32_t{0x800}, char32_t{0xD7FF}, char32_t{0xE000}, char32_t{0xF7FF},
                       char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        // The leading "x" makes every check decode from offset 1 rather than from the start of the
        // string.
        std::string bytes = "x";
        platform::AppendUtf8(bytes, c);
        // The expected length follows the code point's range: for example, 0x7FF needs 2 bytes,
        // 0x800 needs 3 and 0x10000 needs 4.
        const std::size_t expected = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        EXPECT_EQ(bytes.size(), 1 + expected);
        const platform::Utf8Character character = platform::DecodeUtf8At(bytes, 1);
        EXPECT_EQ(character.length, expected);
        EXPECT_EQ(character.codePoint, c);
        // The lead byte alone must announce the whole length, and every byte after it must be a
        // continuation byte.
        EXPECT_EQ(platform::Utf8SequenceLength(static_cast<unsigned char>(bytes[1])), expected);
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            EXPECT_TRUE(platform::IsUtf8Continuation(static_cast<unsigned char>(bytes[i])));
        }
    }
}
