#include "platform/process/Gestalt.h"

#include <gtest/gtest.h>

#include "support/FakeOsRelease.h"

namespace {

TEST(SystemVersion, SpellsVersionIdInHexadecimalDigits) {
    struct Case {
        const char* osRelease;
        std::optional<std::int32_t> version;
    };
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", 0x1200},
        {"VERSION_ID=24.04\n", 0x2440},
        {"VERSION_ID='10.7'\n", 0x1070},
        {"VERSION_ID=\"10.6.8\"\n", 0x1068},
        {"VERSION_ID=3.18.4\n", 0x0394},
        {"VERSION_ID=2023\n", 0x9900},
        {"VERSION_ID=\"39\"\nVARIANT_ID=workstation\n", 0x3900},
        {"VERSION_ID=12.1-rc1\n", 0x1210},
        {"ID=arch\nBUILD_ID=rolling\n", std::nullopt},
        {"VERSION_ID=\"\"\n", std::nullopt},
        {"VERSION_ID=bookworm\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SystemVersionOf(c.osRelease), c.version) << c.osRelease;
    }
}

TEST(Gestalt, AnswersSysvOnlyAndOnlyWithAVersion) {
    FakeOsRelease release("VERSION_ID=\"12\"\n");
    std::int32_t value = 7;
    EXPECT_TRUE(System::Gestalt("sysv", value));
    EXPECT_EQ(value, 0x1200);

    value = 7;
    EXPECT_FALSE(System::Gestalt("sysa", value));
    EXPECT_EQ(value, 7);

    release.contents = "ID=arch\n";
    EXPECT_FALSE(System::Gestalt("sysv", value));
    release.contents = std::nullopt;
    EXPECT_FALSE(System::Gestalt("sysv", value));
    EXPECT_EQ(value, 7);
}

TEST(Gestalt, TheRealSystemDescriptionIsRead) {
    std::optional<std::string> contents = platform::Service<platform::OsRelease>::Get().Contents();
    ASSERT_TRUE(contents.has_value());
    EXPECT_NE(contents->find("ID="), std::string::npos);
}

}  // namespace
