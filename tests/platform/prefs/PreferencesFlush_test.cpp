/*
 * Tests of the shared file-backed preferences service's flush. Each test sets or removes keys in
 * one domain through the fixture helpers, calls Synchronize and then inspects the disk: the domain
 * file's bytes, stamp and mode, what a symbolic link in its place still points to, and which names
 * the flush left in the folders involved. The service comes from
 * Service<PreferencesService>::Get(), so its pending changes outlive a test. TearDown flushes once
 * more so that nothing a test leaves pending reaches the next one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/prefs/PreferencesService.h"
#include "support/FileStamp.h"
#include "support/PreferencesHome.h"

using platform::PreferencesService;

namespace {

constexpr char kDomain[] = "org.example.Flush";

class PreferencesFlushTest : public ::testing::Test {
  protected:
    // The process-wide instance, not one made per test, which is why TearDown has to flush
    // whatever is still pending.
    PreferencesService& service = platform::Service<PreferencesService>::Get();
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);

    void Set(const std::string& key, const std::string& text) {
        service.SetValue(key, std::make_shared<platform::PlistString>(text), kDomain,
                         PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    }
    void Remove(const std::string& key) {
        // A null value removes the key; several cases below depend on removing an absent key
        // counting as no change.
        service.SetValue(key, nullptr, kDomain, PreferencesService::kCurrentUser,
                         PreferencesService::kAnyHost);
    }
    bool Flush() {
        return service.Synchronize(kDomain, PreferencesService::kCurrentUser,
                                   PreferencesService::kAnyHost);
    }
    // lstat reports a link's own mode rather than its target's, and the 07777 mask keeps the
    // permission and special bits while dropping the file type. If lstat fails, the zeroed struct
    // gives 0.
    static mode_t ModeOf(const std::string& path) {
        struct stat status {};
        ::lstat(path.c_str(), &status);
        return status.st_mode & 07777;
    }
    // Files in the folder other than those named.
    static std::vector<std::string> Leftovers(const std::string& folder,
                                              const std::vector<std::string>& expected) {
        // Collects every name in the folder that is not listed; a stray temporary or lock file
        // surfaces here and makes the caller's IsEmpty check fail.
        std::vector<std::string> extra;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
                extra.push_back(name);
            }
        }
        return extra;
    }
    // The result is ignored: this flush only writes out what a test left pending, and its outcome
    // is not checked.
    void TearDown() override { Flush(); }
};

TEST_F(PreferencesFlushTest, AFlushThatChangesNothingLeavesTheFileUntouched) {
    Set("k", "v");
    Set("gone", "x");
    ASSERT_TRUE(Flush());
    Remove("gone");
    ASSERT_TRUE(Flush());
    // The file is aged before its stamp is taken, so the comparisons below can tell a rewrite from
    // no write.
    ASSERT_TRUE(AgeFile(file));
    const FileStamp before = StampOf(file);
    const std::string bytes = ReadFile(file);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Each case leaves the stored values exactly as they were, so each flush must leave both the
    // stamp and the bytes alone.
    const Case cases[] = {
        {"nothing pending", [] {}},
        {"the value it holds", [&] { Set("k", "v"); }},
        {"a key that is not there removed", [&] { Remove("gone"); }},
        {"a key set and removed again",
         [&] {
             Set("brief", "x");
             Remove("brief");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(Flush());
        EXPECT_EQ(StampOf(file), before);
        EXPECT_EQ(ReadFile(file), bytes);
    }
    // A real change as the control: the stamp moves, and the file holds only k because "gone" was
    // removed before the stamp was taken.
    Set("k", "changed");
    ASSERT_TRUE(Flush());
    EXPECT_NE(StampOf(file), before);
    EXPECT_EQ(PythonPlistRepr(file), "{'k': 'changed'}");
}

TEST_F(PreferencesFlushTest, AnUnreadableFileIsSetAsideAtTheNextWrite) {
    std::filesystem::create_directories(home.ConfigFolder());
    WriteFile(file, "not a property list");
    ASSERT_TRUE(AgeFile(file));
    // Nothing is pending, so this flush must not touch the unreadable file.
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ReadFile(file), "not a property list") << "a flush with nothing to write";
    // Removing what is not there changes nothing either, but the file is set aside with it.
    Remove("absent");
    ASSERT_TRUE(Flush());
    // The write that follows the removal moves the unreadable bytes to ".corrupt" and puts an
    // empty dictionary in the file's place.
    EXPECT_EQ(ReadFile(file + ".corrupt"), "not a property list");
    EXPECT_EQ(PythonPlistRepr(file), "{}");
}

// Where the domain's file is a link: name of the case, the link's text, the target's path
// from the home, and a link in between (its text; empty for none).
struct LinkCase {
    const char* name;
    std::string linkText;
    std::string target;
    std::string between;
};

// Each case rebuilds the folders, writes a target holding "theirs" at 0644 and puts a link at the
// domain file. The flush must merge "mine" into the target, keep the link's text and the target's
// mode, and leave no temporary file in either folder.
TEST_F(PreferencesFlushTest, ASymbolicLinkStaysALinkAndItsTargetTakesTheChange) {
    const std::string dotfiles = home.Home() + "/dotfiles";
    const LinkCase cases[] = {
        {"absolute", dotfiles + "/prefs.plist", "dotfiles/prefs.plist", ""},
        {"relative", "../dotfiles/prefs.plist", "dotfiles/prefs.plist", ""},
        {"a chain of two", home.Home() + "/hop", "dotfiles/prefs.plist", "dotfiles/prefs.plist"},
        {"in the same folder", "real.plist", ".config/real.plist", ""},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home.ConfigFolder());
        std::filesystem::remove_all(dotfiles);
        std::filesystem::remove(home.Home() + "/hop");
        std::filesystem::create_directories(home.ConfigFolder());
        std::filesystem::create_directories(dotfiles);
        const std::string target = home.Home() + "/" + c.target;
        WriteFile(target,
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>theirs</key>"
                  "<string>1</string></dict></plist>");
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        if (!c.between.empty()) {
            // For "a chain of two", the domain link points at home/hop, and hop points on to
            // dotfiles/prefs.plist relative to the home.
            std::filesystem::create_symlink(c.between, home.Home() + "/hop");
        }
        // The link text is stored verbatim, so a relative text resolves from the config folder:
        // "../dotfiles/prefs.plist" leads from .config to home/dotfiles.
        std::filesystem::create_symlink(c.linkText, file);

        Set("mine", "2");
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(std::filesystem::is_symlink(file));
        EXPECT_EQ(std::filesystem::read_symlink(file).string(), c.linkText);
        EXPECT_EQ(PythonPlistRepr(target), "{'mine': '2', 'theirs': '1'}");
        EXPECT_EQ(ModeOf(target), 0644u);
        const std::string targetName = std::filesystem::path(target).filename().string();
        // The target's folder may hold the target's lock. It may also hold the domain name itself,
        // which is the case when the target lies in .config.
        EXPECT_THAT(Leftovers(std::filesystem::path(target).parent_path(),
                              {targetName, targetName + ".lock", "org.example.Flush.plist"}),
                    ::testing::IsEmpty());
        EXPECT_THAT(Leftovers(home.ConfigFolder(),
                              {"org.example.Flush.plist", targetName, targetName + ".lock"}),
                    ::testing::IsEmpty());

        // Read through the link in the same way, and untouched when nothing changes.
        ASSERT_TRUE(AgeFile(target));
        const FileStamp stamp = StampOf(target);
        Set("mine", "2");
        ASSERT_TRUE(Flush());
        // Setting the same value again through the link must not rewrite the aged target.
        EXPECT_EQ(StampOf(target), stamp);
    }
}

TEST_F(PreferencesFlushTest, ALinkThatLeadsNowhereGetsItsTargetMadeOrFailsWithoutHarm) {
    std::filesystem::create_directories(home.ConfigFolder());
    const std::string dotfiles = home.Home() + "/dotfiles";
    std::filesystem::create_directories(dotfiles);

    // The target's folder is there: the target is made, as writing through the link would.
    std::filesystem::create_symlink(dotfiles + "/prefs.plist", file);
    Set("k", "v");
    ASSERT_TRUE(Flush());
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(PythonPlistRepr(dotfiles + "/prefs.plist"), "{'k': 'v'}");
    // A target made through a dangling link gets 0600, like any new file.
    EXPECT_EQ(ModeOf(dotfiles + "/prefs.plist"), 0600u);

    // Its folder is missing, or the links run in a circle: nothing is made, the link stays.
    const std::pair<const char*, std::string> failing[] = {
        {"missing folder", home.Home() + "/unmounted/prefs.plist"},
        {"circle", file},
    };
    for (const auto& [name, linkText] : failing) {
        SCOPED_TRACE(name);
        std::filesystem::remove(file);
        std::filesystem::create_symlink(linkText, file);
        Set("k", "w");
        // A missing target folder, or a link that points at itself, makes the flush fail without
        // replacing the link.
        EXPECT_FALSE(Flush());
        EXPECT_EQ(std::filesystem::read_symlink(file).string(), linkText);
        EXPECT_FALSE(std::filesystem::exists(home.Home() + "/unmounted"));
        // Only the link remains in .config: neither a lock nor a temporary file is left behind.
        EXPECT_THAT(Leftovers(home.ConfigFolder(), {"org.example.Flush.plist"}),
                    ::testing::IsEmpty());
    }
    // The link is removed, so TearDown's flush of the pending "w" writes a plain file instead of
    // failing on a link.
    std::filesystem::remove(file);
}

TEST_F(PreferencesFlushTest, ALinkToWhatIsNoPlainFileIsSetAsideItselfAndItsTargetLeftAlone) {
    const std::string elsewhere = home.Home() + "/elsewhere";
    const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(home.ConfigFolder());
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(home.ConfigFolder());
        std::filesystem::create_directories(elsewhere);
        const std::string target = elsewhere + "/target";
        make(target);
        // The target's type is recorded so the test can prove the flush left the FIFO or folder
        // untouched.
        const std::filesystem::file_type type = std::filesystem::symlink_status(target).type();
        std::filesystem::create_symlink(target, file);

        Set("k", "v");
        ASSERT_TRUE(Flush());
        EXPECT_EQ(std::filesystem::symlink_status(target).type(), type);
        EXPECT_THAT(Leftovers(elsewhere, {"target"}), ::testing::IsEmpty());
        // The link itself is what is set aside, still pointing at the target, and a new plain file
        // takes its place.
        EXPECT_EQ(std::filesystem::read_symlink(file + ".corrupt").string(), target);
        EXPECT_FALSE(std::filesystem::is_symlink(file));
        EXPECT_EQ(PythonPlistRepr(file), "{'k': 'v'}");
        EXPECT_EQ(ModeOf(file), 0600u);
    }
}

// Each mode is set by hand between two flushes; the second flush must keep it, read-only 0400
// included.
TEST_F(PreferencesFlushTest, TheFileKeepsItsPermissionBits) {
    for (mode_t mode : {0600, 0644, 0640, 0400}) {
        SCOPED_TRACE(mode);
        Set("k", "first");
        ASSERT_TRUE(Flush());
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        Set("k", "second");
        ASSERT_TRUE(Flush());
        EXPECT_EQ(ModeOf(file), mode);
        EXPECT_EQ(PythonPlistRepr(file), "{'k': 'second'}");
        // Removing the file lets each mode start from a freshly made file.
        std::filesystem::remove(file);
    }
    // A new file is the user's alone, whatever the umask lets through.
    const mode_t mask = ::umask(0);
    // Under umask 0 a default creation mode would pass through unchanged; the service still makes
    // the file 0600.
    Set("k", "new");
    ASSERT_TRUE(Flush());
    ::umask(mask);
    EXPECT_EQ(ModeOf(file), 0600u);
}

TEST_F(PreferencesFlushTest, AWriteThatFailsLeavesTheOldFileWholeAndNoTemporaryFile) {
    Set("k", "old");
    ASSERT_TRUE(Flush());
    const std::string before = ReadFile(file);
    const FileStamp stamp = StampOf(file);

    // The file may not grow past a few bytes: the write fails with EFBIG, not a signal.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits of 1024 bytes make the 64 KiB value below too large to write. With
        // SIGXFSZ ignored, the write fails with EFBIG instead of killing the child.
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Set("k", std::string(64 * 1024, 'x'));
        ::_exit(Flush() ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    // The child exits 0 only when its flush returned false, so any other status means the failure
    // went unreported.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the flush answered True";
    EXPECT_EQ(ReadFile(file), before);
    // The unchanged stamp shows the failed write never touched the old file, and Leftovers shows
    // no temporary file survived.
    EXPECT_EQ(StampOf(file), stamp);
    EXPECT_THAT(
        Leftovers(home.ConfigFolder(), {"org.example.Flush.plist", "org.example.Flush.plist.lock"}),
        ::testing::IsEmpty());
}

}  // namespace
