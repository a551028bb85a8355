/*
 * Gives the durable replacement steps their system form: bytes written through WriteAll, fsync of
 * the file, rename, and fsync of the folder opened read-only. Service hands out one static
 * instance as the real one.
 */
#include "platform/prefs/DurableSteps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/base/FileDescriptor.h"
#include "platform/base/FileIO.h"

namespace platform {

namespace {

class SystemSteps : public DurableSteps {
  public:
    bool Write(int fd, const std::string& bytes) override {
        errno = 0;
        if (WriteAll(fd, bytes)) {
            return true;
        }
        // errno was cleared before the write, so a failure that left it at 0 still answers with a
        // reason.
        if (errno == 0) {
            errno = EIO;  // a write that took nothing, without a reason of its own
        }
        return false;
    }
    bool SyncFile(int fd) override { return ::fsync(fd) == 0; }
    bool Rename(const std::string& from, const std::string& to) override {
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    bool SyncFolder(const std::string& folder) override {
        FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return directory.Valid() && ::fsync(directory.Get()) == 0;
    }
};

}  // namespace

template <>
DurableSteps& Service<DurableSteps>::Real() {
    static SystemSteps steps;
    return steps;
}

}  // namespace platform
