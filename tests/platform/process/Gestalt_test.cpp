/*
 * Checks System::Gestalt against a faked system version and against the real system: only the
 * exact selector "sysv" answers, and only while a version is known.
 */
#include "platform/process/Gestalt.h"

#include <gtest/gtest.h>

#include "support/FakeSystemVersion.h"

namespace {

TEST(Gestalt, AnswersSysvOnlyAndOnlyWithAVersion) {
    FakeSystemVersion system(0x1068);
    std::int32_t value = 7;
    EXPECT_TRUE(System::Gestalt("sysv", value));
    EXPECT_EQ(value, 0x1068);

    value = 7;
    EXPECT_FALSE(System::Gestalt("sysa", value));
    // Selectors are matched case-sensitively, so "SYSV" is refused.
    EXPECT_FALSE(System::Gestalt("SYSV", value));
    EXPECT_FALSE(System::Gestalt("", value));
    // With the fake's version cleared even "sysv" fails, and the failed calls leave value at 7.
    system.version = std::nullopt;
    EXPECT_FALSE(System::Gestalt("sysv", value));
    EXPECT_EQ(value, 7);
}

// Whatever the distribution, and whatever its os-release says.
TEST(Gestalt, TheRealSystemIsTheReleaseThePlatformLayerStandsInFor) {
    std::int32_t value = 0;
    ASSERT_TRUE(System::Gestalt("sysv", value));
    EXPECT_EQ(value, platform::kStandInSystemVersion);
    EXPECT_GE(value, 0x1070);
}

}  // namespace
