#pragma once

#include <string>

namespace platform {

// Why a flush failed, for the line that follows its log message: the domain's file, the step
// that failed (mkdir, link, lock, read, write, fsync, rename) and the system's reason.
struct FlushFailure {
    std::string file;
    std::string step;
    int error = 0;       // errno of the step; 0 when the reason is no system error
    std::string reason;  // the reason when error is 0

    // "<file>: <step> failed: <reason>", the reason strerror's text for an error.
    std::string Text() const;
};

}  // namespace platform
