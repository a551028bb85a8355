/*
 * Checks GlobalMethods::IsAtLeastOS, with FakeSystemVersion setting what the system version query
 * answers, and once against the running system.
 */
#include "utilities/GlobalMethods.h"

#include <gtest/gtest.h>

#include "support/FakeSystemVersion.h"

namespace {

TEST(IsAtLeastOS, ComparesTheSystemVersionWithTheLeastAccepted) {
    struct Case {
        std::optional<std::int32_t> system;  // none: Gestalt does not answer
        std::int32_t least;
        bool atLeast;
    };
    // A version query with no answer is never at least anything, even 0 or -1. 0x1099 is below
    // 0x10A0 as a whole number, and 0 is at least -1 because the comparison is signed.
    const Case cases[] = {
        {0x1070, 0x1070, true},
        {0x1080, 0x1070, true},
        {0x1068, 0x1070, false},
        {0x1099, 0x10A0, false},
        {std::nullopt, 0x1070, false},
        {std::nullopt, 0, false},
        {std::nullopt, -1, false},
        {0, -1, true},
        {-1, 0, false},  // compared as signed numbers
    };
    for (const Case& c : cases) {
        FakeSystemVersion system(c.system);
        EXPECT_EQ(GlobalMethods::IsAtLeastOS(c.least), c.atLeast)
            << std::hex << "system " << c.system.value_or(0) << (c.system ? "" : " (none)")
            << " least " << c.least;
    }
}

TEST(IsAtLeastOS, TheRealSystemIsAtLeastTenSeven) {
    EXPECT_TRUE(GlobalMethods::IsAtLeastOS(0x1070));
}

}  // namespace
