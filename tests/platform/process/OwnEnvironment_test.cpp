/*
 * Checks that a variable set through platform::SetForThisProcessOnly is seen by this process's
 * getenv yet left out of platform::ChildEnvironment, while one set with plain setenv is passed on
 * to a child.
 */
#include "platform/process/OwnEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

TEST(OwnEnvironment, WhatTheHelperSetsForItselfStaysOutOfAChildsEnvironment) {
    ::setenv("SARVENTIDE_LAUNCHER_VALUE", "kept", 1);
    platform::SetForThisProcessOnly("SARVENTIDE_OWN_VALUE", "disabled:");

    EXPECT_STREQ(std::getenv("SARVENTIDE_OWN_VALUE"), "disabled:");
    // Entries come as "NAME=value" strings, hence the prefix match on the name.
    const std::vector<std::string> child = platform::ChildEnvironment();
    EXPECT_THAT(child, Not(Contains(StartsWith("SARVENTIDE_OWN_VALUE="))));
    EXPECT_THAT(child, Contains("SARVENTIDE_LAUNCHER_VALUE=kept"));
    ::unsetenv("SARVENTIDE_OWN_VALUE");
    ::unsetenv("SARVENTIDE_LAUNCHER_VALUE");
}
