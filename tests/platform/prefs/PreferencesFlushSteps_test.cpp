#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/prefs/PreferencesService.h"
#include "support/FileStamp.h"
#include "support/PreferencesHome.h"
#include "support/RecordingDurableSteps.h"
#include "support/TempDir.h"
#include "support/WithoutOverridingRights.h"

using platform::PreferencesService;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr char kDomain[] = "org.example.Steps";

struct FileDescriptorOf {
    explicit FileDescriptorOf(const std::string& path) : fd(::open(path.c_str(), O_WRONLY)) {}
    ~FileDescriptorOf() { ::close(fd); }
    int fd;
};

class PreferencesFlushStepsTest : public ::testing::Test {
  protected:
    PreferencesHome home;
    const std::string file = home.DomainFile(kDomain);
    // A service of the test's own: a change that a failed flush leaves pending ends with it.
    std::unique_ptr<PreferencesService> service = platform::NewFilePreferencesService();

    void Set(const std::string& key, const std::string& text) {
        service->SetValue(key, std::make_shared<platform::PlistString>(text), kDomain,
                          PreferencesService::kCurrentUser, PreferencesService::kAnyHost);
    }
    bool Flush() {
        return service->Synchronize(kDomain, PreferencesService::kCurrentUser,
                                    PreferencesService::kAnyHost);
    }
    std::vector<std::string> FilesInConfig() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home.ConfigFolder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A power cut at any moment must find the old file or the whole new one: the new bytes reach the
// disk before the rename makes them the file, and the folder reaches it before the flush answers.
TEST_F(PreferencesFlushStepsTest, AFlushWritesSyncsRenamesAndSyncsTheFolderInThatOrder) {
    {
        RecordingDurableSteps steps;
        Set("k", "v");
        ASSERT_TRUE(Flush());
        EXPECT_THAT(
            steps.steps,
            ElementsAre("write org.example.Steps.plist.tmp", "fsync org.example.Steps.plist.tmp",
                        "rename org.example.Steps.plist.tmp org.example.Steps.plist",
                        "fsync folder .config"));
    }
    {
        // A file set aside is moved only once its replacement is on disk.
        WriteFile(file, "not a property list");
        ASSERT_TRUE(AgeFile(file));
        RecordingDurableSteps steps;
        Set("k", "w");
        ASSERT_TRUE(Flush());
        EXPECT_THAT(
            steps.steps,
            ElementsAre("write org.example.Steps.plist.tmp", "fsync org.example.Steps.plist.tmp",
                        "rename org.example.Steps.plist org.example.Steps.plist.corrupt",
                        "rename org.example.Steps.plist.tmp org.example.Steps.plist",
                        "fsync folder .config"));
        EXPECT_EQ(ReadFile(file + ".corrupt"), "not a property list");
    }
    {
        RecordingDurableSteps steps;
        Set("k", "w");
        ASSERT_TRUE(Flush());
        EXPECT_THAT(steps.steps, IsEmpty()) << "a flush that changes nothing takes no step";
    }
}

// Each step that fails: the flush answers False, the old file stays whole, no temporary file is
// left, and the reason names the file, the step and the system's own words.
TEST_F(PreferencesFlushStepsTest, AFailedStepLeavesTheOldFileAndSaysWhy) {
    struct Case {
        const char* step;
        int error;
        const char* said;
        bool replaced;  // only the folder's sync fails after the new file is in place
    };
    const Case cases[] = {
        {"write", ENOSPC, "write", false},
        {"fsync", EIO, "fsync", false},
        {"rename", EXDEV, "rename", false},
        {"fsync folder", EIO, "fsync", true},
    };
    Set("k", "old");
    ASSERT_TRUE(Flush());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string before = ReadFile(file);
        RecordingDurableSteps steps;
        steps.failStep = c.step;
        steps.failError = c.error;
        Set("k", std::string("new after ") + c.step);
        EXPECT_FALSE(Flush());
        EXPECT_EQ(service->FailureReason(),
                  file + ": " + c.said + " failed: " + std::strerror(c.error));
        EXPECT_EQ(ReadFile(file) == before, !c.replaced);
        EXPECT_THAT(FilesInConfig(),
                    ElementsAre("org.example.Steps.plist", "org.example.Steps.plist.lock"));
        // Left pending: the next flush that can makes it durable.
        steps.failStep.clear();
        EXPECT_TRUE(Flush());
        EXPECT_EQ(service->FailureReason(), "");
        EXPECT_EQ(PythonPlistRepr(file), std::string("{'k': 'new after ") + c.step + "'}");
    }
}

TEST_F(PreferencesFlushStepsTest, AFlushThatCannotStartSaysWhichStepStoppedIt) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string file;  // the file the reason names
        std::string said;  // the step and reason
    };
    const std::string lock = file + ".lock";
    const Case cases[] = {
        {"the folder is a file",
         [&] {
             std::filesystem::remove_all(home.ConfigFolder());
             WriteFile(home.ConfigFolder(), "x");
         },
         file, std::string("mkdir failed: ") + std::strerror(ENOTDIR)},
        {"links in a circle",
         [&] {
             std::filesystem::create_directories(home.ConfigFolder());
             std::filesystem::create_symlink(file, file);
         },
         file, std::string("link failed: ") + std::strerror(ELOOP)},
        {"the lock cannot be opened", [&] { std::filesystem::create_directories(lock); }, file,
         std::string("lock failed: ") + std::strerror(EISDIR)},
        {"the file cannot be read",
         [&] {
             std::filesystem::create_directories(home.ConfigFolder());
             WriteFile(file, "<plist><dict/></plist>");
             ::chmod(file.c_str(), 0);
         },
         file, std::string("read failed: ") + std::strerror(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        std::filesystem::remove_all(home.ConfigFolder(), ignored);
        c.arrange();
        service = platform::NewFilePreferencesService();
        Set("k", "v");
        {
            WithoutOverridingRights asAUser;
            EXPECT_FALSE(Flush());
        }
        EXPECT_EQ(service->FailureReason(), c.file + ": " + c.said);
        std::filesystem::remove_all(home.ConfigFolder(), ignored);
        std::filesystem::remove(home.ConfigFolder(), ignored);
    }
}

// The steps of the system itself, which the seam stands for: each answers what the system says,
// so a step that is left out (an fsync that only answers True) shows here.
TEST(DurableSteps, TheSystemsStepsAnswerWhatTheSystemSays) {
    platform::DurableSteps& steps = platform::Service<platform::DurableSteps>::Real();
    TempDir folder;
    errno = 0;
    EXPECT_FALSE(steps.Write(-1, "x"));
    EXPECT_EQ(errno, EBADF);
    errno = 0;
    EXPECT_FALSE(steps.SyncFile(-1));
    EXPECT_EQ(errno, EBADF);
    errno = 0;
    EXPECT_FALSE(steps.Rename(folder.Path() + "/missing", folder.Path() + "/other"));
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_FALSE(steps.SyncFolder(folder.Path() + "/missing"));
    EXPECT_EQ(errno, ENOENT);

    WriteFile(folder.Path() + "/a", "");
    {
        FileDescriptorOf file(folder.Path() + "/a");
        EXPECT_TRUE(steps.Write(file.fd, "bytes"));
        EXPECT_TRUE(steps.SyncFile(file.fd));
    }
    EXPECT_TRUE(steps.Rename(folder.Path() + "/a", folder.Path() + "/b"));
    EXPECT_TRUE(steps.SyncFolder(folder.Path()));
    EXPECT_EQ(ReadFile(folder.Path() + "/b"), "bytes");
}

}  // namespace
