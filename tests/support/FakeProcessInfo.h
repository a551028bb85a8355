#pragma once

#include <string>
#include <vector>

#include "platform/process/ProcessInfo.h"

// Puts itself in place of the process information for its lifetime and answers these arguments;
// counts how often the argument count is asked.
class FakeProcessInfo : public platform::ProcessInfo {
  public:
    explicit FakeProcessInfo(std::vector<std::string> arguments)
        : arguments(std::move(arguments)), override_(*this) {}

    int argumentCount() override {
        ++countAsked;
        return static_cast<int>(arguments.size());
    }
    std::string argument(int index) override { return arguments.at(static_cast<size_t>(index)); }

    std::vector<std::string> arguments;
    int countAsked = 0;

  private:
    platform::Service<platform::ProcessInfo>::Override override_;
};
