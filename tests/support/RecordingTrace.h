#pragma once

#include <string>
#include <vector>

#include "platform/process/StartupTrace.h"

// Puts itself in place of the start-up trace for its lifetime and keeps every step.
class RecordingTrace : public platform::StartupTrace {
  public:
    RecordingTrace() : override_(*this) {}
    void Step(const char* name) override { steps.emplace_back(name); }

    std::vector<std::string> steps;

  private:
    platform::Service<platform::StartupTrace>::Override override_;
};
