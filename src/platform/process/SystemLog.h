#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Service.h"

namespace platform {

// Where System.DebugLog writes: one message a call.
class SystemLog {
  public:
    virtual ~SystemLog() = default;
    virtual void Write(const std::string& text) = 0;
};

template <>
SystemLog& Service<SystemLog>::Real();

// The real log with its two ends given: toSyslog takes each message as syslog(3) would, and the
// same text followed by "\n" goes to errorFd. A NUL of the message reaches both as "\0".
std::unique_ptr<SystemLog> NewSystemLog(std::function<void(const char* message)> toSyslog,
                                        int errorFd);

}  // namespace platform

namespace System {

void DebugLog(const std::string& text);

}  // namespace System
