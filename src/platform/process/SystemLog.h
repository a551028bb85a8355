#pragma once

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

}  // namespace platform

namespace System {

void DebugLog(const std::string& text);

}  // namespace System
