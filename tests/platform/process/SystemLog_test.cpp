#include "platform/process/SystemLog.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/process/Pipe.h"

using ::testing::ElementsAre;

namespace {

// Everything written to the pipe so far; its writing end is given up first.
std::string Drained(platform::Pipe& pipe) {
    pipe.write.Close();
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe.read.Get(), buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

}  // namespace

TEST(SystemLog, ANulReachesBothCopiesVisiblyWithWhatFollowsIt) {
    struct Case {
        std::string message;
        std::string logged;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {std::string("bad\0thing (-1728)", 17), "bad\\0thing (-1728)"},
        {std::string("\0at the start", 13), "\\0at the start"},
        {std::string("at the end\0", 11), "at the end\\0"},
        {std::string("two\0\0together", 13), "two\\0\\0together"},
        {"a line\nand another", "a line\nand another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        platform::Pipe errors;
        ASSERT_TRUE(platform::MakePipe(errors));
        std::vector<std::string> syslogCopies;
        std::unique_ptr<platform::SystemLog> log = platform::NewSystemLog(
            [&](const char* message) { syslogCopies.push_back(message); }, errors.write.Get());
        log->Write(c.message);
        EXPECT_THAT(syslogCopies, ElementsAre(c.logged));
        EXPECT_EQ(Drained(errors), c.logged + "\n");
    }
}

TEST(SystemLog, AStandardErrorCopyThatCannotBeWrittenIsDropped) {
    platform::FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.Valid());
    platform::FileDescriptor closed(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    const int closedFd = closed.Get();
    closed.Close();
    for (int fd : {full.Get(), closedFd}) {
        SCOPED_TRACE(fd);
        std::vector<std::string> syslogCopies;
        std::unique_ptr<platform::SystemLog> log = platform::NewSystemLog(
            [&](const char* message) { syslogCopies.push_back(message); }, fd);
        log->Write("first");
        log->Write("second");
        EXPECT_THAT(syslogCopies, ElementsAre("first", "second"));
    }
}
