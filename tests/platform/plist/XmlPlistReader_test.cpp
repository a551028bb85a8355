#include "platform/plist/XmlPlistReader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/plist/PlistNodes.h"
#include "support/HostilePlists.h"
#include "support/PreferencesHome.h"
#include "support/TempDir.h"

namespace {

using platform::PlistVerdict;

// The parsed root is thrown away; only the verdict matters here.
PlistVerdict Verdict(const std::string& xml) {
    platform::PlistNode root;
    return platform::ReadXmlPlist(xml, platform::kPlistBounds, root);
}

// The text under "s" of a file's dictionary, as the helper reads it.
std::string StringIn(const std::string& bytes, const std::string& key = "s") {
    platform::PlistNode root = platform::ParsePlist(bytes);
    if (root == nullptr) {
        return "<refused>";
    }
    auto dictionary =
        std::dynamic_pointer_cast<platform::PlistDictionary>(platform::ObjectFromNode(root.get()));
    auto text = std::dynamic_pointer_cast<platform::PlistString>(
        dictionary ? dictionary->Lookup(key) : nullptr);
    return text ? text->str : "<none>";
}

// The file a flush writes of what was read.
std::string Rewritten(const std::string& bytes) {
    platform::PlistNode root = platform::ParsePlist(bytes);
    // A refused parse shows up as the text "<refused>", so comparisons fail readably instead of
    // dereferencing nullptr.
    return root == nullptr ? "<refused>" : platform::PlistFileXml(root.get());
}

// The closing newline matches what a written file ends with.
std::string Dict(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

// Key "i" appears twice: the later 7 replaces -5. "0x10" reads as hex 16 and "1.5e3" as 1500. The
// array holds a string and a key element, and both are counted as items. "AAE=" is base64 for the
// bytes 0 and 1.
TEST(XmlPlistReader, ReadsEveryKindAsLibplistDid) {
    platform::PlistNode root = platform::ParsePlist(
        Dict("<key>i</key><integer>-5</integer><key>h</key><integer>0x10</integer>"
             "<key>u</key><integer>18446744073709551615</integer><key>r</key><real>1.5e3</real>"
             "<key>t</key><true/><key>f</key><false/><key>d</key><date>2024-06-01T12:00:00Z</date>"
             "<key>b</key><data>AAE=</data><key>a</key><array><string>x</string><key>y</key>"
             "</array><key>e</key><dict/><key>i</key><integer>7</integer>"));
    ASSERT_NE(root, nullptr);
    auto dictionary =
        std::dynamic_pointer_cast<platform::PlistDictionary>(platform::ObjectFromNode(root.get()));
    ASSERT_NE(dictionary, nullptr);
    const auto number = [&](const char* key) {
        return std::dynamic_pointer_cast<platform::PlistNumber>(dictionary->Lookup(key));
    };
    EXPECT_EQ(number("i")->int64Value(), 7);  // the last of a key, as libplist keeps it
    EXPECT_EQ(number("h")->int64Value(), 16);
    EXPECT_EQ(number("r")->doubleValue(), 1500);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::PlistBoolean>(dictionary->Lookup("t"))->Value);
    EXPECT_EQ(
        std::dynamic_pointer_cast<platform::PlistDate>(dictionary->Lookup("d"))->AbsoluteTime(),
        738936000);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::PlistData>(dictionary->Lookup("b"))->Bytes(),
              (std::vector<std::uint8_t>{0, 1}));
    // A <key> inside an array is kept as an item, so the count is 2 rather than a refusal.
    EXPECT_EQ(std::dynamic_pointer_cast<platform::PlistArray>(dictionary->Lookup("a"))->Count(), 2);
    // An unsigned integer beyond the signed range is written back unsigned.
    EXPECT_NE(platform::PlistFileXml(root.get()).find("18446744073709551615"), std::string::npos);
}

