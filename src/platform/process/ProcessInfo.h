#pragma once

#include <string>

#include "platform/base/Service.h"

namespace platform {

// The running process's arguments, the executable path first.
class ProcessInfo {
  public:
    virtual ~ProcessInfo() = default;
    virtual int argumentCount() = 0;
    virtual std::string argument(int index) = 0;
};

template <>
ProcessInfo& Service<ProcessInfo>::Real();

// Called by the process entry before the program's own start-up runs.
void RecordProcessArguments(int argc, char** argv);

}  // namespace platform
