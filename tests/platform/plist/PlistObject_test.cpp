/*
 * Tests the property-list value objects and the byte checks that come before parsing. It covers
 * how PlistNumber narrows values to int32, how arrays and dictionaries treat nil and repeated
 * keys, which URLs give a local path, calendar fields in the local zone, and how CheckPlistLimits
 * bounds binary and XML bytes. Within wraps CheckPlistLimits so each check sets only depth and
 * value count. ProcessLocale puts the whole process in a comma-decimal locale for one test's scope
 * and puts it back in "C" when it ends. Tests share no state apart from the process locale and
 * environment, and each test resets what it changes.
 */
#include "platform/plist/PlistObject.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/plist/PlistLimits.h"
#include "platform/plist/PlistNodes.h"
#include "support/CommaDecimalLocale.h"
#include "support/LocalTimeZone.h"

namespace {

// Answers true only for the Within verdict, so Malformed and any other refusal both read as false.
// The third bound is fixed at 1 << 20 (1048576) for every call.
bool Within(const std::string& bytes, int depth, std::size_t values) {
    return platform::CheckPlistLimits(bytes, {depth, values, 1 << 20}) ==
           platform::PlistVerdict::Within;
}

// Each row pairs a number with the int32 that integerValue must give. Values out of range clamp:
// 2^40 gives INT32_MAX and -2^40 gives INT32_MIN. Floats truncate toward zero, so 2.9 gives 2 and
// -1.5f gives -1. NaN gives 0.
TEST(PlistNumber, NarrowsWideNumbersToTheNearestEnd) {
    struct Case {
        std::shared_ptr<platform::PlistNumber> number;
        bool isFloat;
        std::int32_t integer;
    };
    const Case cases[] = {
        {platform::PlistNumber::Int32(-7), false, -7},
        {platform::PlistNumber::Int64(std::int64_t{1} << 40), false, INT32_MAX},
        {platform::PlistNumber::Int64(-(std::int64_t{1} << 40)), false, INT32_MIN},
        {platform::PlistNumber::Double(2.9), true, 2},
        {platform::PlistNumber::Double(1e300), true, INT32_MAX},
        {platform::PlistNumber::Double(std::nan("")), true, 0},
        {platform::PlistNumber::Single(-1.5f), true, -1},
    };
    for (const Case& c : cases) {
        // Labels a failing row with its value, because the rows have no names.
        SCOPED_TRACE(c.number->doubleValue());
        EXPECT_EQ(c.number->isFloat(), c.isFloat);
        EXPECT_EQ(c.number->integerValue(), c.integer);
    }
}

// The nil append is dropped, so the boolean sits at index 0 and Item(1) is past the end; it
// answers nullptr rather than failing.
TEST(PlistContainers, LeaveOutNilAndKeepTheFirstOfAKey) {
    platform::PlistArray array;
    array.Append(nullptr);
    array.Append(std::make_shared<platform::PlistBoolean>(true));
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.Item(1), nullptr);

    platform::PlistDictionary dictionary;
    // A second Add of the same key is ignored and a nil value is not stored, so only one entry
    // remains, holding "first".
    dictionary.Add("k", std::make_shared<platform::PlistString>("first"));
    dictionary.Add("k", std::make_shared<platform::PlistString>("second"));
    dictionary.Add("nil", nullptr);
    ASSERT_EQ(dictionary.Count(), 1);
    EXPECT_EQ(std::static_pointer_cast<platform::PlistString>(dictionary.Lookup("k"))->str,
              "first");
    // Lookup is case sensitive: "K" does not find "k".
    EXPECT_EQ(dictionary.Lookup("K"), nullptr);
    EXPECT_EQ(dictionary.Value(1), nullptr);
}

// Only a file URL with an empty host or "localhost" names a path, and percent escapes are decoded
// (%20 becomes a space). Another host, another scheme, or "file:" with no slashes gives nullopt.
TEST(PlistURL, OnlyALocalFileURLNamesAPath) {
    struct Case {
        const char* url;
        const char* path;  // nullptr: no item
    };
    const Case cases[] = {
        {"file:///Users/me/My%20App.app", "/Users/me/My App.app"},
        {"file://localhost/tmp/", "/tmp/"},
        {"file:///", "/"},
        {"file://elsewhere/tmp", nullptr},
        {"https://example.org/", nullptr},
        {"file:", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<std::string> path = platform::PlistURL(c.url).LocalPath();
        if (c.path == nullptr) {
            EXPECT_EQ(path, std::nullopt);
        } else {
            ASSERT_NE(path, std::nullopt);
            EXPECT_EQ(*path, c.path);
        }
    }
}

// Runs in the zone LocalTimeZone sets for the test. The hour of 1 comes from that zone's one-hour
// offset, and the fraction of a second survives into Second. A value as large as 1e300 has no
// calendar fields, so the answer is empty.
TEST(GregorianDate, FieldsAreThoseOfTheLocalZone) {
    LocalTimeZone zone;
    // 2001-01-01 00:00:00.5 GMT is 01:00:00.5 in Central Europe.
    auto fields = platform::GregorianDateOf(0.5);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->Year, 2001);
    EXPECT_EQ(fields->Month, 1);
    EXPECT_EQ(fields->Day, 1);
    EXPECT_EQ(fields->Hour, 1);
    EXPECT_DOUBLE_EQ(fields->Second, 0.5);
    EXPECT_FALSE(platform::GregorianDateOf(1e300));
}

