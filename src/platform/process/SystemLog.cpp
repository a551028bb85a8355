#include "platform/process/SystemLog.h"

#include <syslog.h>
#include <unistd.h>

#include "platform/process/NonBlockingOutput.h"

namespace platform {
namespace {

// syslog(3) takes a C string, so a NUL would end the message there; written as "\0" the rest of
// the message still reaches the log.
std::string WithVisibleNul(const std::string& text) {
    std::string visible;
    visible.reserve(text.size());
    for (char c : text) {
        if (c == '\0') {
            visible += "\\0";
        } else {
            visible += c;
        }
    }
    return visible;
}

// One syslog message a call, and the same text on standard error for whoever started the helper.
class SyslogAndStderr : public SystemLog {
  public:
    SyslogAndStderr(std::function<void(const char*)> toSyslog, int errorFd)
        : toSyslog_(std::move(toSyslog)), errorOut_(errorFd) {}

    void Write(const std::string& text) override {
        std::string message = WithVisibleNul(text);
        toSyslog_(message.c_str());
        // A line that cannot be written at once (a full or closed pipe, a full disk) is dropped
        // here, syslog keeps it: logging never stops the helper.
        errorOut_.Write(message + "\n");
    }

  private:
    std::function<void(const char*)> toSyslog_;
    NonBlockingOutput errorOut_;
};

class OpenSyslog {
  public:
    OpenSyslog() { openlog("Sarventide4Helper", LOG_PID, LOG_USER); }
    ~OpenSyslog() { closelog(); }
    OpenSyslog(const OpenSyslog&) = delete;
    OpenSyslog& operator=(const OpenSyslog&) = delete;
};

}  // namespace

std::unique_ptr<SystemLog> NewSystemLog(std::function<void(const char* message)> toSyslog,
                                        int errorFd) {
    return std::make_unique<SyslogAndStderr>(std::move(toSyslog), errorFd);
}

template <>
SystemLog& Service<SystemLog>::Real() {
    static OpenSyslog opened;
    static SyslogAndStderr log([](const char* message) { syslog(LOG_NOTICE, "%s", message); },
                               STDERR_FILENO);
    return log;
}

}  // namespace platform

namespace System {

void DebugLog(const std::string& text) {
    platform::Service<platform::SystemLog>::Get().Write(text);
}

}  // namespace System
