/*
 * Checks that the home directory is the HOME variable in plain form when it is absolute, and the
 * password entry's home when HOME is relative, empty or unset. It also checks that the preferences
 * files, the Trash folder and the application registry all use that one home. Each test rewrites
 * HOME, and once XDG_CONFIG_HOME, in the running process while a TemporaryHome object stays in
 * scope. Cases run in order in one process, so every case sets HOME before anything reads it.
 */
#include "platform/files/EnvironmentHome.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/SpecialFolder.h"
#include "platform/prefs/PreferencesFiles.h"
#include "platform/prefs/PreferencesService.h"
#include "platform/process/ApplicationRegistry.h"
#include "support/TemporaryHome.h"

namespace {

using platform::PreferencesService;

// The home of the user's password entry, as the system's own lookup gives it.
std::string PasswordHome() {
    // getpwuid returns null when the uid has no entry, so both the entry and its directory are
    // checked before use. An empty result stands for no entry. The value is normalized the same
    // way as the answers, so the fallback comparisons do not trip over "." or "x/..".
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr
               ? std::filesystem::path(entry->pw_dir).lexically_normal().string()
               : "";
}

// A null optional unsets HOME. The overwrite flag 1 replaces any value a previous case left
// behind.
void SetHome(const std::optional<std::string>& home) {
    if (home.has_value()) {
        ::setenv("HOME", home->c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

// Absolute values are reduced lexically without touching the disk: repeated slashes collapse,
// trailing slashes drop, "." goes, and "x/.." cancels, so "/home/x/../u" gives "/home/u". "/.."
// stays at "/", and "..." is an ordinary name. Relative, tilde, empty and unset values all fall
// back.
TEST(EnvironmentHome, IsHomeInItsPlainFormElseThePasswordEntrysHome) {
    struct Case {
        std::optional<std::string> home;  // none: unset
        // An empty answer can mark the fallback only because no case expects an empty home.
        std::string answer;               // empty: the password entry's home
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
        {"home/u", ""},
        {"./u", ""},
        {"~/u", ""},
        {"", ""},
        {std::nullopt, ""},
    };
    // Without a password home, the fallback cases would compare against an empty string and could
    // pass without testing anything.
    ASSERT_FALSE(PasswordHome().empty());
    TemporaryHome saved;
    for (const Case& c : cases) {
        SetHome(c.home);
        EXPECT_EQ(platform::EnvironmentHome(), c.answer.empty() ? PasswordHome() : c.answer)
            << "HOME=" << c.home.value_or("(unset)");
    }
}

// The preferences, the Trash and the registry all live in the one home, whatever HOME holds.
TEST(EnvironmentHome, IsTheOneHomeOfThePreferencesTheTrashAndTheRegistry) {
    TemporaryHome scratch;
    const std::string home = scratch.Path() + "/home";
    const std::string identifier = "com.example.one-home-test";
    // The bundle is written under the plain scratch home before HOME is set to any of its
    // spellings. Only the cases that resolve to that home can see Tool.app.
    WriteFile(home + "/Applications/Tool.app/Contents/Info.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
              "<string>" +
                  identifier + "</string></dict></plist>");
    struct Case {
        std::optional<std::string> given;
        std::string home;  // the home all three use
    };
    const Case cases[] = {
        {home, home},
        {home + "/", home},
        {scratch.Path() + "//home//", home},
        {scratch.Path() + "/x/../home", home},
        {scratch.Path() + "/./home/.", home},
        {"/", "/"},
        {"relative", PasswordHome()},
        {"", PasswordHome()},
        {std::nullopt, PasswordHome()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("HOME=" + c.given.value_or("(unset)"));
        SetHome(c.given);
        // With a home of "/", joining would give "//.config/a.b.plist". The expected paths instead
        // start from an empty prefix, giving "/.config/a.b.plist".
        const std::string inHome = c.home == "/" ? "" : c.home;
        EXPECT_EQ(platform::PreferencesFilePath("a.b", PreferencesService::kCurrentUser,
                                                PreferencesService::kAnyHost),
                  inHome + "/.config/a.b.plist");
        platform::FolderItemPtr trash = platform::SpecialFolder::Trash();
        ASSERT_NE(trash, nullptr);
        EXPECT_EQ(trash->AbsolutePath(), inHome + "/.local/share/Trash/files");
        // The registry is asked only when the home resolves to the scratch home. Neither "/" nor
        // the password home holds Tool.app.
        if (c.home == home) {
            platform::FolderItemPtr tool =
                platform::LaunchServicesFindApplicationForInfo("", identifier, "");
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(tool->AbsolutePath(), home + "/Applications/Tool.app");
        }
    }
}

// A flush makes its folders on the plain path only: "x/.." leaves no stray folder x.
TEST(EnvironmentHome, AFlushMakesNoFolderOnAPathThatWasNotPlain) {
    TemporaryHome scratch;
    // The first round makes only HOME unplain. The second also makes XDG_CONFIG_HOME unplain,
    // which moves the file out of the home.
    for (const std::string& config : {std::string(), std::string("/y/../config")}) {
        SCOPED_TRACE(config.empty() ? "HOME" : "XDG_CONFIG_HOME");
        ::setenv("HOME", (scratch.Path() + "/x/../home").c_str(), 1);
        if (!config.empty()) {
            ::setenv("XDG_CONFIG_HOME", (scratch.Path() + config).c_str(), 1);
        }
        // Each round builds a new service, so the second round's flush cannot reuse anything from
        // the first.
        auto service = platform::NewFilePreferencesService();
        service->SetValue("k", std::make_shared<platform::PlistString>("v"), "a.b",
                          PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
        ASSERT_TRUE(service->Synchronize("a.b", PreferencesService::kCurrentUser,
                                         PreferencesService::kAnyHost));
        // "x/../home" resolves to scratch/home and "y/../config" to scratch/config. A flush that
        // created folders along the literal path would leave scratch/x or scratch/y behind.
        EXPECT_FALSE(std::filesystem::exists(scratch.Path() + "/x"));
        EXPECT_FALSE(std::filesystem::exists(scratch.Path() + "/y"));
        EXPECT_TRUE(std::filesystem::exists(
            scratch.Path() + (config.empty() ? "/home/.config" : "/config") + "/a.b.plist"));
    }
}

}  // namespace
