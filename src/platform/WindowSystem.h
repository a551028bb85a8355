#pragma once

namespace platform {

// Windows shown modally, with their controls.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
};

}  // namespace platform
