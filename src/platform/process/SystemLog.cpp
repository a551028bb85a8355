#include "platform/process/SystemLog.h"

#include <syslog.h>
#include <unistd.h>

namespace platform {
namespace {

// One syslog message a call, and the same text on standard error for whoever started the helper.
class SyslogAndStderr : public SystemLog {
  public:
    SyslogAndStderr() { openlog("Sarventide4Helper", LOG_PID, LOG_USER); }
    ~SyslogAndStderr() override { closelog(); }

    void Write(const std::string& text) override {
        syslog(LOG_NOTICE, "%s", text.c_str());
        std::string line = text + "\n";
        const char* data = line.data();
        size_t left = line.size();
        while (left > 0) {
            ssize_t written = ::write(STDERR_FILENO, data, left);
            if (written <= 0) {
                break;
            }
            data += written;
            left -= static_cast<size_t>(written);
        }
    }
};

}  // namespace

template <>
SystemLog& Service<SystemLog>::Real() {
    static SyslogAndStderr log;
    return log;
}

}  // namespace platform

namespace System {

void DebugLog(const std::string& text) {
    platform::Service<platform::SystemLog>::Get().Write(text);
}

}  // namespace System