// Every entry must read as Malformed. Both a DTD that declares an entity and an external DTD are
// refused, so "&e;" is never expanded.
TEST(XmlPlistReader, AnythingButAPropertyListIsRefused) {
    const std::string refused[] = {
        Dict("<key>a</key><key>b</key><string>x</string>"),     // two keys
        Dict("<string>x</string>"),                             // a value without a key
        Dict("<key>a</key><foo/>"),                             // an element of no kind
        Dict("<key>a</key><string>x<b/>y</string>"),            // an element in a text
        "<plist><string>x</string><string>y</string></plist>",  // two values
        "<plist></plist>",
        "<plist><dict>",
        Dict("<key>a</key><string>a&#0;b</string>"),  // no XML character
        "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>",
        "<!DOCTYPE plist SYSTEM \"p.dtd\"><plist><string>&e;</string></plist>",
    };
    for (const std::string& xml : refused) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(Verdict(xml), PlistVerdict::Malformed);
    }
    // A dictionary with no <plist> element around it is still accepted.
    EXPECT_EQ(Verdict("<dict><key>bare</key><true/></dict>"), PlistVerdict::Within);
}

// Markup the check would not count is no markup to the build either.
TEST(XmlPlistReader, WhatAProcessingInstructionOfTheDtdHoldsIsNotRead) {
    // The processing instruction opened inside the DTD reaches up to "?>", so the first plist
    // holding "hidden" is part of it. Only the plist after the DTD is read. substr drops the
    // declaration Dict adds, since the document already has one.
    const std::string xml =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<?hide ]><plist><dict><key>s</key>"
        "<string>hidden</string></dict></plist> ?>]>" +
        Dict("<key>s</key><string>seen</string>")
            .substr(std::string("<?xml version=\"1.0\" "
                                "encoding=\"UTF-8\"?>\n")
                        .size());
    EXPECT_EQ(StringIn(xml), "seen");
}

TEST(XmlPlistReader, ADeclaredLatin1FileReadsAndIsWrittenBackAsTheSameText) {
    // The body holds a single Latin-1 byte, \xE9. The declarations vary quoting, letter case, a
    // standalone attribute, and spaces and a line break around "=". Each must read the byte as two
    // UTF-8 bytes and write those back, and the written file must read the same again.
    const std::string body = "<plist><dict><key>s</key><string>Jos\xE9</string></dict></plist>";
    for (const char* declaration : {
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
             "<?xml version='1.0' encoding='iso-8859-1'?>",
             "<?xml version=\"1.0\" encoding=\"Iso-8859-1\" standalone=\"yes\"?>",
             "<?xml version=\"1.0\"\n    encoding = \"ISO-8859-1\" ?>",
         }) {
        SCOPED_TRACE(declaration);
        const std::string xml = declaration + body;
        EXPECT_EQ(StringIn(xml), "Jos\xC3\xA9");
        const std::string written = Rewritten(xml);
        EXPECT_NE(written.find("<string>Jos\xC3\xA9</string>"), std::string::npos) << written;
        EXPECT_EQ(StringIn(written), "Jos\xC3\xA9");
    }
}

TEST(XmlPlistReader, AnyOtherDeclarationReadsAsUtf8) {
    // Every declaration other than ISO-8859-1, including ISO-8859-15, windows-1252 and none at
    // all, is read as UTF-8, so the two-byte sequence stays as it is.
    const std::string body = "<plist><dict><key>s</key><string>Jos\xC3\xA9</string></dict></plist>";
    for (const char* declaration : {
             "<?xml version=\"1.0\"?>",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
             "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>",
             "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
             "",
         }) {
        SCOPED_TRACE(declaration);
        EXPECT_EQ(StringIn(declaration + body), "Jos\xC3\xA9");
    }
}

TEST(XmlPlistReader, ACarriageReturnIsKeptBothWays) {
    // A character reference and a literal carriage return both read as "\r". The writer emits
    // "&#13;" and no raw carriage return, which an XML reader would otherwise turn into a line
    // feed.
    for (const std::string& text : {std::string("a&#13;b"), std::string("a\rb")}) {
        SCOPED_TRACE(text);
        const std::string xml = Dict("<key>s</key><string>" + text + "</string>");
        EXPECT_EQ(StringIn(xml), "a\rb");
        const std::string written = Rewritten(xml);
        EXPECT_NE(written.find("<string>a&#13;b</string>"), std::string::npos) << written;
        EXPECT_EQ(written.find('\r'), std::string::npos);
        EXPECT_EQ(StringIn(written), "a\rb");
    }
    // Line ends between elements are only white space.
    EXPECT_EQ(StringIn("<plist>\r\n<dict>\r\n<key>s</key>\r\n<string>x</string>\r\n</dict>\r\n"
                       "</plist>\r\n"),
              "x");
}