// In the cyclic list the array's only reference (byte 9, value 0) names object 0, which is the
// array itself, so a walk would never end. It must be refused even though the depth bound of 64 is
// generous.
TEST(PlistLimits, MalformedOrCyclicBinaryListsAreRefused) {
    // bplist00, one array object whose one reference is itself, then the trailer.
    std::string cyclic = "bplist00";
    cyclic += static_cast<char>(0xA1);
    cyclic += static_cast<char>(0x00);
    cyclic += static_cast<char>(0x08);  // offset table: object 0 at 8
    std::string trailer(32, '\0');
    trailer[6] = 1;    // offset size
    trailer[7] = 1;    // reference size
    trailer[15] = 1;   // one object
    trailer[31] = 10;  // offset table at 10
    EXPECT_FALSE(Within(cyclic + trailer, 64, 1000));
    // Reference 5 points past the one object the trailer declares.
    cyclic[9] = 0x05;  // a reference to an object that is not there
    EXPECT_FALSE(Within(cyclic + trailer, 64, 1000));
    EXPECT_FALSE(Within("bplist00 truncated", 64, 1000));
    // The same layout, holding an empty array, passes.
    std::string empty = "bplist00";
    empty += static_cast<char>(0xA0);
    empty += '\0';
    empty += static_cast<char>(0x08);
    // The same trailer with an array of no references is accepted, so the refusals above come from
    // the reference and not from the layout.
    EXPECT_TRUE(Within(empty + trailer, 64, 1000));
}

// Empty containers, written as <array/>, <dict /> or <array></array>, add no level, so flat is
// depth 1. The escaped "&lt;dict&gt;" inside a string and the tags inside an XML comment are not
// counted either.
TEST(PlistLimits, DepthCountsContainersThatHoldSomething) {
    const std::string flat =
        "<plist><dict><key>a</key><array/><key>b</key><dict /><key>c</key><array></array>"
        "</dict></plist>";
    EXPECT_TRUE(Within(flat, 1, 1000));
    const std::string two =
        "<plist><dict><key>a</key><array ><string>&lt;dict&gt;</string>"
        "</array></dict></plist>";
    EXPECT_TRUE(Within(two, 2, 1000));
    EXPECT_FALSE(Within(two, 1, 1000));
    const std::string commented = "<plist><dict><!-- <dict><dict> --></dict></plist>";
    EXPECT_TRUE(Within(commented, 1, 1000));
}

}  // namespace

namespace {

// The process in that locale for the length of a scope, as Qt leaves it once it has started;
// then back in the C locale.
class ProcessLocale {
  public:
    // LOCPATH points setlocale at the folder where CommaDecimalLocale built its locale. set_
    // records whether switching to kName worked.
    explicit ProcessLocale(const CommaDecimalLocale& locale) {
        ::setenv("LOCPATH", locale.Folder().c_str(), 1);
        set_ = std::setlocale(LC_ALL, CommaDecimalLocale::kName) != nullptr;
    }
    ~ProcessLocale() {
        // Puts the process back in the "C" locale before clearing LOCPATH.
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    // Copying is deleted so only one object ever restores the locale.
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    bool Set() const { return set_; }

  private:
    bool set_ = false;
};

}  // namespace

// The locale is checked to use "," as its decimal point before parsing. A reader that parsed reals
// through the C locale would then misread "3849000000.25". Both expected values compare exactly.
TEST(PlistReal, ReadsTheSameInACommaDecimalLocale) {
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.Made());
    ProcessLocale inLocale(locale);
    ASSERT_TRUE(inLocale.Set());
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    platform::PlistNode root = platform::ParsePlist(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>TrashLastWarnSizeTime</key><real>3849000000.25</real>"
        "<key>small</key><real>0.5e-3</real></dict></plist>");
    ASSERT_NE(root, nullptr);
    auto dictionary =
        std::dynamic_pointer_cast<platform::PlistDictionary>(platform::ObjectFromNode(root.get()));
    ASSERT_NE(dictionary, nullptr);
    auto time = std::dynamic_pointer_cast<platform::PlistNumber>(
        dictionary->Lookup("TrashLastWarnSizeTime"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->doubleValue(), 3849000000.25);
    auto small = std::dynamic_pointer_cast<platform::PlistNumber>(dictionary->Lookup("small"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->doubleValue(), 0.0005);
    // The locale of the program is left as it was.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}
