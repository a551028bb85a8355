#pragma once

#include <string>

#include "platform/base/FileDescriptor.h"

namespace platform {

// An exclusive flock(2) on a file of the user's own (made 0600 when missing, never through a
// link), waited for and held while the object lives. The system drops it when its holder ends,
// however it ends, so a holder that died keeps no one waiting.
class ExclusiveFileLock {
  public:
    explicit ExclusiveFileLock(const std::string& path);

    // False when the file could not be opened or locked: nothing is held then.
    bool Held() const { return held_; }

  private:
    FileDescriptor file_;
    bool held_ = false;
};

}  // namespace platform
