/*
 * Tests that folders a flush creates are 0700 and files it creates are 0600 even under umask 0,
 * and that a folder that already exists keeps its mode. Each case points HOME, and sometimes
 * XDG_CONFIG_HOME, into a fresh scratch folder and uses its own service from
 * NewFilePreferencesService.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/prefs/PreferencesService.h"
#include "support/PreferencesHome.h"

using platform::PreferencesService;

namespace {

constexpr char kDomain[] = "org.example.Folders";

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Sets the umask for its own lifetime and restores the saved mask on destruction, so an ASSERT
// that leaves the block early still restores it.
class UmaskScope {
  public:
    explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskScope() { ::umask(saved_); }

  private:
    mode_t saved_;
};

// Whatever the umask lets through, what the helper makes is the user's alone: another user
// could otherwise put a link of their own in place of the file.
TEST(PreferencesFolders, WhatAFlushMakesIsTheUsersAloneUnderAnyUmask) {
    struct Case {
        const char* name;
        std::string config;             // XDG_CONFIG_HOME below the scratch folder; empty: none
        std::vector<std::string> made;  // folders below the scratch folder the flush makes
    };
    const Case cases[] = {
        {"a missing home", "", {"home", "home/.config"}},
        {"missing levels of XDG_CONFIG_HOME", "a/b/c", {"a", "a/b", "a/b/c"}},
        {"the ByHost folder", "", {"home", "home/.config", "home/.config/ByHost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreferencesHome scratch;
        const std::string home = scratch.Home() + "/home";
        ::setenv("HOME", home.c_str(), 1);
        if (!c.config.empty()) {
            ::setenv("XDG_CONFIG_HOME", (scratch.Home() + "/" + c.config).c_str(), 1);
        }
        // The ByHost case is recognised by its last folder and flushes kCurrentHost, which places
        // the file in ByHost.
        const bool byHost = c.made.back().find("ByHost") != std::string::npos;
        const std::string host =
            byHost ? PreferencesService::kCurrentHost : PreferencesService::kAnyHost;
        auto service = platform::NewFilePreferencesService();
        {
            UmaskScope open(0);
            service->SetValue("k", std::make_shared<platform::PlistString>("v"), kDomain,
                              PreferencesService::kCurrentUser, host);
            ASSERT_TRUE(service->Synchronize(kDomain, PreferencesService::kCurrentUser, host));
        }
        for (const std::string& folder : c.made) {
            EXPECT_EQ(ModeOf(scratch.Home() + "/" + folder), 0700u) << folder;
        }
        // Every regular file under the scratch folder, including the lock beside the domain file,
        // must be 0600.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Home())) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
            }
        }
    }
}

TEST(PreferencesFolders, AFolderThatIsThereKeepsItsMode) {
    PreferencesHome home;
    std::filesystem::create_directories(home.ConfigFolder());
    ASSERT_EQ(::chmod(home.ConfigFolder().c_str(), 0755), 0);
    auto service = platform::NewFilePreferencesService();
    service->SetValue("k", std::make_shared<platform::PlistString>("v"), kDomain,
                      PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    ASSERT_TRUE(service->Synchronize(kDomain, PreferencesService::kCurrentUser,
                                     PreferencesService::kAnyHost));
    // The flush must not tighten a folder it did not make: 0755 stays 0755.
    EXPECT_EQ(ModeOf(home.ConfigFolder()), 0755u);
}

}  // namespace
