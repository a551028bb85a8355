#include "utilities/GlobalMethods.h"

#include <gtest/gtest.h>

#include "support/FakeOsRelease.h"

namespace {

TEST(IsAtLeastOS, ComparesTheSystemVersionWithTheLeastAccepted) {
    struct Case {
        std::optional<std::string> osRelease;
        std::int32_t least;
        bool atLeast;
    };
    const Case cases[] = {
        {"VERSION_ID=10.7\n", 0x1070, true},
        {"VERSION_ID=10.8\n", 0x1070, true},
        {"VERSION_ID=10.6.8\n", 0x1070, false},
        {"VERSION_ID=12\n", 0x1070, true},
        {"VERSION_ID=12\n", 0x1200, true},
        {"VERSION_ID=12\n", 0x1201, false},
        {"ID=arch\n", 0x1070, false},
        {"ID=arch\n", -1, false},
        {std::nullopt, 0, false},
        {"VERSION_ID=0\n", -1, true},
    };
    for (const Case& c : cases) {
        FakeOsRelease release(c.osRelease);
        EXPECT_EQ(GlobalMethods::IsAtLeastOS(c.least), c.atLeast)
            << c.osRelease.value_or("(none)") << " least " << std::hex << c.least;
    }
}

}  // namespace
