#include "platform/process/NonBlockingOutput.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/FileIO.h"

namespace platform {

NonBlockingOutput::NonBlockingOutput(int fd) : fd_(fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return;
    }
    if (S_ISSOCK(info.st_mode)) {
        kind_ = Kind::Socket;
    } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
        // A new open file description of the same pipe or device, whose blocking mode is the
        // helper's own. A pipe has no offset to lose; a device opened so is never made the
        // controlling terminal.
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        reopened_ =
            FileDescriptor(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        kind_ = reopened_.Valid() ? Kind::Reopened : Kind::Polled;
    }
}

bool NonBlockingOutput::Write(const std::string& text) {
    switch (kind_) {
        case Kind::Plain:
            return WriteAll(fd_, text);
        case Kind::Reopened: {
            // One write: a line of at most PIPE_BUF bytes goes whole or not at all.
            const ssize_t written = ::write(reopened_.Get(), text.data(), text.size());
            return written == static_cast<ssize_t>(text.size());
        }
        case Kind::Socket: {
            const ssize_t sent = ::send(fd_, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            return sent == static_cast<ssize_t>(text.size());
        }
        case Kind::Polled:
            return WritePolled(text);
    }
    return false;
}

// A stream that says it can be written takes at least PIPE_BUF bytes without waiting.
bool NonBlockingOutput::WritePolled(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        pollfd ready{fd_, POLLOUT, 0};
        if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0 ||
            (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;
        }
        const size_t chunk = std::min<size_t>(PIPE_BUF, text.size() - done);
        const ssize_t written = ::write(fd_, text.data() + done, chunk);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace platform
