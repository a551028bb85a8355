#pragma once

#include <string>

#include "platform/base/Service.h"

namespace platform {

// The steps that make a replaced file durable, in the order a replacement takes them: the new
// bytes written, the file synced, renamed into place, and its folder synced so that the rename
// itself survives a power cut. A test watches or fails them. Each answers False with errno set.
class DurableSteps {
  public:
    virtual ~DurableSteps() = default;
    virtual bool Write(int fd, const std::string& bytes) = 0;
    virtual bool SyncFile(int fd) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool SyncFolder(const std::string& folder) = 0;
};

template <>
DurableSteps& Service<DurableSteps>::Real();

}  // namespace platform
