/*
 * Checks FolderItemExtension::FormatFileSize against one table of byte counts and size kinds, once
 * with the decimal kept and once with it cut. A child process then checks the same table again
 * after starting the window system's module in a comma-decimal locale. Kind 0 chooses a decimal
 * unit itself, and the other kinds shown fix bytes or one decimal or binary unit.
 */
#include "utilities/FormatFileSize.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "platform/files/ApplicationBundle.h"
#include "platform/ui/GuiModule.h"
#include "support/CommaDecimalLocale.h"

namespace {

struct Case {
    double bytes;
    int sizeKind;
    const char* keepDecimal;
    const char* cutDecimal;  // nullptr: the same as keepDecimal
};

// Kind 0 picks the unit from the raw count and then rounds: 999999 stays in KB as 1,000 KB, and
// 1536000 is 1.536 MB, kept as 1.5 MB or cut to 1 MB. -1 gives "--" for kinds 0 and 10. -1536 is
// written from its magnitude, and kind 10 gives an empty string.
const Case kCases[] = {
    {0, 0, "0 bytes", nullptr},
    {1, 0, "1 byte", nullptr},
    {999, 0, "999 bytes", nullptr},
    {1000, 0, "1 KB", nullptr},
    {1536, 0, "2 KB", nullptr},
    {999999, 0, "1,000 KB", nullptr},
    {1000000, 0, "1 MB", nullptr},
    {1536000, 0, "1.5 MB", "1 MB"},
    {52428800, 0, "52.4 MB", "52 MB"},
    {104857600, 0, "104.9 MB", "104 MB"},
    {999999999, 0, "1,000 MB", nullptr},
    {1073741824, 0, "1.1 GB", "1 GB"},
    {1000000000, 0, "1 GB", nullptr},
    {1000000000000, 0, "1 TB", nullptr},
    {2500000000000000, 0, "2,500 TB", nullptr},
    {-1, 0, "--", nullptr},
    {-1, 10, "--", nullptr},
    {-1536, 0, "2 KB", nullptr},
    {1536, 1, "1,536 bytes", nullptr},
    {1, 1, "1 byte", nullptr},
    {2048, 3, "2 KiB", nullptr},
    {1048576, 3, "1,024 KiB", nullptr},
    {1536, 4, "0 MB", nullptr},
    {1000000000, 4, "1,000 MB", nullptr},
    {1572864, 5, "1.5 MiB", "1 MiB"},
    {3221225472, 7, "3 GiB", nullptr},
    {1500000000000, 8, "1.5 TB", "1 TB"},
    {1099511627776, 9, "1 TiB", nullptr},
    {1536, 10, "", nullptr},
    {2.6, 0, "3 bytes", nullptr},
    {0.6, 0, "1 bytes", nullptr},
};

// Lets gtest name a failing parameterized row by its count and kind.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.bytes << " bytes, kind " << c.sizeKind;
}

class FormatFileSizeTable : public ::testing::TestWithParam<Case> {};

TEST_P(FormatFileSizeTable, WritesTheText) {
    const Case& c = GetParam();
    EXPECT_EQ(FolderItemExtension::FormatFileSize(c.bytes, c.sizeKind, true), c.keepDecimal);
    EXPECT_EQ(FolderItemExtension::FormatFileSize(c.bytes, c.sizeKind, false),
              c.cutDecimal != nullptr ? c.cutDecimal : c.keepDecimal);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatFileSizeTable, ::testing::ValuesIn(kCases));

// The built helper's bundle, whose Frameworks folder holds the window system's module.
class BuiltBundle : public platform::ApplicationBundle {
  public:
    platform::FolderItemPtr BundleFolder() override {
        return std::make_shared<platform::FolderItem>(HELPER_BUNDLE_DIR);
    }

  private:
    platform::Service<platform::ApplicationBundle>::Override override_{*this};
};

// The rows that differ from the table, one line each on standard error; their number.
int MismatchedRows() {
    int mismatched = 0;
    for (const Case& c : kCases) {
        for (bool keep : {true, false}) {
            // Same rule as WritesTheText: a row without a cut text expects the kept text both
            // times.
            std::string want = keep || c.cutDecimal == nullptr ? c.keepDecimal : c.cutDecimal;
            std::string got = FolderItemExtension::FormatFileSize(c.bytes, c.sizeKind, keep);
            if (got != want) {
                // Written as got, then wanted, because the child reports only through standard
                // error and its exit code.
                std::fprintf(stderr, "%s for %s\n", got.c_str(), want.c_str());
                ++mismatched;
            }
        }
    }
    return mismatched;
}

// Qt takes LC_NUMERIC from the environment when it starts, so the table is checked by a fresh
// copy of this program that runs in a comma-decimal locale and has the module loaded.
TEST(FormatFileSizeInAUsersLocale, TheTableHoldsOnceQtHasStartedInACommaDecimalLocale) {
    CommaDecimalLocale locale;
    ASSERT_TRUE(locale.Made()) << "localedef could not make " << CommaDecimalLocale::kName;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. Exit code 2 means the module did not load, 3 means Qt
    // changed the decimal point, and 1 means a row differed. The empty pattern accepts any
    // standard error.
    EXPECT_EXIT(
        {
            for (const auto& [name, value] : locale.Environment()) {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            BuiltBundle bundle;
            if (platform::Gui() == nullptr) {
                std::fprintf(stderr, "the module did not load\n");
                // _Exit ends the child at once, without atexit handlers or static destructors, so
                // the code given is the code the parent sees.
                std::_Exit(2);
            }
            platform::Gui()->Pictures();
            if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
                std::fprintf(stderr, "Qt left the decimal point at \"%s\"\n",
                             std::localeconv()->decimal_point);
                std::_Exit(3);
            }
            std::_Exit(MismatchedRows() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
