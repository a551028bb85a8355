#include "platform/process/SystemLog.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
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
        log.reset();  // it may hold a writing end of its own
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

namespace {

// Fills the stream without waiting, and without making the open file description that the log
// is handed non-blocking: a socket by sends that do not wait, a pipe through an open file
// description of the test's own.
void FillUp(int fd, bool socket) {
    if (socket) {
        const std::string block(4096, 'x');
        while (::send(fd, block.data(), block.size(), MSG_DONTWAIT) > 0) {
        }
        while (::send(fd, "x", 1, MSG_DONTWAIT) > 0) {
        }
        return;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    platform::FileDescriptor filler(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(filler.Valid());
    const std::string block(4096, 'x');
    while (::write(filler.Get(), block.data(), block.size()) > 0) {
    }
    while (::write(filler.Get(), "x", 1) > 0) {
    }
}

std::string ReadAvailable(int fd) {
    std::string text;
    char buffer[65536];
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    ::fcntl(fd, F_SETFL, flags);
    return text;
}

}  // namespace

// A reader that does not read: a line that the stream cannot take at once is dropped there and
// kept by syslog; once the reader has caught up, lines come whole again.
TEST(SystemLog, AFullStandardErrorKeepsNoLineWaiting) {
    struct Case {
        const char* kind;
        bool socket;
    };
    for (Case c : {Case{"a pipe", false}, Case{"a socket", true}}) {
        SCOPED_TRACE(c.kind);
        int fds[2];
        if (c.socket) {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        } else {
            ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        }
        platform::FileDescriptor reader(fds[0]);
        platform::FileDescriptor writer(fds[1]);
        FillUp(writer.Get(), c.socket);
        const int flagsBefore = ::fcntl(writer.Get(), F_GETFL);

        std::vector<std::string> syslogCopies;
        std::unique_ptr<platform::SystemLog> log = platform::NewSystemLog(
            [&](const char* message) { syslogCopies.push_back(message); }, writer.Get());
        // Run apart, so that a log that waits fails the test instead of hanging it.
        std::future<void> written =
            std::async(std::launch::async, [&] { log->Write("AppleScript Error: Not now."); });
        ASSERT_EQ(written.wait_for(std::chrono::minutes(1)), std::future_status::ready);
        EXPECT_THAT(syslogCopies, ElementsAre("AppleScript Error: Not now."));
        EXPECT_EQ(::fcntl(writer.Get(), F_GETFL), flagsBefore) << "the shared mode changed";

        const std::string filled = ReadAvailable(reader.Get());
        EXPECT_EQ(filled.find("AppleScript"), std::string::npos);
        log->Write("second");
        EXPECT_EQ(ReadAvailable(reader.Get()), "second\n");
    }
}
