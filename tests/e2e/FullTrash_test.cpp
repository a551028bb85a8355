#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/plist/PlistLimits.h"
#include "support/Sandbox.h"

namespace {

constexpr char kNoDisplay[] = "No display available to show the alert.";

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// A name of 250 bytes: filler, then the number, then the ending.
std::string LongName(char filler, int number, const std::string& ending) {
    std::string digits = std::to_string(number);
    return std::string(250 - digits.size() - ending.size(), filler) + digits + ending;
}

// The data folder of the Trash: in memory where there is a memory file system, since a disk
// takes minutes to remove so many folders; else in the sandbox.
class DataHome {
  public:
    explicit DataHome(const Sandbox& sandbox) {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
            inMemory_ = "/dev/shm/FullTrash-" + std::to_string(::getpid());
            path_ = inMemory_;
        } else {
            path_ = sandbox.Home() + "/.local/share";
        }
    }
    ~DataHome() {
        if (!inMemory_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(inMemory_, error);
        }
    }
    const std::string& Path() const { return path_; }

  private:
    std::string inMemory_;
    std::string path_;
};

class FullTrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sandbox.InstallMainApplication();
        std::filesystem::create_directories(Files());
        files = ::open(Files().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(files, 0);
    }
    void TearDown() override { ::close(files); }

    std::string Files() const { return dataHome.Path() + "/Trash/files"; }

    // Runs the check with no display: an alert shows as one log line.
    std::size_t AlertsOfACheck() {
        Sandbox::Run run =
            sandbox.RunHelper({"-TrashChanged"}, {{"XDG_DATA_HOME", dataHome.Path()}});
        EXPECT_EQ(run.exitStatus, 0);
        std::size_t alerts = Occurrences(run.standardError, kNoDisplay);
        // Nothing else is logged: a failed flush would be.
        EXPECT_EQ(Occurrences(run.standardError, "\n"), alerts)
            << run.standardError.substr(0, 4096);
        return alerts;
    }

    Sandbox sandbox;
    DataHome dataHome{sandbox};
    int files = -1;
};

// 250,000 entries with names of 250 bytes, one of them an application.
TEST_F(FullTrashTest, AnApplicationAmongAQuarterMillionEntriesIsAnnouncedOnce) {
    for (int i = 0; i < 250000; ++i) {
        int fd = ::openat(files, LongName('n', i, ".txt").c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << i;
        ::close(fd);
    }
    ASSERT_EQ(::mkdirat(files, "Photo Organizer.app", 0755), 0);

    EXPECT_EQ(AlertsOfACheck(), 1u);
    EXPECT_EQ(AlertsOfACheck(), 0u);
    EXPECT_LT(std::filesystem::file_size(sandbox.HelperPreferencesPath()), 4096u);
}

// More applications, with names that take five times their length in the file, than a
// preference file can hold the names of: one is announced, and then none.
TEST_F(FullTrashTest, MoreApplicationsThanTheFileCanNameAreAnnouncedOnce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a preference file of tens of megabytes takes many minutes under ASan";
#endif
    const int applications = 60000;
    ASSERT_GT(static_cast<std::size_t>(applications) * 5 * 240, platform::kPlistMaxFileBytes);
    for (int i = 0; i < applications; ++i) {
        ASSERT_EQ(::mkdirat(files, LongName('&', i, ".app").c_str(), 0755), 0) << i;
    }

    EXPECT_EQ(AlertsOfACheck(), 1u);
    EXPECT_LE(std::filesystem::file_size(sandbox.HelperPreferencesPath()),
              platform::kPlistMaxFileBytes);
    EXPECT_EQ(AlertsOfACheck(), 0u);
}

}  // namespace