// Another program's text in the range the writer maps, written back as it was.
TEST(XmlPlistReader, AnotherProgramsTextInTheMappedRangeComesBackAsItWas) {
    // Each text lies in the range the writer maps. It must read unchanged and be written back
    // inside its string element byte for byte.
    for (const std::string text :
         {"\xEF\x9C\xA9", "\xEF\x9C\xA9 and \xEF\x9F\xA9", "\xEF\x9F\x83\xEF\x9E\xA9"}) {
        SCOPED_TRACE(text);
        const std::string xml = Dict("<key>s</key><string>" + text + "</string>");
        EXPECT_EQ(StringIn(xml), text);
        const std::string written = Rewritten(xml);
        EXPECT_NE(written.find("<string>" + text + "</string>"), std::string::npos) << written;
    }
}

// Only fixtures whose names mention NUL or U+0000 are used, each written to a fresh preferences
// folder. A fixture marked unreadable must give nullptr. For the rest, the expected value depends
// on words in the name, checked in this order: a key cut to nothing, a UTF-16 key cut at its NUL,
// a raw XML NUL kept as a mapped byte, a UTF-16 string cut, and otherwise "a".
TEST(XmlPlistReader, ATextEndsAtANulInBinaryListsAndIsMappedRawInXml) {
    // Made by the fixtures: each reads, the text up to the NUL.
    for (const PlistFixture& fixture : PlistFixtures()) {
        if (fixture.name.find("NUL") == std::string::npos &&
            fixture.name.find("U+0000") == std::string::npos) {
            continue;
        }
        SCOPED_TRACE(fixture.name);
        PreferencesHome home;
        const std::string path = home.Home() + "/nul.plist";
        fixture.make(path);
        auto read =
            std::dynamic_pointer_cast<platform::PlistDictionary>(platform::ReadPlistFile(path));
        if (!fixture.readable) {
            EXPECT_EQ(read, nullptr);
            continue;
        }
        ASSERT_NE(read, nullptr);
        auto text = [&](const char* key) {
            auto value = std::dynamic_pointer_cast<platform::PlistString>(read->Lookup(key));
            return value ? value->str : "<none>";
        };
        if (fixture.name.find("key that is") != std::string::npos) {
            EXPECT_EQ(text(""), "x");
        } else if (fixture.name.find("UTF-16 key") != std::string::npos) {
            EXPECT_EQ(text("Caf"), "x");  // the key "Caf\0e" cut
        } else if (fixture.name.find("raw") != std::string::npos) {
            EXPECT_EQ(text("nul"), std::string("a\0b", 3));  // a byte XML cannot hold, mapped
        } else if (fixture.name.find("UTF-16 string") != std::string::npos) {
            EXPECT_EQ(text("nul"), "Caf");
        } else {
            EXPECT_EQ(text("nul"), "a");
        }
    }
}

// Every fixture with "dates" in its name writes the same path. The rewritten XML must show the
// smallest and the largest four-digit years in full, and Python's reading of that file must give
// year 1. Rewriting the written text must yield it unchanged.
TEST(XmlPlistReader, DatesAreWrittenWithFourDigitYearsThatOtherReadersTake) {
    PreferencesHome home;
    const std::string binary = home.Home() + "/dates.plist";
    for (const PlistFixture& fixture : PlistFixtures()) {
        if (fixture.name.find("dates") != std::string::npos) {
            fixture.make(binary);
        }
    }
    std::string bytes = ReadFile(binary);
    const std::string written = Rewritten(bytes);
    EXPECT_NE(written.find("<date>0001-01-01T00:00:00Z</date>"), std::string::npos) << written;
    EXPECT_NE(written.find("<date>9999-12-31T23:59:59Z</date>"), std::string::npos) << written;
    const std::string xml = home.Home() + "/dates.xml";
    WriteFile(xml, written);
    EXPECT_NE(PythonPlistRepr(xml).find("datetime.datetime(1, 1, 1, 0, 0)"), std::string::npos)
        << PythonPlistRepr(xml);
    // Read back, the same dates again.
    EXPECT_EQ(Rewritten(written), written);
}

}  // namespace
