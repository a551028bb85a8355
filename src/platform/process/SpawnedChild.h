#pragma once

#include <sys/types.h>

#include "platform/process/Pipe.h"

namespace platform {

// A started child, waited for by its own process id, never by any child's. It is always reaped:
// one still running when its owner lets go of it is killed first.
class SpawnedChild {
  public:
    explicit SpawnedChild(pid_t pid);
    ~SpawnedChild();
    SpawnedChild(const SpawnedChild&) = delete;
    SpawnedChild& operator=(const SpawnedChild&) = delete;

    // Reaps the child if it has exited, without waiting.
    bool Exited();
    void Signal(int signal);
    // Readable once the child has exited; closed where the kernel gives no such notice, and then
    // a waiter has to look now and then.
    const FileDescriptor& ExitNotice() const { return exitNotice_; }

    // Exited with status 0.
    bool Succeeded() const { return reaped_ && waitError_ == 0 && succeeded_; }
    // The status it exited with; -1 when it did not exit by itself or was not reaped.
    int ExitStatus() const { return exitStatus_; }
    // The signal that ended it; 0 when none did.
    int EndingSignal() const { return endingSignal_; }
    // The errno of a wait that found the child gone without its status (reaped by someone else),
    // or 0.
    int WaitError() const { return waitError_; }

  private:
    void Wait(int options);

    pid_t pid_;
    FileDescriptor exitNotice_;
    bool reaped_ = false;
    bool succeeded_ = false;
    int exitStatus_ = -1;
    int endingSignal_ = 0;
    int waitError_ = 0;
};

}  // namespace platform
