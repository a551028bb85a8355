#pragma once

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/FileDescriptor.h"

namespace platform {

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

// Both ends close-on-exec: a child gets only the ends it is handed.
inline bool MakePipe(Pipe& pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    pipe.read = FileDescriptor(fds[0]);
    pipe.write = FileDescriptor(fds[1]);
    return true;
}

}  // namespace platform
