/*
 * Feeds each hostile property-list fixture to three readers: the preferences service, Bundle's
 * Info.plist lookup and a folder application registry. Each reader must either refuse the fixture
 * or read its key. A flush over a refused domain file must set that file aside as ".corrupt" and
 * write a file that both this reader and Python's reader accept. The remaining tests check
 * CheckPlistLimits on its own: reference bombs, depth as the parser counts it, markup that is not
 * markup, internal entities, truncation, each bound at and one past its limit, and the largest
 * file size.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files/Bundle.h"
#include "platform/plist/PlistLimits.h"
#include "platform/plist/PlistNodes.h"
#include "platform/prefs/PreferencesService.h"
#include "platform/process/ApplicationRegistry.h"
#include "support/HostilePlists.h"
#include "support/PreferencesHome.h"
#include "support/TempDir.h"

using platform::PreferencesService;

namespace {

// Both the domain file and every lookup of key "k" use this domain.
constexpr char kDomain[] = "org.example.Hostile";

// Every fixture through every reader of property-list files: a refused one is no dictionary at
// all, a readable one gives its keys.
class HostilePlistsTest : public ::testing::TestWithParam<PlistFixture> {
  protected:
    PreferencesService& service = platform::Service<PreferencesService>::Get();
    PreferencesHome home;

    std::string ReadDomainKey() {
        auto value = service.CopyValue("k", kDomain, PreferencesService::kCurrentUser,
                                       PreferencesService::kAnyHost);
        auto text = std::dynamic_pointer_cast<platform::PlistString>(value);
        return text ? text->str : "<none>";
    }
};

TEST_P(HostilePlistsTest, EachReaderRefusesItOrReadsIt) {
    const PlistFixture& fixture = GetParam();
    // Large fixtures are skipped in the sanitizer build and run only in the normal build.
    if (fixture.large && kSanitizedBuild) {
        GTEST_SKIP() << "large fixtures run in the normal build";
    }
    const std::string expected = fixture.readable ? "v" : "<none>";
    // A readable fixture must give the fixture's identifier, and a refused one must give none.
    const std::string identifier = fixture.readable ? kFixtureIdentifier : "<none>";

    std::filesystem::create_directories(home.ConfigFolder());
    fixture.make(home.DomainFile(kDomain));
    EXPECT_EQ(ReadDomainKey(), expected);

    const std::string applications = home.Home() + "/Applications";
    const std::string bundle = applications + "/Fixture.app";
    std::filesystem::create_directories(bundle + "/Contents");
    fixture.make(bundle + "/Contents/Info.plist");
    // The bundle object is still created when its Info.plist is refused; only the string lookup
    // comes back empty.
    auto opened = platform::Bundle::Create(platform::FileURL(bundle));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->InfoString("CFBundleIdentifier").value_or("<none>"), identifier);

    // The registry searches only the given Applications folder. A bundle whose Info.plist is
    // refused cannot be found by its identifier.
    auto registry = platform::NewFolderApplicationRegistry({applications});
    auto found = registry->FindApplication("", kFixtureIdentifier, "");
    EXPECT_EQ(found ? found->AbsolutePath() : "<none>", fixture.readable ? bundle : "<none>");
}

TEST_P(HostilePlistsTest, AFlushSetsARefusedDomainAsideAndWritesOneThatReads) {
    const PlistFixture& fixture = GetParam();
    if (fixture.large && kSanitizedBuild) {
        GTEST_SKIP() << "large fixtures run in the normal build";
    }
    const std::string file = home.DomainFile(kDomain);
    std::filesystem::create_directories(home.ConfigFolder());
    fixture.make(file);

    // Setting a new key and flushing must succeed even when the existing file was refused.
    service.SetValue("new", std::make_shared<platform::PlistString>("n"), kDomain,
                     PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    ASSERT_TRUE(service.Synchronize(kDomain, PreferencesService::kCurrentUser,
                                    PreferencesService::kAnyHost));

    auto written =
        std::dynamic_pointer_cast<platform::PlistDictionary>(platform::ReadPlistFile(file));
    ASSERT_NE(written, nullptr);
    EXPECT_NE(written->Lookup("new"), nullptr);
    // The old key "k" survives only when the original file was readable. Otherwise the file is
    // moved aside to ".corrupt", and lstat finds that file only in the refused case.
    EXPECT_EQ(written->Lookup("k") != nullptr, fixture.readable);
    struct ::stat aside {};
    EXPECT_EQ(::lstat((file + ".corrupt").c_str(), &aside) == 0, !fixture.readable);
    // Python's own plist reader must also see the new key, so the written file does not depend on
    // this reader alone.
    EXPECT_NE(PythonPlistRepr(file).find("'new': 'n'"), std::string::npos);
}

// gtest parameter names allow only letters, digits and underscores, so every other character of a
// fixture name becomes "_".
INSTANTIATE_TEST_SUITE_P(Fixtures, HostilePlistsTest, ::testing::ValuesIn(PlistFixtures()),
                         [](const ::testing::TestParamInfo<PlistFixture>& info) {
                             std::string name;
                             for (char c : info.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(PlistLimits, AReferenceBombIsRefusedBeforeItIsExpanded) {
    // 2 MiB of file standing for 2 GiB of strings.
    const std::string bomb = ReferenceBombPlist(1000, 2 * 1024 * 1024);
    // The file itself stays small, so the refusal comes from the expanded content and not from the
    // file's size.
    EXPECT_LT(bomb.size(), 2.2e6);
    EXPECT_EQ(platform::CheckPlistLimits(bomb, platform::kPlistBounds),
              platform::PlistVerdict::TooMuchContent);
    EXPECT_EQ(platform::ParsePlist(bomb), nullptr);
    // The same list with few references is within the bounds and reads.
    const std::string few = ReferenceBombPlist(3, 1000);
    EXPECT_EQ(platform::CheckPlistLimits(few, platform::kPlistBounds),
              platform::PlistVerdict::Within);
    platform::PlistNode root = platform::ParsePlist(few);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(root.get(), "bomb")), 3u);
}

TEST(PlistLimits, NestingIsMeasuredAsTheParserSeesIt) {
    // The binary pair sits on the depth bound: 63 levels pass and 64 are too deep.
    EXPECT_EQ(platform::CheckPlistLimits(DeepBinaryPlist(63), platform::kPlistBounds),
              platform::PlistVerdict::Within);
    EXPECT_EQ(platform::CheckPlistLimits(DeepBinaryPlist(64), platform::kPlistBounds),
              platform::PlistVerdict::TooDeep);
    const auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string xml = "<plist>";
        for (int i = 0; i < depth; ++i) {
            xml += open;
        }
        xml += "<true/>";
        for (int i = 0; i < depth; ++i) {
            xml += close;
        }
        return xml + "</plist>";
    };
    // These small bounds let two nested arrays pass and refuse three, which keeps the XML cases
    // short.
    const platform::PlistBounds two{2, 1000, 1000};
    EXPECT_EQ(platform::CheckPlistLimits(nested("<array>", "</array>", 2), two),
              platform::PlistVerdict::Within);
    // The "/>" inside the attribute value must not be taken as a self-closing tag, so three real
    // arrays are counted.
    EXPECT_EQ(platform::CheckPlistLimits(nested("<array a=\"/>\">", "</array>", 3), two),
              platform::PlistVerdict::TooDeep);
    // Dictionaries count toward nesting just as arrays do.
    EXPECT_EQ(platform::CheckPlistLimits(nested("<dict><key>k</key>", "</dict>", 3), two),
              platform::PlistVerdict::TooDeep);
    // Markup inside a comment, a processing instruction or CDATA is no markup.
    EXPECT_EQ(platform::CheckPlistLimits(
                  "<plist><!-- <array><array><array> --><?p <array><array> ?>"
                  "<array><string><![CDATA[<array><array><array>]]></string></array></plist>",
                  two),
              platform::PlistVerdict::Within);
    // An entity of the document's own is refused, not expanded.
    EXPECT_EQ(platform::CheckPlistLimits("<!DOCTYPE plist [<!ENTITY e \"<array/>\">]>"
                                         "<plist><array>&e;</array></plist>",
                                         two),
              platform::PlistVerdict::Malformed);
    // An unclosed document is Malformed rather than within bounds.
    EXPECT_EQ(platform::CheckPlistLimits("<plist><array>", two), platform::PlistVerdict::Malformed);
}

}  // namespace

namespace {

using platform::PlistVerdict;

// Checks against the reader's own bounds, as ReadPlistFile and ParsePlist use them.
PlistVerdict Verdict(const std::string& bytes) {
    return platform::CheckPlistLimits(bytes, platform::kPlistBounds);
}

// The fixture's dictionary, values and the array's elements: 7 values beside the count.
constexpr int kFixtureValues = 7;

// Each bound of the reader, exactly at it and one past it, through the reader and its check.
TEST(PlistLimits, EachBoundHoldsExactlyAtItAndRefusesOnePast) {
    // The fixture adds its own 7 values, so this array size brings the whole document to exactly
    // maxValues.
    const int atValues = static_cast<int>(platform::kPlistBounds.maxValues) - kFixtureValues;
    // A million values take minutes in the sanitizer build: there the normal build tests them.
    for (const bool binary : {false, true}) {
        // The break skips both encodings in the sanitizer build.
        if (kSanitizedBuild) {
            break;
        }
        SCOPED_TRACE(binary ? "binary" : "XML");
        const auto wide = binary ? WideBinaryPlist : WideXmlPlist;
        const std::string at = wide(atValues);
        EXPECT_EQ(Verdict(at), PlistVerdict::Within);
        // The parser must agree with the check at the bound and one past it.
        EXPECT_NE(platform::ParsePlist(at), nullptr);
        const std::string past = wide(atValues + 1);
        EXPECT_EQ(Verdict(past), PlistVerdict::TooManyValues);
        EXPECT_EQ(platform::ParsePlist(past), nullptr);
    }

    // The fixture's dictionary is the first level, then arrays, the last holding a true.
    const auto xmlNested = [](int arrays) {
        std::string open;
        std::string close;
        for (int i = 0; i < arrays; ++i) {
            open += "<array>";
            close += "</array>";
        }
        return FixtureXml("", "<key>deep</key>" + open + "<true/>" + close);
    };
    const int depth = platform::kPlistMaxNestingDepth;
    // Each pair puts the deepest document the check accepts next to one a single level deeper, in
    // both XML and binary form.
    EXPECT_EQ(Verdict(xmlNested(depth - 1)), PlistVerdict::Within);
    EXPECT_EQ(Verdict(xmlNested(depth)), PlistVerdict::TooDeep);
    EXPECT_EQ(Verdict(DeepBinaryPlist(depth - 1)), PlistVerdict::Within);
    EXPECT_EQ(Verdict(DeepBinaryPlist(depth)), PlistVerdict::TooDeep);

    // Strings of the fixture's dictionary: its keys, "bomb" and its values, 43 bytes.
    const std::size_t content = platform::kPlistBounds.maxContentBytes - 43;
    // The fixture's own strings take 43 bytes, so one reference of this size reaches
    // maxContentBytes exactly, and one byte more crosses it.
    EXPECT_EQ(Verdict(ReferenceBombPlist(1, content)), PlistVerdict::Within);
    EXPECT_EQ(Verdict(ReferenceBombPlist(1, content + 1)), PlistVerdict::TooMuchContent);
}

TEST(PlistLimits, AFileOfExactlyTheLargestSizeReads) {
    PreferencesHome home;
    const std::string path = home.Home() + "/size.plist";
    std::string xml = FixtureXml("", "");
    // Trailing white space pads the file to exactly kPlistMaxFileBytes, which must read. One more
    // space makes ReadPlistFile refuse it, so the size bound includes its limit.
    xml.resize(platform::kPlistMaxFileBytes, ' ');  // white space after the document
    WriteFile(path, xml);
    EXPECT_NE(platform::ReadPlistFile(path), nullptr);
    WriteFile(path, xml + " ");
    EXPECT_EQ(platform::ReadPlistFile(path), nullptr);
}

}  // namespace
