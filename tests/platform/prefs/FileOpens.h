#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

// Counts the opens of one file in a folder by any process, as the kernel reports them: how often
// a file was read, without a seam in the code that reads it.
class FileOpens {
  public:
    FileOpens(const std::string& folder, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watching_(fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) >= 0),
          name_(std::move(name)) {}
    ~FileOpens() { ::close(fd_); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool Watching() const { return watching_; }
    // The opens since the last call.
    int Take() {
        int count = 0;
        alignas(inotify_event) char buffer[8192];
        ssize_t length;
        while ((length = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && name_ == event->name) {
                    ++count;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

  private:
    int fd_;
    bool watching_;
    std::string name_;
};
