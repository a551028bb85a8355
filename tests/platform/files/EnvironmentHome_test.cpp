#include "platform/files/EnvironmentHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TemporaryHome.h"

namespace {

TEST(EnvironmentHome, IsHomeInItsPlainFormOrNone) {
    struct Case {
        std::optional<std::string> home;  // none: unset
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"/home/u", "/home/u"},
        {"/home/u/", "/home/u"},
        {"/home/u///", "/home/u"},
        {"//home//u", "/home/u"},
        {"/home/./u/.", "/home/u"},
        {"/home/x/../u", "/home/u"},
        {"/home/u/..", "/home"},
        {"/..", "/"},
        {"/", "/"},
        {"//", "/"},
        {"/home/u name/\xC3\xA9", "/home/u name/\xC3\xA9"},
        {"/home/...", "/home/..."},
        {"home/u", std::nullopt},
        {"./u", std::nullopt},
        {"~/u", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    TemporaryHome saved;
    for (const Case& c : cases) {
        if (c.home.has_value()) {
            ::setenv("HOME", c.home->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        EXPECT_EQ(platform::EnvironmentHome(), c.answer) << "HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace
