#pragma once

#include <string>
#include <vector>

#include "platform/process/ScriptRunner.h"

// Puts itself in place of the script interpreter for its lifetime: keeps every script it is
// handed and answers the error set in `answer` (Nil: the script ran).
class FakeScriptInterpreter : public platform::ScriptInterpreter {
  public:
    FakeScriptInterpreter() : override_(*this) {}

    platform::ScriptErrorPtr Run(const std::string& script) override {
        scripts.push_back(script);
        return answer;
    }

    platform::ScriptErrorPtr answer;
    std::vector<std::string> scripts;

  private:
    platform::Service<platform::ScriptInterpreter>::Override override_;
};
