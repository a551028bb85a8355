/*
 * Answers the Gestalt "sysv" query through the SystemVersion service, whose real implementation
 * always returns kStandInSystemVersion.
 */
#include "platform/process/Gestalt.h"

namespace platform {
namespace {

class StandInSystemVersion : public SystemVersion {
  public:
    std::optional<std::int32_t> Version() override { return kStandInSystemVersion; }
};

}  // namespace

template <>
SystemVersion& Service<SystemVersion>::Real() {
    static StandInSystemVersion version;
    return version;
}

}  // namespace platform

namespace System {

bool Gestalt(const std::string& selector, std::int32_t& result) {
    // "sysv" is the only selector known. result is left untouched whenever false is returned.
    if (selector != "sysv") {
        return false;
    }
    std::optional<std::int32_t> version =
        platform::Service<platform::SystemVersion>::Get().Version();
    if (!version.has_value()) {
        return false;
    }
    result = *version;
    return true;
}

}  // namespace System
