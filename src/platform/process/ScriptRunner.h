#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Service.h"

namespace platform {

// The error of a script that did not run through: a message, and a code where one is known.
class ScriptError {
  public:
    explicit ScriptError(std::string message, std::optional<int> code = std::nullopt)
        : message_(std::move(message)), code_(code) {}

    bool ErrorCodeAvailable() const { return code_.has_value(); }
    // 0 when no code is available.
    int Errorcode() const { return code_.value_or(0); }
    const std::string& Message() const { return message_; }

  private:
    std::string message_;
    std::optional<int> code_;
};

using ScriptErrorPtr = std::shared_ptr<ScriptError>;

// What runs a script text to its end: Nil when it ran without error.
class ScriptInterpreter {
  public:
    virtual ~ScriptInterpreter() = default;
    virtual ScriptErrorPtr Run(const std::string& script) = 0;
};

template <>
ScriptInterpreter& Service<ScriptInterpreter>::Real();

// How long the interpreter may run before it is ended and the send fails with "AppleEvent timed
// out." (-1712): the two minutes that AppleScript itself waits for an Apple event's reply.
inline constexpr std::chrono::milliseconds kScriptReplyTimeout = std::chrono::minutes(2);

// The real interpreter, `osascript -`, looked for in the folders of searchPath (":"-separated)
// instead of the process's PATH. A run answers once the interpreter has exited, whoever else holds
// its pipes; one still running after replyTimeout is sent SIGTERM, then SIGKILL.
std::unique_ptr<ScriptInterpreter> NewOsascriptInterpreter(
    std::string searchPath, std::chrono::milliseconds replyTimeout = kScriptReplyTimeout);

// One script: compiled, then executed, then asked for the error of the last step.
class ScriptRunner {
  public:
    // The interpreter reads the whole text when it runs, so compiling only keeps it.
    void Compile(const std::string& text) { text_ = text; }
    void Execute() { error_ = Service<ScriptInterpreter>::Get().Run(text_); }
    ScriptErrorPtr Error() const { return error_; }

  private:
    std::string text_;
    ScriptErrorPtr error_;
};

}  // namespace platform
