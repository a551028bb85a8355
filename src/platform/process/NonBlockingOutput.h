#pragma once

#include <string>

#include "platform/base/FileDescriptor.h"

namespace platform {

// Writes to a stream the helper shares with whoever started it (standard error) without ever
// waiting on the stream's reader: what the stream cannot take at once is dropped. The shared
// open file description is left as it is (its blocking mode belongs to the parent and to every
// other process holding it).
class NonBlockingOutput {
  public:
    explicit NonBlockingOutput(int fd);

    // Writes as much of text as the stream takes now; false when not all of it went.
    bool Write(const std::string& text);

  private:
    enum class Kind {
        Plain,     // a file or a block device: a write waits on no reader
        Reopened,  // a pipe, FIFO or terminal opened once more, non-blocking, on its own
        Socket,    // sent with MSG_DONTWAIT
        Polled,    // asked first whether it takes PIPE_BUF bytes, then written that much
    };

    bool WritePolled(const std::string& text);

    int fd_;
    Kind kind_ = Kind::Plain;
    FileDescriptor reopened_;
};

}  // namespace platform
