/*
 * Renders a flush failure as one line for its log message.
 */
#include "platform/prefs/FlushFailure.h"

#include <cstring>

namespace platform {

std::string FlushFailure::Text() const {
    return file + ": " + step + " failed: " + (error != 0 ? std::strerror(error) : reason);
}

}  // namespace platform
