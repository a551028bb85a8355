/*
 * Compares the Gestalt "sysv" version with a minimum; if Gestalt fails the result is false.
 */
#include "utilities/GlobalMethods.h"

#include "platform/process/Gestalt.h"

namespace GlobalMethods {

bool IsAtLeastOS(std::int32_t version) {
    std::int32_t v = 0;
    bool ok = System::Gestalt("sysv", v);
    return ok && v >= version;
}

}  // namespace GlobalMethods
