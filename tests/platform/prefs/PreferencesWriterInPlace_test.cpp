#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "FakePreferencesClock.h"
#include "FileOpens.h"
#include "platform/prefs/PreferencesService.h"
#include "support/FileStamp.h"
#include "support/PreferencesHome.h"

using platform::PreferencesService;

namespace {

constexpr char kDomain[] = "org.example.InPlace";

// The user's file as another program writes it in place, the way a shell's redirect or
// `plistutil -o` does: truncated, then written from the start.
const std::string kWhole =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>theirs</key><string>all fifty keys"
    "</string></dict></plist>";
const std::string kHalf = kWhole.substr(0, kWhole.size() / 2);

class PreferencesWriterInPlaceTest : public ::testing::Test {
  protected:
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);
    std::unique_ptr<PreferencesService> service = platform::NewFilePreferencesService();

    bool SetAndFlush() {
        service->SetValue("mine", std::make_shared<platform::PlistString>("1"), kDomain,
                          PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
        return service->Synchronize(kDomain, PreferencesService::kCurrentUser,
                                    PreferencesService::kAnyHost);
    }
    // Dates the file's modification as many seconds before the clock's now.
    void Modified(FakePreferencesClock& clock, double secondsAgo) {
        const std::int64_t at = clock.NowNs() - static_cast<std::int64_t>(secondsAgo * 1e9);
        const timespec times[2] = {{at / 1000000000, at % 1000000000},
                                   {at / 1000000000, at % 1000000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
};

TEST_F(PreferencesWriterInPlaceTest, AFileBeingWrittenIsWaitedForAndNotSetAside) {
    FakePreferencesClock clock;
    WriteFile(file, kHalf);
    Modified(clock, 0);
    clock.onSleep = [&](int) { WriteFile(file, kWhole); };
    ASSERT_TRUE(SetAndFlush());
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    EXPECT_EQ(PythonPlistRepr(file), "{'mine': '1', 'theirs': 'all fifty keys'}");
}

// A read takes the file as it is (a key missing for now); the flush that may set it aside waits.
TEST_F(PreferencesWriterInPlaceTest, OnlyAFlushWaits) {
    FakePreferencesClock clock;
    WriteFile(file, "");
    Modified(clock, 0.5);
    clock.onSleep = [&](int) { WriteFile(file, kWhole); };
    EXPECT_EQ(service->CopyValue("theirs", kDomain, PreferencesService::kCurrentUser,
                                 PreferencesService::kAnyHost),
              nullptr);
    EXPECT_EQ(clock.sleeps, 0);
    ASSERT_TRUE(SetAndFlush());
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    EXPECT_EQ(PythonPlistRepr(file), "{'mine': '1', 'theirs': 'all fifty keys'}");
}

// A writer that keeps the old modification time still shows by the size of the file.
TEST_F(PreferencesWriterInPlaceTest, AFileThatKeepsGrowingIsWaitedForByItsSize) {
    FakePreferencesClock clock;
    WriteFile(file, kHalf.substr(0, 10));
    Modified(clock, 0);
    clock.onSleep = [&](int sleeps) {
        WriteFile(file, sleeps < 5 ? kHalf.substr(0, 10 + 5 * sleeps) : kWhole);
        Modified(clock, 3600);
    };
    ASSERT_TRUE(SetAndFlush());
    EXPECT_EQ(clock.sleeps, 5);
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    EXPECT_EQ(PythonPlistRepr(file), "{'mine': '1', 'theirs': 'all fifty keys'}");
}

// A broken file that nobody writes is set aside: at once when it is old, after the waits of a
// few seconds when it changed just now, however long it then stays as it is.
TEST_F(PreferencesWriterInPlaceTest, ABrokenFileThatStaysSoIsSetAside) {
    struct Case {
        const char* name;
        double secondsAgo;
        int mostSleeps;
        int leastSleeps;
    };
    const Case cases[] = {
        {"an hour old", 3600, 0, 0},
        {"ten seconds old", 10, 0, 0},
        {"modified in the future by days", -3 * 86400, 0, 0},
        {"modified just now", 0, 20, 1},
        {"modified a second ago", 1, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home.ConfigFolder());
        service = platform::NewFilePreferencesService();
        FakePreferencesClock clock;
        WriteFile(file, kHalf);
        Modified(clock, c.secondsAgo);
        // What stays as it was is not read again while the flush waits.
        FileOpens opens(home.ConfigFolder(), std::string(kDomain) + ".plist");
        int reads = 0;
        clock.onSleep = [&](int) { reads += opens.Take(); };
        ASSERT_TRUE(SetAndFlush());
        reads += opens.Take();
        EXPECT_EQ(reads, 1);
        EXPECT_LE(clock.sleeps, c.mostSleeps);
        EXPECT_GE(clock.sleeps, c.leastSleeps);
        EXPECT_EQ(ReadFile(file + ".corrupt"), kHalf);
        EXPECT_EQ(PythonPlistRepr(file), "{'mine': '1'}");
    }
}

}  // namespace
