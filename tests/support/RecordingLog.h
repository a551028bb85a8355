#pragma once

#include <string>
#include <vector>

#include "platform/process/SystemLog.h"

// Puts itself in place of the system log for its lifetime and keeps every message.
class RecordingLog : public platform::SystemLog {
  public:
    RecordingLog() : override_(*this) {}
    void Write(const std::string& text) override { lines.push_back(text); }

    std::vector<std::string> lines;

  private:
    platform::Service<platform::SystemLog>::Override override_;
};
